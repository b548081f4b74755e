# The settings pages over the Linux classes on a desktop of their own (the Linux integrations' DesktopSession),
# with the fake notification server of Linux/Linux.cmake.
add_executable(DrevanSettingsDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/AlertsDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanSettingsDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanSettingsDesktopTests PRIVATE DrevanAppViews Qt6::DBus Qt6::Test GTest::gtest)
target_compile_definitions(DrevanSettingsDesktopTests PRIVATE
  FAKE_NOTIFICATION_SERVER="$<TARGET_FILE:FakeNotificationServer>")
add_dependencies(DrevanSettingsDesktopTests FakeNotificationServer)
gtest_discover_tests(DrevanSettingsDesktopTests DISCOVERY_TIMEOUT 60)
