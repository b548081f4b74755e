#pragma once

#include "DrevanApp/Platform/MainDestination.h"

#include <optional>

namespace drevan {

// The only way the app opens its windows.
class WindowCoordinator {
public:
    virtual ~WindowCoordinator() = default;

    // Shows the main window, on `destination` when one is given, else on the page last shown.
    virtual void showMain(std::optional<MainDestination> destination) = 0;
    // Shows the first-run window.
    virtual void showOnboarding() = 0;
    // Closes the first-run window when it is open.
    virtual void closeOnboarding() = 0;
};

} // namespace drevan
