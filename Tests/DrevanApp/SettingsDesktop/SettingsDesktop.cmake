# The settings pages on their own desktop (Linux/DesktopSession): the file manager's reveal over D-Bus, the
# recorded start/stop shortcut fired by another X client, the copied configuration read by another X client.
add_executable(FakeFileManager ${CMAKE_CURRENT_LIST_DIR}/FakeFileManager.cpp)
target_link_libraries(FakeFileManager PRIVATE Qt6::DBus)
add_executable(ClipboardReader ${CMAKE_CURRENT_LIST_DIR}/ClipboardReader.cpp)
target_link_libraries(ClipboardReader PRIVATE Qt6::Gui)

add_executable(DrevanDataPagesDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/RevealTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsDesktopMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPagesDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
)
target_include_directories(DrevanDataPagesDesktopTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/Tests)
target_link_libraries(DrevanDataPagesDesktopTests PRIVATE DrevanAppViews DrevanPlatform Qt6::Widgets Qt6::Test
  GTest::gtest)
target_compile_definitions(DrevanDataPagesDesktopTests PRIVATE
  FAKE_FILE_MANAGER="$<TARGET_FILE:FakeFileManager>"
  CLIPBOARD_READER="$<TARGET_FILE:ClipboardReader>")
add_dependencies(DrevanDataPagesDesktopTests FakeFileManager ClipboardReader)
gtest_discover_tests(DrevanDataPagesDesktopTests DISCOVERY_TIMEOUT 60)
