# Runs groff on the manual's source and puts the PDF in place only when it
# was written whole: cmake -DGROFF=... -DSOURCE=... -DOUTPUT=... -P make_manual.cmake
execute_process(
  COMMAND ${GROFF} -ms -Tpdf ${SOURCE}
  OUTPUT_FILE ${OUTPUT}.part
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "groff failed on ${SOURCE}: ${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
