#pragma once
#include <string>

namespace vex {

enum class InstallOutcome {
    Started,          // the system installer is showing the package
    NeedsPermission,  // the player must first allow this application to install packages
    Failed,           // the platform could not start the installer
    Unsupported,      // this platform installs no packages (desktop, browser)
};

// The application's installer helper (on Android the class updates.UpdateInstaller, reached
// through the engine's Android bridge). Each call may fail; the updater keeps its defaults then.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // The installed version code.
    virtual bool Version(int& versionCode) = 0;
    // A writable folder for the package that the installer can read; false: use the cache.
    virtual bool Directory(std::string& directory) = 0;
    // Starts the system installer for the package at packagePath.
    virtual InstallOutcome Install(const std::string& packagePath) = 0;
};

}  // namespace vex
