# The configure-time check of the https cache options, over a table of values. Each value is checked by a
# child cmake, since a refused value stops the process it runs in.
#   cmake -DMODULE=<HttpsOption.cmake> -P HttpsOptionTest.cmake
if(DEFINED PROBE_VALUE)
  include(${MODULE})
  set(TARNWICK_PROBE "${PROBE_VALUE}")
  tarnwick_require_https_address(TARNWICK_PROBE)
  return()
endif()

set(accepted
  ""
  "https://feedback.tarnwick.dev"
  "https://feedback.tarnwick.dev/"
  "https://127.0.0.1:8443/feedback?from=app#top")
set(refused
  "http://feedback.tarnwick.dev"
  "HTTPS://feedback.tarnwick.dev"
  "https://"
  "https://user@feedback.tarnwick.dev/"
  "https://feedback.tarnwick.dev/a b"
  "https://feedback.tarnwick.dev/\"quote"
  "https://feedback.tarnwick.dev/back\\\\slash"
  "javascript:alert(1)"
  "file:///etc/passwd"
  " https://feedback.tarnwick.dev")

set(failures "")
foreach(value IN LISTS accepted)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMODULE=${MODULE}" "-DPROBE_VALUE=${value}" -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    list(APPEND failures "refused \"${value}\"")
  endif()
endforeach()
foreach(value IN LISTS refused)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMODULE=${MODULE}" "-DPROBE_VALUE=${value}" -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    list(APPEND failures "accepted \"${value}\"")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "https option check: ${failures}")
endif()
