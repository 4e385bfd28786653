# The plug-in folder holds the manual, and it is a PDF:
# cmake -DFILE=<plugin folder>/Tavisk.pdf -P check_manual.cmake
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "the plug-in folder has no manual: ${FILE}")
endif()
file(READ "${FILE}" head LIMIT 5)
if(NOT head MATCHES "^%PDF-")
  message(FATAL_ERROR "${FILE} is not a PDF (it starts with \"${head}\")")
endif()
file(SIZE "${FILE}" size)
if(size LESS 2000)
  message(FATAL_ERROR "${FILE} is too small to be the manual (${size} bytes)")
endif()
