# Fails when a source of the intro, the toolkit or the music reader includes an SDL or
# libopenmpt header: those belong to the platform backends alone.
file(GLOB_RECURSE sources
  ${ROOT}/intro/* ${ROOT}/NEWTOOLS/* ${ROOT}/music/*)
set(bad "")
foreach(f ${sources})
  if(f MATCHES "\\.(c|cc|cpp|CPP|h|hpp|H)$")
    file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*[<\"](SDL|libopenmpt)")
    if(hits)
      list(APPEND bad "${f}: ${hits}")
    endif()
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "backend headers above the platform layer:\n${bad}")
endif()
