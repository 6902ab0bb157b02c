# The layering of the tree, in one table: which folder's files may include
# which of the project's headers. Each row follows the link lines of the
# folder's targets (its CMakeLists.txt): a folder includes only what it
# links, so no target reaches a symbol through a library it does not name.
# A row is "FOLDER: ALLOWED...", where each allowed entry is another row's
# folder or a single header. A file belongs to the row of the longest folder
# that holds it (game/host is a row apart from game), and
# may include the headers of its own row and of the rows it names; every C++
# file of the tree must belong to a row, so a new folder needs one.
#
# Run by the build (the velmor_layer_check target) with -DROOT=<source tree>,
# -DFOLDERS=<its top folders, separated by commas> and -DSTAMP=<file touched
# on success>.
cmake_minimum_required(VERSION 3.25)
set(layers
  # The host interface: the procedures the game calls, the keys and the
  # error codes. Its procedures come from velmor_machine.
  "game/host:"
  # The game. It sees the machine only through game/host (what else it may
  # not include, cmake/CheckGameIncludes.cmake says).
  "game: game/host"
  # The DOS/VGA machine: implements game/host; names take the game's
  # letter-case rule, and image blocks and the screen file the game's .grh
  # layout (both header-only, so the machine links nothing of the game).
  "hosts/machine: game/host game/shell/letter_case.h game/graphics/grh_format.h"
  # The Drive on POSIX: implements hosts/machine/drive.h with the one
  # whole-file writer of output, under the machine's interface only.
  "hosts/linux/drive: game/host game/shell/letter_case.h hosts/machine/drive.h
                     hosts/machine/drive_scratch_files.h hosts/machine/linux_errors.h output"
  # The program service on Linux: child processes on the machine.
  "hosts/linux/programs: game/host hosts/machine"
  # Changes beneath a folder (inotify), and the mark a watching build leaves.
  "hosts/linux/watch:"
  "hosts/snapshot: game game/host hosts/machine output"
  # Key scripts, screen shots and the picture's layout, shared by every
  # front end.
  "hosts/run_files: game/host hosts/machine png"
  "hosts/headless: game/host hosts/machine hosts/run_files hosts/snapshot"
  "hosts/sdl: game/host hosts/linux/watch hosts/machine hosts/run_files hosts/snapshot png"
  # The page's platform: its front end, its snapshots and their codec, and
  # its program service.
  "hosts/web: game/host hosts/machine hosts/run_files hosts/snapshot png"
  "input:"
  "output:"
  "png: input output"
  "app: game game/host hosts/headless hosts/machine hosts/run_files hosts/sdl output"
  "battle: game game/host hosts/machine"
  # The page: the game run, the battle program and the page's platform.
  "page: app battle game/host hosts/machine hosts/run_files hosts/web"
  "tools/lib: game game/host hosts/machine input output png"
  "tools/tiled: game game/host hosts/machine input png tools/lib"
  "tools/build_world: hosts/linux/watch input png tools/check tools/lib tools/tiled"
  "tools/check: battle game game/host hosts/machine input tools/lib"
  "tools/grh2png: game game/host hosts/machine input png tools/lib"
  "tools/map_picture: game game/host hosts/machine png tools/lib"
  "tools/palette: game game/host hosts/machine png tools/lib"
  "tools/png2grh: tools/lib"
  "packaging: png"
  "tests/support: game hosts/machine png"
  "tests/unit: app battle game game/host hosts/headless hosts/linux/programs hosts/machine
               hosts/run_files
               hosts/sdl hosts/snapshot output png tests/support"
  "tests/e2e: app game game/host hosts/machine hosts/run_files hosts/sdl png tests/support"
  "tests/install: tests/support"
  # Calls compiled to see them refused; the header under test is put in
  # front by the compiler's -include, not by an include of the file.
  "tests/forbidden_calls:"
  # Drives a window from outside through the X server, and writes and reads
  # pictures as the window tests do.
  "tests/window_driver: tests/support/ppm_file.h"
  "tests/web: hosts/web"
  "fuzz: battle game game/host hosts/linux/programs hosts/machine hosts/run_files hosts/sdl
         hosts/snapshot png tools/lib tools/tiled"
  "bench: battle game game/host hosts/headless hosts/machine hosts/run_files hosts/snapshot
          output tests/support tests/window_driver")

# The top folders of the tree that hold C++ files: the first part of a path
# that names one of the project's own headers.
string(REPLACE "," ";" project_folders "${FOLDERS}")

set(row_folders "")
foreach(row IN LISTS layers)
  if(NOT row MATCHES "^([^:]+):(.*)$")
    message(FATAL_ERROR "CheckLayerIncludes: a row without a colon: ${row}")
  endif()
  set(folder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" allowed)
  separate_arguments(allowed UNIX_COMMAND "${allowed}")
  list(APPEND row_folders "${folder}")
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(allowed_${key} ${allowed})
endforeach()

# The row a path of the tree belongs to: the longest folder that holds it.
function(row_of path out)
  set(best "")
  foreach(folder IN LISTS row_folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(globs "")
foreach(folder IN LISTS project_folders)
  list(APPEND globs "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(FILTER files EXCLUDE REGEX "/node_modules/")

set(findings "")
foreach(file IN LISTS files)
  row_of("${file}" row)
  if(row STREQUAL "")
    string(APPEND findings "  ${file}: its folder has no row in the table\n")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${row}" key)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_2 IN_LIST project_folders)
      continue()
    endif()
    row_of("${included}" included_row)
    if(included_row STREQUAL row)
      continue()
    endif()
    set(ok FALSE)
    if(included_row IN_LIST allowed_${key} OR included IN_LIST allowed_${key})
      set(ok TRUE)
    endif()
    if(NOT ok)
      string(APPEND findings "  ${file} (${row}): ${included}\n")
    endif()
  endforeach()
endforeach()
if(findings)
  message(FATAL_ERROR
    "These includes cross the layering of cmake/CheckLayerIncludes.cmake: a folder "
    "includes only the folders its targets link (add the library to the target's link "
    "line and the folder to the row together, or take the include out):\n${findings}")
endif()
file(TOUCH "${STAMP}")
