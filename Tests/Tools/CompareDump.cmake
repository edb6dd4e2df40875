# Runs morvelle-brief-dump on one brief and compares its JSON with the expected file, as parsed
# JSON (layout and key order do not matter).
#   cmake -DDUMP=<tool> -DBRIEF=<file.md> -DEXPECTED=<file.json> [-DUPDATE=ON] -P CompareDump.cmake
# With UPDATE=ON the expected file is rewritten from the tool's output instead.
foreach(var DUMP BRIEF EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompareDump: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${DUMP}" "${BRIEF}" OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "morvelle-brief-dump failed (${rc}) on ${BRIEF}:\n${errors}")
endif()

if(UPDATE)
  file(WRITE "${EXPECTED}" "${actual}")
  message(STATUS "Rewrote ${EXPECTED}")
  return()
endif()

if(NOT EXISTS "${EXPECTED}")
  message(FATAL_ERROR "No expected output ${EXPECTED}; the tool printed:\n${actual}")
endif()
file(READ "${EXPECTED}" expected)

string(JSON same ERROR_VARIABLE json_error EQUAL "${expected}" "${actual}")
if(json_error)
  message(FATAL_ERROR "Cannot compare as JSON (${json_error}).\nExpected:\n${expected}\nActual:\n${actual}")
endif()
if(NOT same)
  message(FATAL_ERROR "${BRIEF} parses differently from ${EXPECTED}.\nExpected:\n${expected}\nActual:\n${actual}\n"
                      "If the new output is right, rerun with -DUPDATE=ON.")
endif()
