#pragma once
#include <string>

#include "engine/settings/Settings.h"

namespace vex {

inline constexpr const char* kInstallationKey = "VexAndroidInstallation";

// This installation's id (32 lower-case hex digits) from the stored settings, made and saved
// on first use by either reporter. Empty when no random id could be made: nothing is then sent
// under an id that is not unique.
std::string InstallationId(Settings& settings);

// A new random id for a record, a match or a lesson run; empty when the generator fails.
std::string NewMetricsId();

}  // namespace vex
