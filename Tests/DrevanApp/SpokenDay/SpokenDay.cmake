# The rules a spoken day's transcript is held to (SpokenDayRules.h), over the transcript as text
# (SpokenTranscript.h), and where Orca's lines have read the focus (SpokenFocus.h): a library of Qt Core
# alone, which the desktop walk that records a day (ShellDesktop/SpokenDayDesktopTest.cpp) and the tests that
# listen to Orca link, and its tests on a few lines of transcript, or of Orca's, each.
add_library(DrevanSpokenDayRules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SpokenDayRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenDayRules.h
  ${CMAKE_CURRENT_LIST_DIR}/SpokenFocus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenFocus.h
  ${CMAKE_CURRENT_LIST_DIR}/SpokenTranscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenTranscript.h)
target_include_directories(DrevanSpokenDayRules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(DrevanSpokenDayRules PUBLIC Qt6::Core)

add_executable(DrevanSpokenDayRulesTests
  ${CMAKE_CURRENT_LIST_DIR}/SpokenDayRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenFocusTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenTranscriptTest.cpp)
target_link_libraries(DrevanSpokenDayRulesTests PRIVATE DrevanSpokenDayRules GTest::gtest GTest::gtest_main)
gtest_discover_tests(DrevanSpokenDayRulesTests DISCOVERY_TIMEOUT 60)
