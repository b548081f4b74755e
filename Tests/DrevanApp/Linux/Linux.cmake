# The Linux integrations, each test process on a desktop of its own (DesktopSession: temporary HOME and
# XDG folders, private session and system buses, an Xvfb display), with the fakes the tests talk to.
# Fakes of the desktop's services, small programs the tests start on their private buses.
add_executable(FakeNotificationServer ${CMAKE_CURRENT_LIST_DIR}/Fakes/FakeNotificationServer.cpp)
target_link_libraries(FakeNotificationServer PRIVATE Qt6::DBus)
add_executable(FakeLogind ${CMAKE_CURRENT_LIST_DIR}/Fakes/FakeLogind.cpp)
target_link_libraries(FakeLogind PRIVATE Qt6::DBus)

add_executable(DrevanLinuxDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/CanberraSoundPlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBusNotifierTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSessionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxSystemEventsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11GlobalShortcutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11PanelStrutsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11WindowFramesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XdgEntriesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XSettingsWatcherTest.cpp
)
target_include_directories(DrevanLinuxDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanLinuxDesktopTests PRIVATE DrevanAppViews DrevanPlatform PkgConfig::XCB Qt6::Widgets Qt6::Test
  GTest::gtest)
target_compile_definitions(DrevanLinuxDesktopTests PRIVATE
  TARNWICK_SOUND_FOLDER="${TARNWICK_SOUND_FOLDER}"
  FAKE_NOTIFICATION_SERVER="$<TARGET_FILE:FakeNotificationServer>"
  FAKE_LOGIND="$<TARGET_FILE:FakeLogind>")
add_dependencies(DrevanLinuxDesktopTests FakeNotificationServer FakeLogind)
gtest_discover_tests(DrevanLinuxDesktopTests DISCOVERY_TIMEOUT 60)

# What the app takes for granted of Qt's own AT-SPI bridge, in a process that is itself the Qt app on the
# test's display with its bridge on, and a real accessibility bus (AccessibilityBus.h).
add_executable(DrevanAtSpiBridgeTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibilityBus.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtAtSpiBridgeTest.cpp
)
target_include_directories(DrevanAtSpiBridgeTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAtSpiBridgeTests PRIVATE DrevanPlatform Qt6::Widgets Qt6::DBus Qt6::Test GTest::gtest)
target_compile_definitions(DrevanAtSpiBridgeTests PRIVATE DESKTOP_ACCESSIBILITY)
gtest_discover_tests(DrevanAtSpiBridgeTests DISCOVERY_TIMEOUT 60)

# The built app itself on the test's desktop (its composition root wires the Linux classes in).
if(TARGET DrevanApp)
  add_executable(DrevanAppIntegrationTests
    ${CMAKE_CURRENT_LIST_DIR}/AppIntegrationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceTest.cpp
  )
  target_include_directories(DrevanAppIntegrationTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_link_libraries(DrevanAppIntegrationTests PRIVATE DrevanCore Qt6::Widgets Qt6::DBus GTest::gtest)
  target_compile_definitions(DrevanAppIntegrationTests PRIVATE
    DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
    FAKE_NOTIFICATION_SERVER="$<TARGET_FILE:FakeNotificationServer>")
  add_dependencies(DrevanAppIntegrationTests DrevanApp FakeNotificationServer)
  gtest_discover_tests(DrevanAppIntegrationTests DISCOVERY_TIMEOUT 60)
endif()

# The built app with the desktop's real notification server (xfce4-notifyd) in place of the fake, in a
# process of its own so that the fake and the real server never share a bus.
if(TARGET DrevanApp)
  add_executable(DrevanAppNotifydTests
    ${CMAKE_CURRENT_LIST_DIR}/BusMonitor.h
    ${CMAKE_CURRENT_LIST_DIR}/RealNotificationServerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopTestMain.cpp
  )
  target_include_directories(DrevanAppNotifydTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_link_libraries(DrevanAppNotifydTests PRIVATE DrevanCore Qt6::Widgets Qt6::DBus GTest::gtest)
  # Debian installs the server and its settings daemon as private programs under the multiarch folder.
  target_compile_definitions(DrevanAppNotifydTests PRIVATE
    DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
    XFCE4_NOTIFYD="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/xfce4/notifyd/xfce4-notifyd"
    XFCONFD="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/xfce4/xfconf/xfconfd")
  add_dependencies(DrevanAppNotifydTests DrevanApp)
  gtest_discover_tests(DrevanAppNotifydTests DISCOVERY_TIMEOUT 60)
endif()
