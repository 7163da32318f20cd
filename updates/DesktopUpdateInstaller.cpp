#include "updates/DesktopUpdateInstaller.h"

namespace vex {

bool DesktopUpdateInstaller::Version(int& versionCode) {
    versionCode = versionCode_;
    return true;
}

// No folder of its own: the updater's cache folder is where the package lands.
bool DesktopUpdateInstaller::Directory(std::string&) { return false; }

InstallOutcome DesktopUpdateInstaller::Install(const std::string&) {
    ++installCalls_;
    return InstallOutcome::Unsupported;
}

}  // namespace vex
