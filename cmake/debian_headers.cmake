# A header-only library from Debian: its CMake package in a native build; in a
# cross-build its folder of /usr/include, linked into a folder of its own in the
# build tree, since /usr/include on the include path would hide the target's
# own headers.
# orvex_debian_headers(TARGET CLI11::CLI11 PACKAGE CLI11 FOLDER CLI)
function(orvex_debian_headers)
  cmake_parse_arguments(ARG "" "TARGET;PACKAGE;FOLDER" "" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${ARG_PACKAGE} CONFIG REQUIRED)
    return()
  endif()
  string(MAKE_C_IDENTIFIER ${ARG_TARGET} name)
  set(root ${CMAKE_BINARY_DIR}/debian_headers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
  add_library(${ARG_TARGET} INTERFACE IMPORTED)
  target_include_directories(${ARG_TARGET} INTERFACE ${root})
endfunction()
