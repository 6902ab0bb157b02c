# Installs the files that name where velmor is installed, made from the
# prefix of the install that runs this (CMAKE_INSTALL_PREFIX here is that of
# `cmake --install --prefix DIR`, or CPack's /usr for the .deb):
#
#   <world>/battle.exe   the launcher of the installed battle program, by its
#                        absolute path, so that a copy of the world anywhere
#                        still runs that program and no file found relative
#                        to wherever the copy lies
#   the manual pages     naming the installed world
#
# Included by the install rules of packaging/CMakeLists.txt, which set the
# VELMOR_* variables it reads.

function(velmor_installed_path relative out)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

velmor_installed_path("${VELMOR_WORLD_INSTALL_DIR}" VELMOR_FULL_DRIVE_DIR)
set(VELMOR_FULL_WORLD_DIR "${VELMOR_FULL_DRIVE_DIR}/velmor")
velmor_installed_path("${VELMOR_PROGRAMS_INSTALL_DIR}/battle" VELMOR_INSTALLED_BATTLE)
velmor_installed_path("${VELMOR_MAN_INSTALL_DIR}" VELMOR_FULL_MAN_DIR)

# The path as one word of the shell, in single quotes, whatever it holds.
string(REPLACE "'" "'\\''" quoted "${VELMOR_INSTALLED_BATTLE}")
set(VELMOR_INSTALLED_BATTLE_WORD "'${quoted}'")

# Made in a folder of this install's own: two installs to different
# prefixes may run at once.
string(RANDOM LENGTH 12 stage)
set(stage "${VELMOR_PACKAGING_OUT}/installing-${stage}")
file(REMOVE_RECURSE "${stage}")

configure_file("${VELMOR_PACKAGING_SOURCE}/battle_launcher.sh.in" "${stage}/battle.exe" @ONLY)
file(INSTALL "${stage}/battle.exe" DESTINATION "${VELMOR_FULL_WORLD_DIR}" TYPE PROGRAM)

# Compressed as Debian wants them: no name or date in the gzip header, so
# that the package builds the same every time.
foreach(page IN ITEMS velmor.6 velmor-tools.1)
  configure_file("${VELMOR_PACKAGING_SOURCE}/man/${page}.in" "${stage}/${page}" @ONLY)
  execute_process(COMMAND "${VELMOR_GZIP}" -9nf "${stage}/${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${stage}/${page} failed: ${status}")
  endif()
  string(REGEX MATCH "[0-9]$" section "${page}")
  file(INSTALL "${stage}/${page}.gz" DESTINATION "${VELMOR_FULL_MAN_DIR}/man${section}" TYPE FILE)
endforeach()
file(REMOVE_RECURSE "${stage}")
