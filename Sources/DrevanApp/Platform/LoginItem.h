#pragma once

namespace drevan {

// Whether the app starts when the user logs in. The desktop's record is authoritative; the stored setting
// follows it.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // Whether the app is registered to start at login now. Never throws.
    virtual bool isEnabled() const = 0;
    // Registers or unregisters the app when its state differs from `enabled`; otherwise does nothing.
    // Throws std::exception carrying the system's description when that fails.
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace drevan
