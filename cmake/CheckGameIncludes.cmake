# Fails when a file under ROOT includes a header the game must not see:
# C stdio and iostreams (the game prints and reads only through the host),
# POSIX and Linux headers, SDL, the machine's own headers under hosts/, and
# the standard clock and random headers (time and random numbers come from
# the host, so that a key script replays the same game). Run by the build
# before the game library.
file(GLOB_RECURSE files "${ROOT}/*.h" "${ROOT}/*.cpp")
set(forbidden
  "stdio\\.h" "cstdio" "iostream" "fstream" "filesystem" "SDL[^>\"]*" "unistd\\.h"
  "fcntl\\.h" "sys/[^>\"]+" "dirent\\.h" "spawn\\.h" "signal\\.h" "csignal" "windows\\.h"
  "png\\.h" "pthread\\.h" "thread" "cstdlib" "stdlib\\.h" "hosts/[^>\"]+" "ctime" "time\\.h"
  "chrono" "random")
set(findings "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    foreach(pattern IN LISTS forbidden)
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](${pattern})[>\"]")
        file(RELATIVE_PATH relative "${ROOT}" "${file}")
        string(APPEND findings "  game/${relative}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(findings)
  message(FATAL_ERROR
    "The game reaches the machine only through game/host/host.h. "
    "These includes are not allowed in game/:\n${findings}")
endif()
file(TOUCH "${STAMP}")
