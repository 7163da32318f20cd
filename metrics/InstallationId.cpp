/*
 * Keeps one id per installation in the settings: a well-formed stored id is returned as it is,
 * anything else is replaced by a new random one.
 */
#include "metrics/InstallationId.h"

#include <algorithm>

#include "engine/crypto/RandomId.h"

namespace vex {

namespace {

bool LowerHexId(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string NewMetricsId() { return RandomId(); }

std::string InstallationId(Settings& settings) {
    std::string id = settings.GetString(kInstallationKey);
    if (LowerHexId(id)) return id;
    id = NewMetricsId();
    // Nothing is stored here, so the next call tries again.
    if (id.empty()) return id;
    settings.SetString(kInstallationKey, id);
    settings.Save();
    return id;
}

}  // namespace vex
