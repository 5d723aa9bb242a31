# The show's data files for CMake, read from the rows of the intro's table (SHOWFILE.H), so
# that the build, the install and the web site list the files the intro loads and name none
# of them. Included by intro/CMakeLists.txt and by the layering check, which runs as a script.

# rux_show_files(VAR [ROLES role...]): the names of the files, in the table's order, of the
# given roles (Palette, Sky, Water, Heading, Name, Music), or of all of them.
function(rux_show_files var)
  cmake_parse_arguments(arg "" "" "ROLES" ${ARGN})
  set(table ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SHOWFILE.H)
  file(STRINGS ${table} rows REGEX "^    {[A-Za-z]+File, \"[^\"]+\", [A-Za-z]+Role,")
  set(names "")
  foreach(row ${rows})
    string(REGEX REPLACE "^    {[A-Za-z]+File, \"([^\"]+)\", ([A-Za-z]+)Role,.*" "\\1;\\2" cells
      "${row}")
    list(GET cells 0 name)
    list(GET cells 1 role)
    list(FIND arg_ROLES ${role} wanted) # not IN_LIST: the layering check runs it as a script
    if(NOT arg_ROLES OR wanted GREATER -1)
      list(APPEND names ${name})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${table} has no file of the roles ${arg_ROLES}")
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()
