#pragma once
#include <string>

#include "metrics/MetricsRecord.h"

namespace vex {

// What the analytics endpoint stores, checked field by field. A record that passes is
// normalised (ids in lower case); one that fails says which field and why, for the 400 body.
//
//   event     one of "app_open", "local_start", "local_end", "tutorial_start", "tutorial_complete"
//   id, visitor   32 hexadecimal digits
//   version   1 to 64 printable ASCII characters
//   match     32 hexadecimal digits (every event but "app_open")
//   mode      1 to 32 of a-z, 0-9, '_', '-' (every event but "app_open")
//   result    "local_end": "win", "loss" or "abandoned"; empty otherwise
//   seconds   a number from 0 to 604800 (a week)
//   lesson    0 to 63
bool CheckAnalyticsRecord(MetricsRecord& record, std::string& why);

bool IsHexId(const std::string& text);

}  // namespace vex
