#pragma once

#include "DrevanApp/Platform/Linux/UpdateSetup.h"

#include <functional>

namespace drevan {

class AppModel;

// How the app starts: what the build names for updates and, for a test build of the app, a step once the
// model exists and before the first window opens.
struct AppLaunch final {
    BuildUpdateSettings updates = BuildUpdateSettings::compiledIn();
    std::function<void(AppModel&)> started{};
};

// The app's whole life, from the single-instance check to the end of the event loop; the process's exit
// code.
int runDrevanApp(int argc, char** argv, AppLaunch launch);

} // namespace drevan
