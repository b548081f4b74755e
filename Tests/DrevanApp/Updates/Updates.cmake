# Software updates: the service over a scripted engine; the feed, archive and engine over a loopback HTTPS server with a throwaway CA and key.
add_executable(DrevanUpdateTests
  ${CMAKE_CURRENT_LIST_DIR}/CoreApplicationMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxUpdateEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpsServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpsServer.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateArchiveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateControlsPresentationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateEndToEndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedUpdateEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFeedTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateSetupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTestKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTestKit.h
)
target_include_directories(DrevanUpdateTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
target_link_libraries(DrevanUpdateTests PRIVATE DrevanAppModel DrevanPlatform SQLite::SQLite3 Qt6::Network Qt6::Test GTest::gtest
  PkgConfig::SODIUM LibArchive::LibArchive)
gtest_discover_tests(DrevanUpdateTests DISCOVERY_TIMEOUT 60)

# The per-user install script over this very build tree, once its programs are built.
if(TARGET DrevanApp)
  add_test(NAME InstallUserScript
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/InstallUserScriptTest.sh ${PROJECT_SOURCE_DIR}/scripts/install-user.sh
            ${CMAKE_BINARY_DIR})
endif()

# The configure-time check of the https addresses compiled into the app (update feed, feedback page).
add_test(NAME HttpsOptionCheck
  COMMAND ${CMAKE_COMMAND} -DMODULE=${PROJECT_SOURCE_DIR}/Sources/DrevanApp/Platform/Linux/HttpsOption.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/HttpsOptionTest.cmake)

# The app as the update desktop test builds it (update settings from the test's environment), and that test:
# the real app on Xvfb with private buses, holding the install gate over a stalled download, ends on SIGTERM.
add_executable(DrevanUpdateTestApp ${CMAKE_CURRENT_LIST_DIR}/UpdateTestAppMain.cpp)
target_link_libraries(DrevanUpdateTestApp PRIVATE DrevanAppViews)
add_executable(DrevanUpdateDesktopTests
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpsServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateGateDesktopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTestKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Linux/DesktopTestMain.cpp
)
target_include_directories(DrevanUpdateDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Tests/DrevanApp)
target_link_libraries(DrevanUpdateDesktopTests PRIVATE DrevanPlatform Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest
  PkgConfig::SODIUM LibArchive::LibArchive)
target_compile_definitions(DrevanUpdateDesktopTests PRIVATE DREVAN_UPDATE_TEST_APP="$<TARGET_FILE:DrevanUpdateTestApp>")
add_dependencies(DrevanUpdateDesktopTests DrevanUpdateTestApp)
gtest_discover_tests(DrevanUpdateDesktopTests DISCOVERY_TIMEOUT 60)
