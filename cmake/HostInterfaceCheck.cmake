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

# velmor_forbid_symbols(TARGET [SOURCES FILE...])
#
# Puts game/host/forbidden_symbols.h in front of every source of TARGET, or
# only of the SOURCES named (for a program whose process glue may use the C
# library), so that a call of the C library's files, printing, process,
# environment, clock or random numbers fails to compile with an error naming
# the host procedure to call instead. The option is also in
# VELMOR_FORBID_SYMBOLS_OPTION, for the test that compiles forbidden calls.
set(VELMOR_FORBID_SYMBOLS_OPTION -include ${PROJECT_SOURCE_DIR}/game/host/forbidden_symbols.h)
function(velmor_forbid_symbols target)
  cmake_parse_arguments(PARSE_ARGV 1 forbid "" "" "SOURCES")
  if(forbid_SOURCES)
    set_property(SOURCE ${forbid_SOURCES} TARGET_DIRECTORY ${target} APPEND PROPERTY
                 COMPILE_OPTIONS ${VELMOR_FORBID_SYMBOLS_OPTION})
  else()
    # SHELL: keeps the two words together, which the options of a target
    # would otherwise lose as duplicates of another -include.
    list(JOIN VELMOR_FORBID_SYMBOLS_OPTION " " option)
    target_compile_options(${target} PRIVATE "SHELL:${option}")
  endif()
endfunction()
