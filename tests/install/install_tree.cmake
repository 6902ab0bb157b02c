# Installs the build into INSTALL_ROOT/usr for the installed-game tests:
# any earlier tree goes first, and the new one is made read-only for
# everybody, as an installed world is for the players who run it.
# cmake -DBUILD_DIR=... -DINSTALL_ROOT=... -P install_tree.cmake
if(EXISTS "${INSTALL_ROOT}")
  execute_process(COMMAND chmod -R u+w "${INSTALL_ROOT}")
  file(REMOVE_RECURSE "${INSTALL_ROOT}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${INSTALL_ROOT}/usr"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
execute_process(COMMAND chmod -R a-w "${INSTALL_ROOT}/usr" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed tree cannot be made read-only")
endif()
