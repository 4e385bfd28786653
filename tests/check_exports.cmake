# check_exports.cmake - inspects the built plug-in library.
#   MODE=exports: its dynamic symbol table defines exactly c4d_main, g_maxon
#                 and g_CpuYieldDelegate (nm -D --defined-only);
#   MODE=static-init: it holds no static initialiser, so loading it runs no
#                 code (nm, looking for the compiler's _GLOBAL__sub_I_ functions).
#
#   cmake -DNM=<nm> -DLIBRARY=<plug-in> -DMODE=exports|static-init -P check_exports.cmake
foreach(var NM LIBRARY MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_exports.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no plug-in library at ${LIBRARY}")
endif()

if(MODE STREQUAL "exports")
  set(args -D --defined-only)
elseif(MODE STREQUAL "static-init")
  set(args --defined-only)
else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
execute_process(COMMAND "${NM}" ${args} "${LIBRARY}"
  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} ${args} failed:\n${errors}")
endif()

# One symbol a line: "<address> <type> <name>[@version]".
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(MODE STREQUAL "exports")
  list(SORT names)
  list(REMOVE_DUPLICATES names)
  set(expected c4d_main g_CpuYieldDelegate g_maxon)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "the plug-in exports [${names}], expected exactly [${expected}]")
  endif()
  message(STATUS "exports: ${names}")
else()
  list(FILTER names INCLUDE REGEX "^_GLOBAL__sub_I_")
  if(names)
    message(FATAL_ERROR "static initialisers in the plug-in: ${names}")
  endif()
  message(STATUS "no static initialisers")
endif()
