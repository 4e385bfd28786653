# Makes folder DEST hold exactly the files of folder SOURCE: new and changed
# files are copied (an unchanged one keeps its time stamp), and files and
# folders that SOURCE no longer has are removed, unless KEEP_OTHERS is set
# (a folder that programs also write into).
# cmake -DSOURCE=<folder> -DDEST=<folder> [-DKEEP_OTHERS=ON] -P sync_folder.cmake
if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "no folder ${SOURCE}")
endif()
file(GLOB_RECURSE wanted RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(rel IN LISTS wanted)
  get_filename_component(folder "${DEST}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SOURCE}/${rel}" "${DEST}/${rel}" ONLY_IF_DIFFERENT)
endforeach()
if(IS_DIRECTORY "${DEST}" AND NOT KEEP_OTHERS)
  file(GLOB_RECURSE present RELATIVE "${DEST}" LIST_DIRECTORIES true "${DEST}/*")
  foreach(rel IN LISTS present)
    if(NOT EXISTS "${SOURCE}/${rel}")
      file(REMOVE_RECURSE "${DEST}/${rel}")
    endif()
  endforeach()
endif()
