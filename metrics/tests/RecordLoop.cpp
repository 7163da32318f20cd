// A game that does nothing but record: one "local_start" after another into the queue of the
// settings file it is given, each record's id on stdout once Record has returned. The server it
// posts to is never there, so every record stays queued. The test kills it at some moment.
#include <cstdio>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/settings/Settings.h"
#include "metrics/VexClientMetrics.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: metrics-record-loop SETTINGS COUNT\n");
        return 2;
    }
    vex::Settings settings(argv[1]);
    vex::HttpClient http;
    vex::VexClientMetrics metrics({"https://127.0.0.1:1", "1.6.0", "android"}, settings, http);
    const int count = std::stoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        vex::MetricsRecord record;
        record.event = "local_start";
        record.match = "0123456789abcdef0123456789abcdef";
        record.mode = "ffa";
        if (!metrics.Record(record)) return 1;
        std::printf("%s\n", metrics.Queue().items.back().id.c_str());
        std::fflush(stdout);
    }
    return 0;
}
