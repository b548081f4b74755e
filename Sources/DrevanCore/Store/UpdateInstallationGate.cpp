/*
 * Takes a non-blocking advisory flock on a file beside the database, exclusive or shared, and
 * keeps the descriptor until the destructor unlocks and closes it. An in-memory database opens no
 * file, so its gate can never conflict.
 */
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include "DrevanCore/Model/DrevanError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace drevan {

UpdateInstallationGate::UpdateInstallationGate(const std::string& databasePath, bool installing) {
    if (databasePath == ":memory:")
        return;
    const std::string lockPath = databasePath + ".update-lock";
    // Close-on-exec: the relaunch after an update must not inherit the lock.
    int fd = -1;
    // The open is retried only when a signal interrupts it. O_NOFOLLOW makes a symbolic link at
    // the lock path fail the open.
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw DrevanError::database("Could not open the update safety lock.");
    int rc = 0;
    do {
        rc = ::flock(fd, (installing ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // A conflicting holder makes LOCK_NB fail at once. The descriptor is closed here because a
    // throwing constructor never reaches the destructor.
    if (rc != 0) {
        ::close(fd);
        throw DrevanError::invalidTransition(
            "An update is in progress. Finish or cancel it before starting a session.");
    }
    descriptor_ = fd;
}

UpdateInstallationGate::~UpdateInstallationGate() {
    if (descriptor_ >= 0) {
        ::flock(descriptor_, LOCK_UN);
        ::close(descriptor_);
    }
}

} // namespace drevan
