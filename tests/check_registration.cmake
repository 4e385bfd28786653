# check_registration.cmake - runs the registration generator into a scratch
# folder and compares what it writes with the committed generated/hxx files,
# so that a change to the module identity, its dependencies or the plug-in's
# source list cannot ship with stale registration sources.
#
#   cmake -DGENERATOR=<script> -DCOMMITTED=<generated/hxx> -DSCRATCH=<dir> -P check_registration.cmake
foreach(var GENERATOR COMMITTED SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_registration.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DOUTPUT_DIR=${SCRATCH}" -P "${GENERATOR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed:\n${output}")
endif()

set(stale "")
foreach(name register.cpp interface_registration.cpp)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "generated/hxx is stale (${stale}): run "
                      "cmake -P scripts/generate_registration.cmake and commit the result")
endif()
message(STATUS "generated/hxx matches the generator")
