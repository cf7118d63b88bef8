# Fails when a text the window shows is missing from a translation or not finished there.
#   cmake -DLUPDATE=<lupdate> -DTS=<translations/x.ts> -DWORK=<scratch folder>
#         -DSOURCES=<folder;folder;…> -P check_translations.cmake
# lupdate reads the sources into a copy of the .ts, as a translator would update it: a text new
# in the sources arrives there unfinished, and one whose placeholders the translation lost is
# reported too. The .ts in the tree is left as it is.
foreach(var LUPDATE TS WORK SOURCES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_translations: ${var} is not set")
  endif()
endforeach()

get_filename_component(name "${TS}" NAME)
set(copy "${WORK}/${name}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${TS}" "${copy}")
execute_process(COMMAND "${LUPDATE}" -silent -locations none -no-obsolete ${SOURCES} -ts "${copy}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${out}")
endif()

file(READ "${copy}" ts)
# One list entry per message; the texts' own semicolons must not split it.
string(REPLACE ";" "<semicolon>" ts "${ts}")
string(REPLACE "</message>" "</message>;" messages "${ts}")
set(problems "")
set(count 0)
foreach(message IN LISTS messages)
  if(NOT message MATCHES "<source>(.*)</source>")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  string(REGEX REPLACE ".*<source>(.*)</source>.*" "\\1" source "${message}")
  string(REPLACE "<semicolon>" ";" source "${source}")
  if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<translation( [^>]*)?/>"
     OR message MATCHES "<translation( [^>]*)?></translation>")
    string(APPEND problems "  not translated: \"${source}\"\n")
    continue()
  endif()
  string(REGEX REPLACE ".*<translation>(.*)</translation>.*" "\\1" translation "${message}")
  string(REGEX MATCHALL "%[1-9]" wanted "${source}")
  foreach(placeholder IN LISTS wanted)
    string(FIND "${translation}" "${placeholder}" at)
    if(at EQUAL -1)
      string(APPEND problems "  \"${source}\": the translation lacks ${placeholder}\n")
    endif()
  endforeach()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "${name}: lupdate found no texts at all in ${SOURCES}")
endif()
if(problems)
  message(FATAL_ERROR "${name} is incomplete (add these to it):\n${problems}")
endif()
message(STATUS "${name}: all ${count} texts translated")
