# Compiles each of the guide's programs and bounce as C++17 (syntax only), with the warnings
# as errors: a user's program may be C++17, and so may everything these include.
# CXX: the compiler; ROOT: the source tree; FILES: the sources, relative to ROOT, comma-separated.
string(REPLACE "," ";" files "${FILES}")
set(bad "")
foreach(f ${files})
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
      -I${ROOT}/NEWTOOLS/MODEX -I${ROOT}/platform -I${ROOT} -DRUXINTRO_DATA="data"
      ${ROOT}/${f}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(APPEND bad "${f}:\n${out}${err}\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "not C++17:\n${bad}")
endif()
