# The floor plan (CONTRIBUTING.md), checked: a file of one floor includes only
# its own folder and the floors below it, and the three front ends never
# include each other.
#
#   records/  <-  fs/  <-  convert/  <-  app/  <-  qt/, win32/, cli/
#
# tests/, bench/ and fuzz/ may include anything, and are not read.
# Usage: cmake -DROOT=<a source tree> -P cmake/check_includes.cmake
# Ends with an error that names every include against the plan.
if(NOT ROOT)
  message(FATAL_ERROR "check_includes: give the tree to read as -DROOT=...")
endif()

set(floors records fs convert app)  # from the lowest up
set(front_ends qt win32 cli)        # the top floor, side by side

function(floor_of folder out)
  list(FIND floors "${folder}" at)
  if(at LESS 0)
    list(FIND front_ends "${folder}" front)
    if(front GREATER_EQUAL 0)
      list(LENGTH floors at)
    endif()
  endif()
  set(${out} ${at} PARENT_SCOPE)
endfunction()

set(against "")
set(read 0)
foreach(folder IN LISTS floors front_ends)
  floor_of(${folder} own)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
  foreach(source IN LISTS sources)
    math(EXPR read "${read} + 1")
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      string(REGEX REPLACE "/.*$" "" to "${included}")
      floor_of(${to} theirs)
      if(theirs LESS 0 OR to STREQUAL folder)
        continue()  # a header of no floor (a system's, a generated one) or its own floor's
      endif()
      if(theirs GREATER own)
        list(APPEND against "${source} includes ${included}: ${to}/ is a higher floor than ${folder}/")
      elseif(theirs EQUAL own)
        list(APPEND against "${source} includes ${included}: the front ends ${folder}/ and ${to}/ never include each other")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH against count)
if(count GREATER 0)
  list(JOIN against "\n  " lines)
  message(FATAL_ERROR "${count} includes against the floor plan (CONTRIBUTING.md):\n  ${lines}")
endif()
message(STATUS "check_includes: ${read} files read, every include follows the floor plan")
