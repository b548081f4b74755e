# tarnwick_require_https_address(<variable>): stops the configure step unless the cache option is empty or
# an https address: a host name or IPv4 address, an optional port and path, no user name, no spaces, quotes
# or backslashes (the value is compiled into a C++ string literal).
function(tarnwick_require_https_address variable)
  set(value "${${variable}}")
  if(value STREQUAL "")
    return()
  endif()
  if(NOT value MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[^\"\\\\ \t\r\n]*)?$")
    message(FATAL_ERROR "${variable} must be an https address, not \"${value}\"")
  endif()
endfunction()
