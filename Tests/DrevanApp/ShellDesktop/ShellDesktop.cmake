# The shell on a desktop of its own (the Linux integrations' DesktopSession): the settings portal, and the
# app itself with a fake tray host.
add_executable(DrevanShellDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/DesktopAppearanceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakePortal.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/GtkThemeNameDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusNotifierItemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Fakes/FakeDesktopTheme.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/XfceSettingsDaemon.h
)
target_include_directories(DrevanShellDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanShellDesktopTests PRIVATE DrevanAppViews PkgConfig::XCB Qt6::DBus Qt6::Test GTest::gtest)
gtest_discover_tests(DrevanShellDesktopTests DISCOVERY_TIMEOUT 60)

# The desktop's accessibility registry, through which the tests reach the tray panel's controls by name.
add_executable(FakeAccessibilityRegistry ${CMAKE_CURRENT_LIST_DIR}/Fakes/FakeAccessibilityRegistry.cpp)
target_link_libraries(FakeAccessibilityRegistry PRIVATE Qt6::DBus)

# The built app itself on that desktop, with a fake tray host (FakeStatusNotifierWatcher.h), driven
# through the X server.
add_executable(DrevanAppDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleActionsDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/DrevanAppDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportedInterfacesDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardFocusDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionsDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemAppearanceDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimerPanelDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/XfceSettingsDaemon.h
)
target_include_directories(DrevanAppDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppDesktopTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus Qt6::Test
  GTest::gtest)
target_compile_definitions(DrevanAppDesktopTests PRIVATE
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppDesktopTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppDesktopTests DISCOVERY_TIMEOUT 60)

# The built app in real desktop panels: Debian's xfce4-panel with its status tray and lxqt-panel with its
# status-notifier plugin, read off the screen and driven through their menus of the item.
add_executable(DrevanAppPanelTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakePortal.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/RealPanelMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealPanelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealPanelTooltipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/BusMonitor.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanAppPanelTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppPanelTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppPanelTests PRIVATE
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppPanelTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppPanelTests DISCOVERY_TIMEOUT 60)

# The built app on one X screen split into two monitors of different scales (xrandr's RandR 1.5 monitors),
# with a fake tray host and with xfce4-panel on either monitor.
add_executable(DrevanAppTwoScreensTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/TwoScreensDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanAppTwoScreensTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppTwoScreensTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppTwoScreensTests PRIVATE
  DESKTOP_SCREEN="3840x1600x24"
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppTwoScreensTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppTwoScreensTests DISCOVERY_TIMEOUT 60)

# The built app under a real window manager (xfwm4) with the real xfce4-panel, on a 1920x1080 screen.
add_executable(DrevanAppWindowManagerTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowManagerDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowManagerDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanAppWindowManagerTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppWindowManagerTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppWindowManagerTests PRIVATE
  DESKTOP_SCREEN="1920x1080x24"
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppWindowManagerTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppWindowManagerTests DISCOVERY_TIMEOUT 60)

# The built app read by a real screen reader: Debian's Orca on a real accessibility bus (at-spi-bus-launcher
# and its registry daemon), the app driven by the keyboard through the X server.
add_executable(DrevanAppScreenReaderTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/OrcaScreenReader.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenReaderDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanAppScreenReaderTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppScreenReaderTests PRIVATE DrevanCore PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppScreenReaderTests PRIVATE DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>")
add_dependencies(DrevanAppScreenReaderTests DrevanApp)
gtest_discover_tests(DrevanAppScreenReaderTests DISCOVERY_TIMEOUT 60)

# The built app under xfwm4 and the real xfce4-panel on a 1280x800 screen, scaled to 125 % and 150 %.
add_executable(DrevanAppSmallScreenTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowFrameDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/SmallScreenDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/SmallScreenDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimerPanelScrollDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowManagerDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/XfceSettingsDaemon.h
)
target_include_directories(DrevanAppSmallScreenTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppSmallScreenTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppSmallScreenTests PRIVATE
  DESKTOP_SCREEN="1280x800x24"
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppSmallScreenTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppSmallScreenTests DISCOVERY_TIMEOUT 60)

# The built app under xfwm4 and the real xfce4-panel on a 1366x768 screen at 96 dpi: the main window's
# frame, as on the small screen above (MainWindowFrameDesktopTest.cpp runs the rows of the screen it has).
add_executable(DrevanAppLaptopScreenTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowFrameDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/SmallScreenDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowManagerDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/XfceSettingsDaemon.h
)
target_include_directories(DrevanAppLaptopScreenTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppLaptopScreenTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppLaptopScreenTests PRIVATE
  DESKTOP_SCREEN="1366x768x24"
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppLaptopScreenTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppLaptopScreenTests DISCOVERY_TIMEOUT 60)

# The built app under xfwm4 and the real xfce4-panel on a 1366x768 screen, through a live change of the
# desktop's DPI (xfsettingsd's Xft/DPI) from 96 to 144 and back.
add_executable(DrevanAppScaleChangeTests
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleControls.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApp.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/RealPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/ScaleChangeDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmallScreenDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowManagerDesktop.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/XfceSettingsDaemon.h
)
target_include_directories(DrevanAppScaleChangeTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppScaleChangeTests PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest)
target_compile_definitions(DrevanAppScaleChangeTests PRIVATE
  DESKTOP_SCREEN="1366x768x24"
  DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
  FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
add_dependencies(DrevanAppScaleChangeTests DrevanApp FakeAccessibilityRegistry)
gtest_discover_tests(DrevanAppScaleChangeTests DISCOVERY_TIMEOUT 60)
