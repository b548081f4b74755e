# The General and Data & MCP settings pages with their rows and sheets: pure rules in DrevanAppModel, views
# in DrevanAppViews. Included from Sources/DrevanApp/CMakeLists.txt.
target_sources(DrevanAppModel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPresentation.h
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPresentation.h
  ${CMAKE_CURRENT_LIST_DIR}/MCPStatusRefreshLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MCPStatusRefreshLoop.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsSheetPresentation.h
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorderPresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorderPresentation.h
)
target_sources(DrevanAppViews PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClearHistorySheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClearHistorySheet.h
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataSettingsPage.h
  ${CMAKE_CURRENT_LIST_DIR}/DestructiveButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DestructiveButton.h
  ${CMAKE_CURRENT_LIST_DIR}/FileLocationRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileLocationRow.h
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPage.h
  ${CMAKE_CURRENT_LIST_DIR}/MCPSetupSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MCPSetupSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorder.h
)
