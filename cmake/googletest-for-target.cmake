# A cross build's tests need GoogleTest built by the cross compiler, and
# the machine's GoogleTest is built for the machine itself. Debian ships
# GoogleTest's sources (/usr/src/googletest): the first configure builds
# them with this build's toolchain and installs them into the build tree,
# where find_package then finds them as the native builds find theirs.
# They go through the build's compiler cache too: a fresh checkout then
# only configures them.
set(googletest_prefix ${CMAKE_BINARY_DIR}/googletest-for-target)
if(NOT EXISTS ${googletest_prefix}/lib/cmake/GTest/GTestConfig.cmake)
  find_file(GOOGLETEST_SOURCES NAMES googletest PATHS /usr/src NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT GOOGLETEST_SOURCES)
    return()  # find_package then says that the tests are not configured
  endif()
  set(googletest_build ${CMAKE_BINARY_DIR}/googletest-for-target-build)
  message(STATUS "Building GoogleTest for the target from ${GOOGLETEST_SOURCES}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${GOOGLETEST_SOURCES} -B ${googletest_build} -G ${CMAKE_GENERATOR}
            -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=${googletest_prefix} -DBUILD_GMOCK=OFF
            -Dgtest_force_shared_crt=OFF "-DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${googletest_build} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${googletest_build} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
list(APPEND CMAKE_PREFIX_PATH ${googletest_prefix})
