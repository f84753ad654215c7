# Warnings for our own targets only; generated moc/rcc/QML code is not held to them.
function(pelko_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(PELKO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A subsystem library from every source file of its folder (not its subfolders).
function(pelko_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(lirwen_${name} STATIC ${sources})
    target_include_directories(lirwen_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lirwen_${name} PUBLIC ${ARG_LINKS})
    pelko_target_warnings(lirwen_${name})
endfunction()

# The test executable of a subsystem, from every .cpp of the calling tests/<subsystem> folder.
function(pelko_add_tests name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE lirwen_${name} lirwen_test_support ${ARG_LINKS})
    pelko_target_warnings(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()

# The desktop tests of a subsystem, from the calling folder's desktop/ subfolder: they drive
# the keyboard and the focus of the one test display, so they run one at a time.
function(pelko_add_desktop_tests name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.h)
    add_executable(${name}_desktop_tests ${sources})
    target_link_libraries(${name}_desktop_tests PRIVATE lirwen_${name} lirwen_test_support ${ARG_LINKS})
    pelko_target_warnings(${name}_desktop_tests)
    gtest_discover_tests(${name}_desktop_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RESOURCE_LOCK test_display
        DISCOVERY_TIMEOUT 60)
endfunction()
