#pragma once

namespace drevan {

// The app's entry in the desktop's application search.
class LauncherEntry {
public:
    virtual ~LauncherEntry() = default;

    // Registers the entry, replacing an earlier one; a failure is logged by the implementation and
    // otherwise ignored. Never throws.
    virtual void registerApplication() = 0;
};

} // namespace drevan
