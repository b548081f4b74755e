#include "DesktopSession.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace drevan::testing {

namespace {

void writeBusConfig(const std::string& path, const std::string& type, const std::string& socket,
                    const std::string& services) {
    std::ofstream out(path);
    out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>"
        << type << "</type>\n  <listen>unix:path=" << socket << "</listen>\n  <auth>EXTERNAL</auth>\n";
    if (!services.empty())
        out << "  <servicedir>" << services << "</servicedir>\n";
    out << "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
           "  </policy>\n</busconfig>\n";
}

std::unique_ptr<ChildProcess> startBus(const std::string& config, std::string& address) {
    auto bus = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    address = bus->readLine();
    if (address.empty())
        throw std::runtime_error("dbus-daemon did not start");
    return bus;
}

DesktopSession* currentSession = nullptr;

} // namespace

DesktopSession* DesktopSession::current() {
    return currentSession;
}

DesktopSession::DesktopSession() : root_(folder_.path().string()) {
    currentSession = this;
    for (const char* sub : {"home", "config", "data", "cache", "runtime", "services"})
        std::filesystem::create_directories(root_ + "/" + sub);
    ::chmod((root_ + "/runtime").c_str(), 0700);
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_CONFIG_DIRS");

    std::string address;
    writeBusConfig(root_ + "/session.conf", "session", root_ + "/session_bus", serviceFolder());
    sessionBus_ = startBus(root_ + "/session.conf", address);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    writeBusConfig(root_ + "/system.conf", "system", root_ + "/system_bus", "");
    systemBus_ = startBus(root_ + "/system.conf", address);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);

    display_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    const std::string display = display_->readLine();
    if (display.empty())
        throw std::runtime_error("Xvfb did not start");
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
}

DesktopSession::~DesktopSession() {
    currentSession = nullptr;
}

} // namespace drevan::testing
