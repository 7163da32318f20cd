#pragma once
#include "updates/UpdateInstaller.h"

namespace vex {

// Desktop builds download and verify a package (the touch scheme previews the whole flow) but
// install nothing: packages are Android's. The installed version is the one the build names.
class DesktopUpdateInstaller final : public UpdateInstaller {
public:
    explicit DesktopUpdateInstaller(int versionCode) : versionCode_(versionCode) {}
    bool Version(int& versionCode) override;
    bool Directory(std::string& directory) override;
    InstallOutcome Install(const std::string& packagePath) override;
    int InstallCalls() const { return installCalls_; }

private:
    int versionCode_;
    int installCalls_ = 0;
};

}  // namespace vex
