# Run as cmake -P: writes OUTPUT, the copyright file of a Debian package in the machine-readable
# format (copyright-format 1.0), from LICENSE and, with PROGRAMS ON, from the notices in
# THIRD-PARTY.md of the code compiled into the programs. Given: SOURCE (the source tree),
# CONTACT (the maintainer), OUTPUT, PROGRAMS.
cmake_minimum_required(VERSION 3.25)

# `text` as the continuation lines of a field: each line after a space, an empty one as " .".
function(field_lines text out)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Our own: the first line of LICENSE is the notice, then the licence up to the paragraph
# that tells what it covers, which becomes the comment.
file(READ ${SOURCE}/LICENSE license)
string(REGEX MATCH "^Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(ours "${CMAKE_MATCH_1}")
string(FIND "${license}" "\n" first)
string(SUBSTRING "${license}" ${first} -1 license)
string(STRIP "${license}" license)
string(FIND "${license}" "This licence covers" covers)
string(SUBSTRING "${license}" ${covers} -1 comment)
string(SUBSTRING "${license}" 0 ${covers} license)
string(REGEX REPLACE "\n" " " comment "${comment}")
string(STRIP "${comment}" comment)
# The package holds THIRD-PARTY.md in its doc folder, with this file.
string(REPLACE "THIRD-PARTY.md" "THIRD-PARTY.md, beside this file" comment "${comment}")
if(PROGRAMS)
  string(APPEND comment " Of those, the code compiled into the programs is listed below; the "
    "shared libraries the programs link have the copyright files of their own packages.")
endif()
field_lines("${license}" license)

set(out "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: RUXINTRO
Upstream-Contact: ${CONTACT}

Files: *
Copyright: ${ours}
License: Zlib
Comment: ${comment}
")
set(texts "
License: Zlib
${license}
")

# The code of others compiled into the programs (THIRD-PARTY.md, "Compiled into what we
# ship"): its section's first paragraph is its notice, the rest its licence. The web site's
# libopenmpt is not in the packages; the shared libraries the programs link
# are the system's, with their own packages' copyright files.
if(PROGRAMS)
  file(READ ${SOURCE}/THIRD-PARTY.md notices)
  foreach(entry
      "CLI11|BSD-3-clause|usr/bin/ruxrender usr/bin/ruxtool"
      "JSON for Modern C++|Expat|usr/bin/ruxtool")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 heading)
    list(GET entry 1 name)
    list(GET entry 2 files)
    string(FIND "${notices}" "\n### ${heading} " at)
    if(at LESS 0)
      message(FATAL_ERROR "THIRD-PARTY.md has no section \"### ${heading}\"")
    endif()
    string(SUBSTRING "${notices}" ${at} -1 section)
    string(REGEX MATCH "^\n### ([^\n]*)\n" head "${section}")
    set(title "${CMAKE_MATCH_1}")
    string(LENGTH "${head}" skip)
    string(SUBSTRING "${section}" ${skip} -1 section)
    string(STRIP "${section}" section)
    string(FIND "${section}" "\n#" end)
    string(SUBSTRING "${section}" 0 ${end} section)
    string(FIND "${section}" "\n\n" split)
    string(SUBSTRING "${section}" 0 ${split} notice)
    math(EXPR split "${split} + 2")
    string(SUBSTRING "${section}" ${split} -1 text)
    string(REGEX REPLACE "Copyright \\(c\\) " "" notice "${notice}")
    string(REGEX REPLACE "\n" " " notice "${notice}")
    field_lines("${text}" text)
    string(APPEND out "
Files: ${files}
Copyright: ${notice}
License: ${name}
Comment: ${title}
")
    string(APPEND texts "
License: ${name}
${text}
")
  endforeach()
endif()
file(WRITE ${OUTPUT} "${out}${texts}")
