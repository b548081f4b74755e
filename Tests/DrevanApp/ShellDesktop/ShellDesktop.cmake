# The shell on a desktop of its own (the Linux integrations' DesktopSession): the settings portal, and the
# app itself with a fake tray host.
add_executable(DrevanShellDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/DesktopAppearanceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakePortal.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanShellDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanShellDesktopTests PRIVATE DrevanAppViews Qt6::DBus Qt6::Test GTest::gtest)
gtest_discover_tests(DrevanShellDesktopTests DISCOVERY_TIMEOUT 60)

# The built app itself on that desktop, with a fake tray host (FakeStatusNotifierWatcher.h).
add_executable(DrevanAppDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/DrevanAppDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusNotifierWatcher.h
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanAppDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanAppDesktopTests PRIVATE DrevanCore Qt6::Widgets Qt6::DBus Qt6::Test GTest::gtest)
target_compile_definitions(DrevanAppDesktopTests PRIVATE DREVAN_APP_BINARY="$<TARGET_FILE:DrevanApp>")
add_dependencies(DrevanAppDesktopTests DrevanApp)
gtest_discover_tests(DrevanAppDesktopTests DISCOVERY_TIMEOUT 60)
