# Writes a man page from a program's own --help text, so the two never disagree.
#   cmake -DPROGRAM=path -DNAME=tessaro -DSECTION=6 -DSUMMARY="..." -DDESCRIPTION_FILE=f
#         -DEXTRA_FILE=f -DVERSION=1.0.0 -DOUT=tessaro.6 -P manpage.cmake
# Every help line "  --flag ARG   text" becomes a tagged paragraph; an indented line below
# one continues its text. The usage line becomes the synopsis. DESCRIPTION_FILE and
# EXTRA_FILE hold roff text for the description and the closing sections.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc
                ENCODING UTF-8)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()

function(roff_escape in out)
  string(REPLACE "\\" "\\e" t "${in}")
  string(REPLACE "-" "\\-" t "${t}")
  if(t MATCHES "^[.']")
    set(t "\\&${t}")
  endif()
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

# A list splits at semicolons: hold the text's own ones aside while the lines are split.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(options "")
set(open FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^usage: *(.*)$")
    roff_escape("${CMAKE_MATCH_1}" s)
    string(REGEX REPLACE "^([^ ]+)" "\\\\fB\\1\\\\fR" s "${s}")
    set(synopsis "${s}")
  elseif(line MATCHES "^  +(-[^ ]+( [^ ]+)*)  +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" tag)
    roff_escape("${CMAKE_MATCH_3}" text)
    string(REGEX REPLACE "^(\\\\-[^ ]+)" "\\\\fB\\1\\\\fR" tag "${tag}")
    string(APPEND options ".TP\n${tag}\n${text}\n")
    set(open TRUE)
  elseif(open AND line MATCHES "^    +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" text)
    string(APPEND options "${text}\n")
  elseif(line MATCHES "^ *$")
    set(open FALSE)
  endif()
endforeach()

string(REPLACE "@SEMICOLON@" ";" synopsis "${synopsis}")
string(REPLACE "@SEMICOLON@" ";" options "${options}")
file(READ "${DESCRIPTION_FILE}" description)
set(extra "")
if(EXTRA_FILE)
  file(READ "${EXTRA_FILE}" extra)
endif()
string(TOUPPER "${NAME}" upper)
roff_escape("${SUMMARY}" summary)
file(WRITE "${OUT}" ".TH ${upper} ${SECTION} \"\" \"${NAME} ${VERSION}\"\n"
  ".SH NAME\n${NAME} \\- ${summary}\n"
  ".SH SYNOPSIS\n${synopsis}\n"
  ".SH DESCRIPTION\n${description}"
  ".SH OPTIONS\n${options}"
  "${extra}")
