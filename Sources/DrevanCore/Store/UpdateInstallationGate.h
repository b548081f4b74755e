#pragma once

#include <string>

namespace drevan {

// An advisory whole-file lock on "<database path>.update-lock" that keeps the explicit start of a focus run
// (shared) apart from the installation of an update (exclusive). Never waits: a conflicting holder makes the
// constructor fail at once. The lock belongs to this object's own open file description, so two gates
// conflict inside one process too. Released when the gate is destroyed, or when its process ends.
class UpdateInstallationGate final {
public:
    // Takes the lock exclusively when `installing`, else shared. For ":memory:" the gate holds nothing and
    // cannot fail. Throws DrevanError::database when the lock file cannot be opened (a symbolic link
    // included) and DrevanError::invalidTransition when the lock is held in a conflicting mode.
    UpdateInstallationGate(const std::string& databasePath, bool installing);
    ~UpdateInstallationGate();
    UpdateInstallationGate(const UpdateInstallationGate&) = delete;
    UpdateInstallationGate& operator=(const UpdateInstallationGate&) = delete;

    // True when the gate holds a lock (false only for an in-memory database).
    bool holdsLock() const noexcept { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace drevan
