# velmor_host_interface_check(TARGET LABEL [EXEMPT FILE...])
#
# Adds TARGET, which runs CheckGameIncludes.cmake over every .h and .cpp
# below the calling folder whenever one of them changes: the game library
# and the battle program's fight reach the machine only through
# game/host/host.h. LABEL names the folder in the findings; EXEMPT lists
# files of the folder that are left out (the folder says why).
function(velmor_host_interface_check target label)
  cmake_parse_arguments(PARSE_ARGV 2 check "" "" "EXEMPT")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  string(REPLACE ";" "," exempt "${check_EXEMPT}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/includes_checked.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckGameIncludes.cmake)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR} -DLABEL=${label}
            -DEXEMPT=${exempt} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "Checking that ${label}/ reaches the machine only through game/host/host.h")
  add_custom_target(${target} DEPENDS ${stamp})
endfunction()
