# check_exports.cmake - inspects the built plug-in library.
#   MODE=exports: it exports exactly c4d_main, g_maxon and g_CpuYieldDelegate:
#                 on ELF its dynamic symbol table (nm -D --defined-only), on
#                 Windows the export table of the DLL (objdump -p);
#   MODE=static-init: it holds no static initialiser, so loading it runs no
#                 code (nm, looking for the compiler's _GLOBAL__sub_I_ functions).
#
#   cmake -DNM=<nm> -DLIBRARY=<plug-in> -DMODE=exports|static-init -P check_exports.cmake
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<plug-in.xdl64> -DMODE=exports -P check_exports.cmake
if(DEFINED OBJDUMP)
  set(tool_var OBJDUMP)
else()
  set(tool_var NM)
endif()
foreach(var ${tool_var} LIBRARY MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_exports.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no plug-in library at ${LIBRARY}")
endif()
set(expected c4d_main g_CpuYieldDelegate g_maxon)

# A DLL's exported names are the "[Ordinal/Name Pointer] Table" of objdump's
# private headers: one "[ n] name" a line up to the next blank line.
if(DEFINED OBJDUMP)
  if(NOT MODE STREQUAL "exports")
    message(FATAL_ERROR "MODE '${MODE}' needs -DNM=...")
  endif()
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p failed:\n${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(in_table FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] ([^ \t]+)")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(in_table)
      set(in_table FALSE)
    endif()
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "the plug-in exports [${names}], expected exactly [${expected}]")
  endif()
  message(STATUS "exports: ${names}")
  return()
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
