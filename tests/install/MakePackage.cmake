# The package made from this build and unpacked into a scratch root, as the install tests read
# it: cmake -DCPACK=<cpack> -DBINARY_DIR=<build> -DPACKAGE_DIR=<folder> -P MakePackage.cmake
file(REMOVE_RECURSE ${PACKAGE_DIR})
file(MAKE_DIRECTORY ${PACKAGE_DIR})
# gzip rather than the release's xz: the same files, compressed in a second rather than ten
# (xz takes the program on one thread, and a sanitizer build's program is larger still).
execute_process(COMMAND ${CPACK} --config ${BINARY_DIR}/CPackConfig.cmake -B ${PACKAGE_DIR}
        -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
    WORKING_DIRECTORY ${BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(GLOB packages ${PACKAGE_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found: ${packages}")
endif()
execute_process(COMMAND dpkg-deb -x ${packages} ${PACKAGE_DIR}/root COMMAND_ERROR_IS_FATAL ANY)
# The staging tree cpack leaves behind holds a second copy of the program.
file(REMOVE_RECURSE ${PACKAGE_DIR}/_CPack_Packages)
