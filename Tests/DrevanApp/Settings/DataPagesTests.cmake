# The General and Data & MCP settings pages: their rules with the model's tests, their views offscreen in a
# program of their own (it drives the built DrevanMCP like a client). Included from Tests/DrevanApp/CMakeLists.txt.
target_sources(DrevanAppModelTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPresentationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MCPStatusRefreshLoopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorderPresentationTest.cpp
)

add_executable(DrevanDataPagesTests
  ${CMAKE_CURRENT_LIST_DIR}/../Support/ViewTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionNamesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsSheetsTest.cpp
  ${PROJECT_SOURCE_DIR}/Tests/DrevanMCP/ServerProcess.cpp
)
target_include_directories(DrevanDataPagesTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/Tests
  ${PROJECT_SOURCE_DIR}/Tests/DrevanMCP)
target_link_libraries(DrevanDataPagesTests PRIVATE DrevanAppViews DrevanContrast Qt6::Test GTest::gtest)
target_compile_definitions(DrevanDataPagesTests PRIVATE DREVAN_MCP_BINARY="$<TARGET_FILE:DrevanMCP>")
add_dependencies(DrevanDataPagesTests DrevanMCP)
gtest_discover_tests(DrevanDataPagesTests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0")
include(${CMAKE_CURRENT_LIST_DIR}/../SettingsDesktop/SettingsDesktop.cmake)
