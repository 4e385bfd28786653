# windows_dependencies.cmake - what the Windows cross build uses in place of
# the Linux packages.  The cross compiler must never see /usr/include (its
# headers are glibc's), so the header-only nlohmann-json is copied into the
# build tree, and GoogleTest is built from Debian's sources by the cross
# toolchain.  libtiff has no Windows build here: the host reads TIFF through
# the Windows Imaging Component instead.

# nlohmann-json: only its own folder of headers, copied, behind the usual name.
set(TAVISK_NLOHMANN_SOURCE /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder to copy")
if(NOT EXISTS ${TAVISK_NLOHMANN_SOURCE}/json.hpp)
  message(FATAL_ERROR "no nlohmann/json.hpp in ${TAVISK_NLOHMANN_SOURCE} (apt-get install nlohmann-json3-dev)")
endif()
set(_tavisk_third_party_include ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${TAVISK_NLOHMANN_SOURCE} DESTINATION ${_tavisk_third_party_include})
add_library(tavisk_nlohmann_json INTERFACE)
target_include_directories(tavisk_nlohmann_json SYSTEM INTERFACE ${_tavisk_third_party_include})
add_library(nlohmann_json::nlohmann_json ALIAS tavisk_nlohmann_json)


# GoogleTest from source, under the names find_package(GTest) gives.  Its
# code is not ours: it builds without the project's warning options.
set(TAVISK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
function(tavisk_add_cross_googletest)
  if(NOT EXISTS ${TAVISK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest sources in ${TAVISK_GOOGLETEST_SOURCE} (apt-get install googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TAVISK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    set_target_properties(${lib} PROPERTIES COMPILE_OPTIONS "")
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()
