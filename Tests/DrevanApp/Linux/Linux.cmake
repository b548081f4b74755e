# The Linux integrations, each test process on a desktop of its own (DesktopSession: temporary HOME and
# XDG folders, private session and system buses, an Xvfb display), with the fakes the tests talk to.
# Fakes of the desktop's services, small programs the tests start on their private buses.
add_executable(FakeNotificationServer ${CMAKE_CURRENT_LIST_DIR}/Fakes/FakeNotificationServer.cpp)
target_link_libraries(FakeNotificationServer PRIVATE Qt6::DBus)

add_executable(DrevanLinuxDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/CanberraSoundPlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBusNotifierTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XdgEntriesTest.cpp
)
target_include_directories(DrevanLinuxDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
target_link_libraries(DrevanLinuxDesktopTests PRIVATE DrevanPlatform Qt6::Widgets Qt6::Test GTest::gtest)
target_compile_definitions(DrevanLinuxDesktopTests PRIVATE
  TARNWICK_SOUND_FOLDER="${TARNWICK_SOUND_FOLDER}"
  FAKE_NOTIFICATION_SERVER="$<TARGET_FILE:FakeNotificationServer>")
add_dependencies(DrevanLinuxDesktopTests FakeNotificationServer)
gtest_discover_tests(DrevanLinuxDesktopTests DISCOVERY_TIMEOUT 60)
