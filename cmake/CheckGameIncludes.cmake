# Fails when a file under ROOT includes a header that code on the host
# interface must not see: C stdio and iostreams (the game prints and reads
# only through the host), POSIX and Linux headers, SDL, the machine's own
# headers under hosts/, and the standard clock and random headers (time and
# random numbers come from the host, so that a key script replays the same
# game). Run by the build of the game library (game/) and of the battle
# program (battle/) before either is compiled.
#
#   -DROOT=folder      the sources to check (every .h and .cpp below it)
#   -DLABEL=name       how the findings name that folder ("game", "battle")
#   -DEXEMPT=a,b       files below ROOT that are left out, comma-separated:
#                      the folder's CMakeLists.txt says why
#   -DSTAMP=file       touched when nothing is found
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
file(GLOB_RECURSE files "${ROOT}/*.h" "${ROOT}/*.cpp")
string(REPLACE "," ";" exempt "${EXEMPT}")
set(forbidden
  "stdio\\.h" "cstdio" "iostream" "fstream" "filesystem" "SDL[^>\"]*" "unistd\\.h"
  "fcntl\\.h" "sys/[^>\"]+" "dirent\\.h" "spawn\\.h" "signal\\.h" "csignal" "windows\\.h"
  "png\\.h" "pthread\\.h" "thread" "cstdlib" "stdlib\\.h" "hosts/[^>\"]+" "ctime" "time\\.h"
  "chrono" "random")
set(findings "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${ROOT}" "${file}")
  if(relative IN_LIST exempt)
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    foreach(pattern IN LISTS forbidden)
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](${pattern})[>\"]")
        string(APPEND findings "  ${LABEL}/${relative}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(name IN LISTS exempt)
  if(NOT EXISTS "${ROOT}/${name}")
    string(APPEND findings "  ${LABEL}/${name}: left out of the check, but there is no such file\n")
  endif()
endforeach()
if(findings)
  message(FATAL_ERROR
    "${LABEL}/ reaches the machine only through game/host/host.h. "
    "These includes are not allowed there:\n${findings}")
endif()
file(TOUCH "${STAMP}")
