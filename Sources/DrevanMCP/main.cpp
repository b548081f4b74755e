#include "DrevanCore/Presence/MCPPresence.h"
#include "DrevanCore/Presence/MCPPresenceReporter.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/System/ProcessSignals.h"
#include "DrevanMCP/CoreDataSource.h"
#include "DrevanMCP/Diagnostics.h"
#include "DrevanMCP/MCPServer.h"
#include "DrevanMCP/ToolCalls.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A client may start the server with a standard descriptor closed. Filling the gaps with /dev/null before
// anything else is opened keeps the database or a presence file from becoming descriptor 1 and receiving
// replies.
void occupyStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) // cannot happen while fd is the lowest free descriptor
                ::close(opened);
        }
    }
}

} // namespace

int main(int argc, char** /*argv*/) {
    occupyStandardDescriptors();
    // A reader that has gone or a file-size limit turns a write into an error the server reports, not
    // into its end.
    drevan::ignoreFailedWriteSignals();
    if (argc > 1) {
        drevan::diagnostic("usage: DrevanMCP");
        return 64;
    }

    std::string databasePath;
    std::unique_ptr<drevan::SQLiteStore> store;
    try {
        databasePath = drevan::SQLiteStore::defaultDatabasePath();
        store = std::make_unique<drevan::SQLiteStore>(databasePath, drevan::SQLiteAccessMode::readWrite);
    } catch (const std::exception& error) {
        drevan::diagnostic("could not open tarnwick's local data store: " + drevan::errorDescription(error));
        return 1;
    }

    drevan::MCPPresenceReporter presence(drevan::MCPPresence::directoryBeside(databasePath));
    {
        drevan::MCPServer server(
            std::make_unique<drevan::ToolCalls>(std::make_unique<drevan::CoreDataSource>(*store)),
            drevan::systemNow, &presence);
        server.run(STDIN_FILENO, STDOUT_FILENO);
    }
    return 0;
}
