#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vex {

// One usage record as the game posts it to "/analytics/collect". Every key is always written,
// with empty or zero values where an event has nothing to say; the server reads the same
// declaration.
struct MetricsRecord {
    std::string event;    // "local_start", "local_end", "tutorial_start", "tutorial_complete", "app_open"
    std::string id;       // this record's own id: a retried record is recognised by it
    std::string visitor;  // the installation id
    std::string version;  // the application's version text
    std::string match;    // the local match or lesson run
    std::string mode;     // game mode id; "ffa" for lessons
    std::string result;   // "local_end": "win", "loss" or "abandoned"
    double seconds = 0;   // "local_end": the match's length
    int32_t lesson = 0;   // lesson records: the training mission

    template <class V>
    void Fields(V& v) {
        v("event", event);
        v("id", id);
        v("visitor", visitor);
        v("version", version);
        v("match", match);
        v("mode", mode);
        v("result", result);
        v("seconds", seconds);
        v("lesson", lesson);
    }
};

// The app-open report carries only who and which build.
struct AppOpenRecord {
    std::string event = "app_open";
    std::string id;
    std::string visitor;
    std::string version;

    template <class V>
    void Fields(V& v) {
        v("event", event);
        v("id", id);
        v("visitor", visitor);
        v("version", version);
    }
};

// The stored queue under "VexMetricsQueueV1", oldest first.
struct MetricsQueue {
    std::vector<MetricsRecord> items;

    template <class V>
    void Fields(V& v) {
        v("items", items);
    }
};

}  // namespace vex
