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

# A program of tests of the built app on a desktop of its own (DesktopSession), started by each test: the
# given sources (relative to this folder), on a screen of SCREEN (WxHxD) where one is given, with the fake
# accessibility registry at hand for the tests that reach controls through it. A COST puts a long test ahead
# of the others where CTest has no times of an earlier run, as on a fresh clone, so that it does not start
# last and hold the run up alone; a TIMEOUT (seconds) gives a test that is long by nature more than the
# test command's default before CTest takes it for hung.
function(drevan_app_desktop_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCREEN;COST;TIMEOUT" "SOURCES;LIBRARIES")
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/)
  add_executable(${name} ${arg_SOURCES}
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Linux/DesktopSession.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Linux/DesktopTestMain.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
  target_link_libraries(${name} PRIVATE DrevanCore DrevanContrast PkgConfig::XCB Qt6::Widgets Qt6::DBus GTest::gtest
    ${arg_LIBRARIES})
  if(arg_SCREEN)
    target_compile_definitions(${name} PRIVATE DESKTOP_SCREEN="${arg_SCREEN}")
  endif()
  target_compile_definitions(${name} PRIVATE
    DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>"
    FAKE_ACCESSIBILITY_REGISTRY="$<TARGET_FILE:FakeAccessibilityRegistry>")
  add_dependencies(${name} DrevanApp FakeAccessibilityRegistry)
  set(properties)
  if(arg_COST)
    list(APPEND properties COST ${arg_COST})
  endif()
  if(arg_TIMEOUT)
    list(APPEND properties TIMEOUT ${arg_TIMEOUT})
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The built app itself on that desktop, with a fake tray host (FakeStatusNotifierWatcher.h), driven
# through the X server.
drevan_app_desktop_tests(DrevanAppDesktopTests
  LIBRARIES Qt6::Test
  SOURCES
    AccessibleActionsDesktopTest.cpp
    AccessibleControls.h
    DesktopApp.h
    DrevanAppDesktopTest.cpp
    ExportedInterfacesDesktopTest.cpp
    FakeStatusNotifierWatcher.h
    KeyboardFocusDesktopTest.cpp
    SessionsDesktopTest.cpp
    SystemAppearanceDesktopTest.cpp
    TimerPanelDesktopTest.cpp
    ../Linux/XfceSettingsDaemon.h)

# The built app in real desktop panels: Debian's xfce4-panel with its status tray and lxqt-panel with its
# status-notifier plugin, read off the screen and driven through their menus of the item.
drevan_app_desktop_tests(DrevanAppPanelTests
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakePortal.h
    FakeStatusNotifierWatcher.h
    RealPanel.h
    RealPanelMenuTest.cpp
    RealPanelTest.cpp
    RealPanelTooltipTest.cpp
    ../Linux/BusMonitor.h)

# The built app on one X screen split into two monitors of different scales (xrandr's RandR 1.5 monitors),
# with a fake tray host and with xfce4-panel on either monitor.
drevan_app_desktop_tests(DrevanAppTwoScreensTests
  SCREEN 3840x1600x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    RealPanel.h
    TwoScreensDesktopTest.cpp)

# The built app under a real window manager (xfwm4) with the real xfce4-panel, on a 1920x1080 screen.
drevan_app_desktop_tests(DrevanAppWindowManagerTests
  SCREEN 1920x1080x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    RealPanel.h
    WindowManagerDesktop.h
    WindowManagerDesktopTest.cpp)

# The built app read by a real screen reader: Debian's Orca on a real accessibility bus (at-spi-bus-launcher
# and its registry daemon), the app driven by the keyboard through the X server.
drevan_app_desktop_tests(DrevanAppScreenReaderTests
  SOURCES
    AccessibleControls.h
    ClearHistoryHeardDesktopTest.cpp
    DateFilterHeardDesktopTest.cpp
    DesktopApp.h
    EditorFieldsScreenReaderDesktopTest.cpp
    RefusalsHeardDesktopTest.cpp
    FakeStatusNotifierWatcher.h
    GoalRowsHeardDesktopTest.cpp
    GroupsAndUnitsHeardDesktopTest.cpp
    HistoryReadHeardDesktopTest.cpp
    InsightsFiltersHeardDesktopTest.cpp
    LaunchHeardDesktopTest.cpp
    LongHistoryHeardDesktopTest.cpp
    OrcaScreenReader.h
    PageSwitchHeardDesktopTest.cpp
    PanelOpeningHeardDesktopTest.cpp
    RegionsHeardDesktopTest.cpp
    ScreenReaderDesktop.h
    ScreenReaderDesktopTest.cpp
    SessionsHeardDesktopTest.cpp
    SheetTitleHeardDesktopTest.cpp
    TabListScreenReaderDesktopTest.cpp
    TimerChangesHeardDesktopTest.cpp)
# Orca's lines are read by the same rules as the spoken day's walk reads them (../SpokenDay/SpokenFocus.h).
target_link_libraries(DrevanAppScreenReaderTests PRIVATE DrevanSpokenDayRules)
# Preloaded into the app by the test that holds the history's read open (HistoryReadGate.cpp).
add_library(HistoryReadGate MODULE ${CMAKE_CURRENT_LIST_DIR}/HistoryReadGate.cpp)
target_link_libraries(HistoryReadGate PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(DrevanAppScreenReaderTests PRIVATE
  HISTORY_READ_GATE_LIBRARY="$<TARGET_FILE:HistoryReadGate>")
add_dependencies(DrevanAppScreenReaderTests HistoryReadGate)

# The built app on a real accessibility bus with no screen reader, its whole tree walked over and over by a
# second client (AccessibleTreeWalker.py, on Debian's pyatspi) while the mouse goes through its pages for a
# minute.
drevan_app_desktop_tests(DrevanAppTreeWalkerTests
  COST 5000
  TIMEOUT 600
  SOURCES
    AccessibleControls.h
    AccessibleTreeWalker.py
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    TreeWalkerDesktopTest.cpp)
target_compile_definitions(DrevanAppTreeWalkerTests PRIVATE
  ACCESSIBLE_TREE_WALKER="${CMAKE_CURRENT_LIST_DIR}/AccessibleTreeWalker.py")

# The built app under xfwm4 and the real xfce4-panel on a 1280x800 screen, scaled to 125 %, 150 % and 175 %.
drevan_app_desktop_tests(DrevanAppSmallScreenTests
  SCREEN 1280x800x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    HistoryPagesScaleDesktopTest.cpp
    MainWindowFrameDesktopTest.cpp
    OpeningViewsScaleDesktopTest.cpp
    RealPanel.h
    SmallScreenDesktop.h
    SmallScreenDesktopTest.cpp
    TimerPanelScrollDesktopTest.cpp
    WindowManagerDesktop.h
    ../Linux/XfceSettingsDaemon.h)

# The built app under xfwm4 and the real xfce4-panel on a 1366x768 screen at 96 dpi: the main window's
# frame and the timer panel, as on the small screen above (each file runs the rows of the screen it has).
drevan_app_desktop_tests(DrevanAppLaptopScreenTests
  SCREEN 1366x768x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    MainWindowFrameDesktopTest.cpp
    RealPanel.h
    SmallScreenDesktop.h
    TimerPanelScrollDesktopTest.cpp
    WindowManagerDesktop.h
    ../Linux/XfceSettingsDaemon.h)

# The built app under xfwm4 and the real xfce4-panel on a 1920x1080 screen at 200 % (the desktop's Xft/DPI
# at 192): the timer panel, the history pages, the first run and the Focus page, as on the small screen above.
drevan_app_desktop_tests(DrevanAppLargeScaleTests
  SCREEN 1920x1080x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    HistoryPagesScaleDesktopTest.cpp
    OpeningViewsScaleDesktopTest.cpp
    RealPanel.h
    SmallScreenDesktop.h
    TimerPanelScrollDesktopTest.cpp
    WindowManagerDesktop.h
    ../Linux/XfceSettingsDaemon.h)

# The built app under xfwm4 and the real xfce4-panel on a 1366x768 screen, through a live change of the
# desktop's DPI (xfsettingsd's Xft/DPI) from 96 to 144 and back.
drevan_app_desktop_tests(DrevanAppScaleChangeTests
  SCREEN 1366x768x24
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    RealPanel.h
    ScaleChangeDesktopTest.cpp
    SmallScreenDesktop.h
    WindowManagerDesktop.h
    ../Linux/XfceSettingsDaemon.h)

# A whole day with the built app by keyboard alone, heard through Orca as in the screen-reader tests: the
# transcript of what was pressed, changed and said is kept in Testing/spoken-day.txt of the build and held to
# the rules of ../SpokenDay/. It takes about a minute and a half, the longest test of all; on a machine
# loaded with other tests and more, up to six minutes, which the test command's five would cut short.
drevan_app_desktop_tests(DrevanAppSpokenDayTests
  COST 10000
  TIMEOUT 1200
  LIBRARIES DrevanAppModel DrevanSpokenDayRules
  SOURCES
    AccessibleControls.h
    DesktopApp.h
    FakeStatusNotifierWatcher.h
    OrcaScreenReader.h
    SpokenDayDesktopTest.cpp
    SpokenDayWalk.h)
target_compile_definitions(DrevanAppSpokenDayTests PRIVATE
  SPOKEN_DAY_TRANSCRIPT="${CMAKE_BINARY_DIR}/Testing/spoken-day.txt")
