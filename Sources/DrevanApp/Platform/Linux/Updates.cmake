# Software updates: the engine behind the UpdateEngine interface (QtNetwork, libsodium, libarchive) and its
# build-time configuration. Included from Sources/DrevanApp/CMakeLists.txt.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
find_package(LibArchive REQUIRED GLOBAL)

# Without a feed address and a key the build updates by hand only.
set(TARNWICK_UPDATE_FEED_URL "" CACHE STRING "https address of the update feed")
set(TARNWICK_UPDATE_PUBLIC_KEY "" CACHE STRING "base64 of the 32-byte Ed25519 key that signs updates")
set(TARNWICK_BUILD_NUMBER "1" CACHE STRING "whole-number build of this program, compared with the feed")
set(TARNWICK_UPDATE_TEST_CA "" CACHE FILEPATH "PEM file of an extra certificate authority (test builds only)")
# Where the sidebar's Feedback link leads; without it the link is not shown.
set(TARNWICK_FEEDBACK_URL "" CACHE STRING "https address of the feedback page")
include(${CMAKE_CURRENT_LIST_DIR}/HttpsOption.cmake)
tarnwick_require_https_address(TARNWICK_UPDATE_FEED_URL)
tarnwick_require_https_address(TARNWICK_FEEDBACK_URL)
if(TARNWICK_UPDATE_PUBLIC_KEY AND NOT TARNWICK_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "TARNWICK_UPDATE_PUBLIC_KEY must be base64 text")
endif()
if(NOT TARNWICK_BUILD_NUMBER MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "TARNWICK_BUILD_NUMBER must be a positive whole number")
endif()
set(TARNWICK_UPDATE_TEST_CA_PEM "")
if(TARNWICK_UPDATE_TEST_CA)
  file(READ "${TARNWICK_UPDATE_TEST_CA}" TARNWICK_UPDATE_TEST_CA_PEM)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/UpdateConfiguration.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/DrevanApp/Platform/Linux/UpdateConfiguration.h @ONLY)

target_sources(DrevanPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../UpdateEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/LinuxUpdateEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxUpdateEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateArchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateArchive.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFeed.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateInstallLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateInstallLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateSetup.h
)
target_include_directories(DrevanPlatform PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(DrevanPlatform PRIVATE PkgConfig::SODIUM LibArchive::LibArchive)
