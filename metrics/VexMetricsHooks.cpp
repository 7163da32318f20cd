/*
 * Turns match and lesson events into records for the metrics component. A start makes an id that
 * is kept until the matching end, so both records carry the same one, and an end without an open
 * id records nothing. The component is asked for only once a record is ready, so an unsupported
 * build never creates it here.
 */
#include "metrics/VexMetricsHooks.h"

#include <algorithm>

#include "metrics/InstallationId.h"
#include "metrics/VexClientMetrics.h"

namespace vex {

namespace {

constexpr const char* kLessonMode = "ffa";

}  // namespace

VexClientMetrics* VexMetricsHooks::ClientMetrics() { return clientMetrics_ ? clientMetrics_() : nullptr; }

void VexMetricsHooks::MetricsStartLocal(bool online, const std::string& mode, double now) {
    if (!supported_ || online) return;
    // Must run before the fields below are overwritten: the closing record needs the old id, mode
    // and start time.
    MetricsEndLocal(true, false, now);
    metricMatch_ = NewMetricsId();
    metricMode_ = mode;
    metricMatchAt_ = now;
    MetricsRecord record;
    record.event = "local_start";
    record.match = *metricMatch_;
    record.mode = mode;
    if (VexClientMetrics* metrics = ClientMetrics()) metrics->Record(std::move(record));
}

void VexMetricsHooks::MetricsEndLocal(bool abandoned, bool localPlayerAlive, double now) {
    if (!supported_ || !metricMatch_) return;
    MetricsRecord record;
    record.event = "local_end";
    record.match = *metricMatch_;
    record.mode = metricMode_;
    // From 10 to 25.5 gives 15.5; from 50 back to 45 gives 0, not -5.
    record.seconds = std::max(0.0, now - metricMatchAt_);
    // Leaving counts as abandoned even while the player is alive.
    record.result = abandoned ? "abandoned" : localPlayerAlive ? "win" : "loss";
    metricMatch_.reset();
    if (VexClientMetrics* metrics = ClientMetrics()) metrics->Record(std::move(record));
}

void VexMetricsHooks::MetricsStartLesson(int mission) {
    if (!supported_) return;
    // An unfinished lesson's id is replaced, so only the new run can be completed.
    metricLesson_ = NewMetricsId();
    MetricsRecord record;
    record.event = "tutorial_start";
    record.match = *metricLesson_;
    record.mode = kLessonMode;
    record.lesson = mission;
    if (VexClientMetrics* metrics = ClientMetrics()) metrics->Record(std::move(record));
}

void VexMetricsHooks::MetricsCompleteLesson(int mission) {
    if (!supported_ || !metricLesson_) return;
    MetricsRecord record;
    record.event = "tutorial_complete";
    record.match = *metricLesson_;
    record.mode = kLessonMode;
    record.lesson = mission;
    metricLesson_.reset();
    if (VexClientMetrics* metrics = ClientMetrics()) metrics->Record(std::move(record));
}

}  // namespace vex
