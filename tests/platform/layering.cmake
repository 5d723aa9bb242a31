# The layering rules of the build, checked on the sources and on the link edges that
# CMake recorded (EDGES: one line "target: dependency dependency ..." per target).
#   intro/ -> NEWTOOLS/MODEX/ and music/ -> platform/ (modex, dos, sound) -> platform/host/
#   -> one host backend. Only the SDL host links SDL2, libpulse and PipeWire (its sound
#   outputs, the only code that includes libpulse, host/pulse/, and PipeWire,
#   host/pipewire/); only the sound layer libopenmpt; only
#   the web host and the sound layer's bridge to its page half (sound/worklet/) include
#   emscripten's headers. The host knows frames, samples and time: no
#   word of songs or their patterns in platform/host/.
#   The file formats stand on none of it; the frames out of a program (rux_frames) put the
#   Mode X layer's pictures through their PNG writer.
#   The show's table of data files (intro/SHOWFILE.H, the target ruxintro_files) stands on
#   nothing, so the tools, the data generators and the benchmarks above it read it without
#   linking the intro; it is the one source that names a data file.
set(bad "")

# Our platform headers are included by module path; their bare names never appear.
file(GLOB_RECURSE platform_headers RELATIVE ${ROOT}/platform ${ROOT}/platform/*.h)
set(bare_names "")
foreach(h ${platform_headers})
  get_filename_component(n ${h} NAME)
  list(APPEND bare_names ${n})
endforeach()
list(REMOVE_DUPLICATES bare_names)
string(REPLACE "." "\\." bare_regex "${bare_names}")
string(REPLACE ";" "|" bare_regex "${bare_regex}")

# Includes of our modules allowed in each folder: a regular expression over the module path.
set(allowed_platform_modex "^(modex/|host/host\\.h)")
set(allowed_platform_dos "^(dos/|host/host\\.h)")
set(allowed_platform_sound "^(sound/|host/host\\.h)")
set(allowed_platform_host
  "^host/(host|log|headless|wall_clock|keymap|timer_queue|paced_clock|presenter|clocked_audio)\\.h")
set(allowed_platform_host_sdl "^host/")
set(allowed_platform_host_web "^host/")
set(allowed_toolkit "^(modex/modex\\.h|dos/dos\\.h)")

file(GLOB_RECURSE sources ${ROOT}/platform/* ${ROOT}/intro/* ${ROOT}/NEWTOOLS/* ${ROOT}/music/*
  ${ROOT}/formats/*)
foreach(f ${sources})
  if(NOT f MATCHES "\\.(c|cc|cpp|CPP|h|hpp|H)$")
    continue()
  endif()
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(STRINGS ${f} includes REGEX "^#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" inc "${line}")
    if(inc MATCHES "^(${bare_regex})$")
      list(APPEND bad "${rel}: <${inc}> is ours; include it by its module path")
    endif()
    if(inc MATCHES "^(SDL|libopenmpt)" AND NOT rel MATCHES "^platform/(host/sdl|sound)/")
      list(APPEND bad "${rel}: <${inc}> belongs to a platform backend")
    endif()
    # The web host's, and the sound layer's bridge to its own page half and its worklet's
    # module.
    if(inc MATCHES "^emscripten" AND NOT rel MATCHES "^platform/(host/web|sound/worklet)/")
      list(APPEND bad "${rel}: <${inc}> belongs to the web host")
    endif()
    if(inc MATCHES "^pulse/" AND NOT rel MATCHES "^platform/host/pulse/")
      list(APPEND bad "${rel}: <${inc}> belongs to the PulseAudio output")
    endif()
    if(inc MATCHES "^(pipewire|spa)/" AND NOT rel MATCHES "^platform/host/pipewire/")
      list(APPEND bad "${rel}: <${inc}> belongs to the PipeWire output")
    endif()
    if(NOT inc MATCHES "^(host|modex|dos|sound)/")
      continue()
    endif()
    set(rule "")
    if(rel MATCHES "^platform/host/sdl/")
      set(rule ${allowed_platform_host_sdl})
    elseif(rel MATCHES "^platform/host/web/")
      set(rule ${allowed_platform_host_web})
    elseif(rel MATCHES "^platform/host/pulse/")
      set(rule "^host/(host|log|pulse/pulse_audio)\\.h")
    elseif(rel MATCHES "^platform/host/pipewire/")
      set(rule "^host/(host|log|pipewire/pipewire_audio)\\.h")
    elseif(rel MATCHES "^platform/(host|modex|dos|sound)/")
      string(REGEX REPLACE "^platform/([a-z]+)/.*" "\\1" mod ${rel})
      set(rule ${allowed_platform_${mod}})
    elseif(rel MATCHES "^NEWTOOLS/")
      set(rule ${allowed_toolkit})
    elseif(rel STREQUAL "intro/main.cpp")
      set(rule "^host/(host|log|sdl/sdl_host)\\.h") # the program's entry picks its host
    elseif(rel STREQUAL "intro/web_main.cpp")
      # Its host, and the show's words for the page: the printed texts and, from the music's
      # position, the credits shown.
      set(rule "^(host/(host|web/web_host|web/speech)\\.h|modex/modex_state\\.h|sound/amp\\.h)")
    elseif(rel MATCHES "^intro/")
      set(rule "^(modex/modex\\.h|dos/dos\\.h|sound/)")
    elseif(rel MATCHES "^music/")
      set(rule "^$") # the module file stands on nothing of the platform
    elseif(rel MATCHES "^formats/")
      set(rule "^$")
    endif()
    if(NOT inc MATCHES "${rule}")
      list(APPEND bad "${rel}: may not include <${inc}>")
    endif()
  endforeach()
endforeach()

# The host's sources and its page's scripts speak of frames, samples and time, never of the
# song: where the music is belongs to the sound layer.
file(GLOB_RECURSE host_files ${ROOT}/platform/host/*)
foreach(f ${host_files})
  if(NOT f MATCHES "\\.(c|cc|cpp|h|hpp|js|mjs|html)$" OR f MATCHES "/libopenmpt")
    continue()
  endif()
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(STRINGS ${f} song_lines REGEX "(^|[^A-Za-z])([Pp]atterns?|[Ss]ongs?|SongPlace|ModuleOutput)([^A-Za-z]|$)")
  foreach(line ${song_lines})
    string(STRIP "${line}" line)
    list(APPEND bad "${rel}: speaks of the song: ${line}")
  endforeach()
endforeach()

# The show's data files are named in its table alone: no other C++, CMake or JavaScript source
# names one. The tests, the documents and the examples may, and so may any other kind of file
# (a shell script, a man page). The names are the table's own, read as the build reads them.
include(${ROOT}/intro/show_files.cmake)
rux_show_files(data_files)
set(name_regex "")
foreach(n ${data_files})
  string(REPLACE "." "\\." n "${n}")
  list(APPEND name_regex "${n}")
endforeach()
string(REPLACE ";" "|" name_regex "${name_regex}")
set(name_regex "(^|[^A-Za-z0-9_])(${name_regex})([^A-Za-z0-9_]|$)")
file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
set(named_sources "")
foreach(top ${tops})
  if(top MATCHES "^(\\.|tests$|docs$|examples$|node_modules$)" OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
    continue() # tests, documents, a build tree
  endif()
  if(IS_DIRECTORY ${ROOT}/${top})
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*)
    list(APPEND named_sources ${found})
  else()
    list(APPEND named_sources ${top})
  endif()
endforeach()
foreach(rel ${named_sources})
  if(rel STREQUAL "intro/SHOWFILE.H" OR
      NOT rel MATCHES "(\\.(c|cc|cpp|CPP|h|hpp|H|js|mjs|cmake|cmake\\.in)|(^|/)CMakeLists\\.txt)$")
    continue()
  endif()
  file(STRINGS ${ROOT}/${rel} named REGEX "${name_regex}")
  foreach(line ${named})
    string(REGEX MATCH "${name_regex}" hit "${line}")
    string(REGEX REPLACE "${name_regex}" "\\2" hit "${hit}")
    list(APPEND bad "${rel}: names the data file ${hit}, which the show's table (intro/SHOWFILE.H) alone names")
  endforeach()
endforeach()

# The table includes nothing: a header of plain records that any layer above may read.
file(STRINGS ${ROOT}/intro/SHOWFILE.H table_includes REGEX "^#[ \t]*include")
foreach(line ${table_includes})
  list(APPEND bad "intro/SHOWFILE.H: the table stands on nothing, but has ${line}")
endforeach()

# Link edges of our libraries: each may link only what its layer stands on.
set(allowed_rux_host "^Threads::Threads$")
set(allowed_rux_host_sdl "^(rux_host|rux_formats|SDL2::SDL2|PkgConfig::PULSE|PkgConfig::PIPEWIRE)$")
set(allowed_rux_host_web_keys "^rux_host$")
set(allowed_rux_host_web "^(rux_host|rux_host_web_keys|rux_formats)$")
set(allowed_rux_modex "^(rux_host|rux_formats)$")
set(allowed_rux_dos "^rux_host$")
set(allowed_rux_sound "^(rux_host|rux_music|PkgConfig::OPENMPT|rux_host_web)$")
set(allowed_newtools "^(rux_modex|rux_dos)$")
set(allowed_rux_music "^(rux_formats)$")
set(allowed_rux_formats "^$")
set(allowed_rux_png "^(rux_formats|PkgConfig::PNG)$")
set(allowed_rux_frames "^(rux_modex|rux_png)$")
set(allowed_ruxintro_core "^(ruxintro_files|newtools|rux_music|rux_modex|rux_dos|rux_sound)$")
set(allowed_ruxintro_files "^$")
# The data generators take from the intro its table alone.
set(allowed_rux_picture_painter "^(rux_formats|ruxintro_files|nlohmann_json::nlohmann_json)$")
set(allowed_rux_mkpictures "^rux_picture_painter$")
set(allowed_rux_score "^rux_music$")
set(allowed_rux_mkscore "^(rux_score|ruxintro_files)$")
set(allowed_rux_mkicons "^(rux_formats|rux_png|ruxintro_files)$")
file(STRINGS ${EDGES} edges)
foreach(line ${edges})
  string(FIND "${line}" ":" colon)
  string(SUBSTRING "${line}" 0 ${colon} target)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${line}" ${colon} -1 deps)
  separate_arguments(deps)
  foreach(dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(DEFINED allowed_${target})
      if(NOT dep MATCHES "${allowed_${target}}")
        list(APPEND bad "${target} links ${dep}")
      endif()
    elseif(dep MATCHES "^(SDL2::SDL2|PkgConfig::OPENMPT|PkgConfig::PULSE|PkgConfig::PIPEWIRE)$" AND target MATCHES "^rux_|^newtools")
      list(APPEND bad "${target} links ${dep}, which belongs to a platform backend")
    endif()
  endforeach()
endforeach()

if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "layering broken:\n${bad}")
endif()
message(STATUS "layering holds")
