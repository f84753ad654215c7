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
