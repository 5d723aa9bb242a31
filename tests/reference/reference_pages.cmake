# Makes the reference pages from DOXYFILE into WORK with DOXYGEN, then checks that doxygen
# said nothing, that every module's page quotes a comment of a declaration of its own, and
# that the guide, the tools' and the intro's pages hold their words, the guide its programs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/Doxyfile "@INCLUDE = ${DOXYFILE}\nOUTPUT_DIRECTORY = ${WORK}\n")
execute_process(COMMAND ${DOXYGEN} ${WORK}/Doxyfile RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "doxygen ended with ${status}:\n${out}${err}")
endif()

# page|a comment from its module, as the page shows it
set(expected
  "group__toolkit__actor|Draws frame CurFrame at (X, Y) clipped to columns 0-318"
  "group__toolkit__screen|Shows the page just drawn, makes the other work page active"
  "group__toolkit__mundane|A shadow 5 pixels right and below in shadcolor"
  "group__toolkit__colormp|Fades all 256 entries in 64 steps"
  "group__toolkit__input|Removes at most one key from the keyboard buffer"
  "group__modex|Draws a line from (x1, y1) to (x2, y2)"
  "group__modex|The page through the DAC as 320 x 200 RGB bytes"
  "group__dos|Console: non-zero when a character waits"
  "group__dos|Puts the layer back as at program start"
  "group__sound|Takes over the timer interrupt"
  "group__sound|Frees a module and everything it holds"
  "group__sound|The detection finds exactly a card of"
  "group__host|Installs <code>h</code> as the machine for the rest of the program"
  "group__host|Time that moves only when the program sleeps"
  "group__host|The clock of a real machine"
  "group__formats|The sprite file's first twelve bytes"
  "group__formats|<td class=\"markdownTableBodyLeft\"><code>PELANDRY</code> in ASCII"
  "group__formats|Writes a width x height RGB picture"
  "group__frames|Writes what the screen shows now, the shown page"
  "group__toolkit__input|The caller owns the buffer (new[]): delete[] it"
  "guide|Showing page 1, blank, first"
  "guide|// show the blank page 1 instead, before anything is drawn"
  "guide|// 2: the text ends just left of x"
  "guide|in from white"
  "tools|No output is ever left looking complete when it is not"
  "running|Alt+Enter switches between the window and desktop fullscreen"
  "module|There is no order list of its own"
  "tools|a tracker module of 4 channels and 31")
if(WINDOW) # the window host's page, in a build with it
  list(APPEND expected "group__window|Opens the window")
endif()
set(bad "")
foreach(entry ${expected})
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} page)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 text)
  set(file ${WORK}/html/${page}.html)
  if(NOT EXISTS ${file})
    list(APPEND bad "${page}.html is missing")
    continue()
  endif()
  file(READ ${file} html)
  string(FIND "${html}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND bad "${page}.html does not hold '${text}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "${bad}")
endif()
