# The install lays out what a user copies into the application, and nothing
# else: plugins/tavisk/ with the library, res/ (exactly the resources) and
# the manual, and bin/ with tavisk-host.
# cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -DRESOURCES=<res folder>
#       -DLIBRARY=<library file name> -DPROGRAM=<program file name> -DMANUAL=ON|OFF
#       -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

file(GLOB_RECURSE resources RELATIVE "${RESOURCES}" "${RESOURCES}/*")
set(expected "bin/${PROGRAM}" "plugins/tavisk/${LIBRARY}")
foreach(rel IN LISTS resources)
  list(APPEND expected "plugins/tavisk/res/${rel}")
endforeach()
if(MANUAL)
  list(APPEND expected "plugins/tavisk/Tavisk.pdf")
endif()
list(SORT expected)

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " want "${expected}")
  string(REPLACE ";" "\n  " got "${installed}")
  message(FATAL_ERROR "the install laid out\n  ${got}\nbut should lay out\n  ${want}")
endif()
foreach(rel IN LISTS resources)
  file(SHA256 "${RESOURCES}/${rel}" want)
  file(SHA256 "${PREFIX}/plugins/tavisk/res/${rel}" got)
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "installed res/${rel} differs from the source")
  endif()
endforeach()
