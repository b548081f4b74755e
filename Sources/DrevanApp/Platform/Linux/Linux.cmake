# The desktop integrations of the Linux platform layer: notifications, launcher and autostart entries,
# sounds, the global shortcut and system events. Included from Sources/DrevanApp/CMakeLists.txt.
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-keysyms xcb-xkb)

target_sources(DrevanPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtAtSpiBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanberraSoundPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBusNotifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEntryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkThemeName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxSystemEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogindManagerProxy.h
  ${CMAKE_CURRENT_LIST_DIR}/PortalSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortalSettingsProxy.h
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusNotifierAdaptors.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusNotifierItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11GlobalShortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11PanelStruts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11WindowFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XdgLauncherEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XdgLoginItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XSettingsWatcher.cpp
)
target_link_libraries(DrevanPlatform PRIVATE PkgConfig::CANBERRA PkgConfig::XCB)

# The classes that need widgets: the desktop's appearance (it sets the style) and the desktop services
# (clipboard, file dialog).
target_sources(DrevanAppViews PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopAppearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxDesktop.cpp
)

# The app's own sounds, computed at build time into share/tarnwick/sounds of the build tree (beside bin/)
# and installed to the same place.
add_executable(tarnwick-sound-synthesiser ${CMAKE_CURRENT_LIST_DIR}/SoundSynthesiser.cpp)
set(TARNWICK_SOUND_FOLDER ${CMAKE_BINARY_DIR}/share/tarnwick/sounds CACHE INTERNAL "The build tree's sound folder")
set(tarnwick_sounds
  ${TARNWICK_SOUND_FOLDER}/Glass.wav
  ${TARNWICK_SOUND_FOLDER}/Ping.wav
  ${TARNWICK_SOUND_FOLDER}/Pop.wav
  ${TARNWICK_SOUND_FOLDER}/Purr.wav)
add_custom_command(
  OUTPUT ${tarnwick_sounds}
  COMMAND tarnwick-sound-synthesiser ${TARNWICK_SOUND_FOLDER}
  DEPENDS tarnwick-sound-synthesiser
  COMMENT "Synthesising tarnwick's sounds")
add_custom_target(TarnwickSounds ALL DEPENDS ${tarnwick_sounds})
add_dependencies(DrevanPlatform TarnwickSounds)
install(FILES ${tarnwick_sounds} DESTINATION share/tarnwick/sounds)
