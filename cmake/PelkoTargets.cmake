# The project's own kinds of target: a subsystem library and its test executable.

# A subsystem library from every source file of its folder (not its subfolders).
function(pelko_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(lirwen_${name} STATIC ${sources})
    target_include_directories(lirwen_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lirwen_${name} PUBLIC ${ARG_LINKS})
    pelko_target_warnings(lirwen_${name})
endfunction()

# The desktop and end-to-end tests take seconds each: ctest starts them first (until it has
# times of its own), so the suite does not end on a tail of them.
set(PELKO_DESKTOP_TEST_COST 20)

# ctest starts every test through scripts/run-test.sh: a desktop test runs on test services of
# its own, so desktop tests run side by side. A program of desktop tests only passes PRIVATE.
function(pelko_launch_tests target)
    cmake_parse_arguments(ARG "PRIVATE" "" "" ${ARGN})
    set(launcher bash ${PROJECT_SOURCE_DIR}/scripts/run-test.sh)
    if(ARG_PRIVATE)
        list(APPEND launcher --private)
    endif()
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
endfunction()

# The test executable of a subsystem, from every .cpp of the calling tests/<subsystem> folder.
function(pelko_add_tests name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE lirwen_${name} lirwen_test_support ${ARG_LINKS})
    pelko_target_warnings(${name}_tests)
    pelko_launch_tests(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()

# A subsystem's QML module on Qt 6.4, with every step that version needs for modules kept in
# static libraries (each was seen failing without it):
#  - its own output folder matching the URI, or modules overwrite each other's qmldir;
#  - QML files kept in qml/ aliased to the module root, or their implicit import misses it;
#  - the plugin linked wherever the library is, so its static initialiser registers the module;
#  - the engine's import path "qrc:/" (see prepareViewEngine in src/kit), as 6.4 has no
#    ":/qt/qml" default;
#  - a QML file that uses its own module's C++ types imports its module by name.
# Files are loaded by qrc: URL (qrc:/Lirwen/<Subsystem>/<File>.qml); 6.4 has no loadFromModule.
#
#   pelko_add_qml_module(lirwen_panel URI Lirwen.Panel
#       QML_FILES qml/RecordingPanel.qml SINGLETONS qml/Theme.qml RESOURCES images/x.png)
function(pelko_add_qml_module target)
    cmake_parse_arguments(ARG "" "URI" "QML_FILES;SINGLETONS;RESOURCES;DEPENDENCIES" ${ARGN})
    string(REPLACE "." "/" uri_path "${ARG_URI}")
    foreach(file IN LISTS ARG_QML_FILES ARG_SINGLETONS)
        get_filename_component(name "${file}" NAME)
        set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    endforeach()
    if(ARG_SINGLETONS)
        set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    set(extra)
    if(ARG_DEPENDENCIES)
        list(APPEND extra DEPENDENCIES ${ARG_DEPENDENCIES})
    endif()
    qt_add_qml_module(${target}
        URI ${ARG_URI} VERSION 1.0
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
        QML_FILES ${ARG_QML_FILES} ${ARG_SINGLETONS}
        RESOURCES ${ARG_RESOURCES}
        ${extra}
        NO_PLUGIN_OPTIONAL)
    # The sanitizer build is there for our C++: QML compiled to C++ ahead of time is generated
    # code, a sixth of that build's compile time at -O0, so its views run from byte code.
    if(PELKO_SANITIZE)
        set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
    endif()
    # Static libraries may name each other in a cycle; the plugin's initialiser comes along.
    target_link_libraries(${target} INTERFACE ${target}plugin)
endfunction()

# The desktop tests of a subsystem, from the calling folder's desktop/ subfolder: they drive
# the keyboard and the focus of a test display, so each runs on test services of its own. XCB:
# on Qt's X11 platform (the clipboard needs it); the test main then skips without the display.
function(pelko_add_desktop_tests name)
    cmake_parse_arguments(ARG "XCB" "" "LINKS" ${ARGN})
    set(platform offscreen)
    if(ARG_XCB)
        set(platform xcb)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.h)
    add_executable(${name}_desktop_tests ${sources})
    target_link_libraries(${name}_desktop_tests PRIVATE lirwen_${name} lirwen_test_support ${ARG_LINKS})
    pelko_target_warnings(${name}_desktop_tests)
    pelko_launch_tests(${name}_desktop_tests PRIVATE)
    gtest_discover_tests(${name}_desktop_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" COST ${PELKO_DESKTOP_TEST_COST}
        DISCOVERY_TIMEOUT 60)
endfunction()
