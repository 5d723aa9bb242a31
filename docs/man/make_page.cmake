# Run as cmake -P by CMakeLists.txt: writes OUTPUT, the gzipped man page of PROGRAM, with
# HELP2MAN from PROGRAM's --help and --version and the sections of INCLUDE.
#
# help2man makes sections of the help's "Options:", "Environment:", "Files:" and "Examples:"
# lines; a line "*Words*" is its mark for a section of any other name. Our help's other
# headings, "Keys:", "Exit status:" and "Commands:", read better on a terminal, so help2man
# is handed a help with them in its form. The NAME line is the help's first sentence, the
# one after the usage.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help exited with ${status}")
endif()
get_filename_component(name ${PROGRAM} NAME)

# What the program is: the lines before the usage, or else the paragraph after it.
string(REGEX REPLACE "\n+$" "" text "${help}")
# The lines as a list: a ";" would split a line, and a bracket hold lines together.
string(REPLACE ";" "," text "${text}")
string(REPLACE "[" "(" text "${text}")
string(REPLACE "]" ")" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(before "")
set(after "")
set(where before)
foreach(line IN LISTS lines)
  if(line MATCHES "^(Usage|   or):")
    set(where usage)
  elseif(where STREQUAL "usage")
    if(line STREQUAL "")
      if(after)
        break()
      endif()
    else()
      string(APPEND after " ${line}")
    endif()
  elseif(where STREQUAL "before" AND NOT line STREQUAL "")
    string(APPEND before " ${line}")
  endif()
endforeach()
set(what "${before}")
if(what STREQUAL "")
  set(what "${after}")
endif()
string(STRIP "${what}" what)
string(REGEX REPLACE "\\.$" "" what "${what}")
string(SUBSTRING "${what}" 0 1 first)
string(SUBSTRING "${what}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(what "${first}${rest}")

string(REGEX REPLACE "(^|\n)(Keys|Exit status|Commands):\n" "\\1*\\2*\n" help "${help}")
set(work ${OUTPUT}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/help.txt "${help}")
file(WRITE ${work}/${name}
  "#!/bin/sh\ncase \"$1\" in --help) cat '${work}/help.txt' ;; *) exec '${PROGRAM}' \"$@\" ;; esac\n")
file(CHMOD ${work}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 "--name=${what}" "--source=${SOURCE}"
    --include=${INCLUDE} --output=${work}/${name}.1 ${work}/${name}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -c ${work}/${name}.1 OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${work}/${name}.1")
endif()
file(REMOVE_RECURSE ${work})
