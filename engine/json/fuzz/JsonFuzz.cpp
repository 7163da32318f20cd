// Feeds arbitrary bytes to the record reader. Beyond not crashing it holds the codec to its
// promises: a failed read leaves the record as it was; a read into a record that held an
// earlier message gives the same record as a read into a fresh one; and whatever was read
// writes out to a text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json/JsonCodec.h"
#include "engine/json/tests/TestRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vex::ToJson;
    using vex::testrec::Snapshot;
    static vex::JsonReader reader;
    static const Snapshot sample = vex::testrec::SampleSnapshot();
    static Snapshot reused = sample;  // holds whatever the last good input left in it
    std::string_view text(reinterpret_cast<const char*>(data), size);

    Snapshot snapshot = sample;
    const std::string reusedBefore = ToJson(reused);
    bool ok = reader.Read(text, snapshot);
    if (reader.Read(text, reused) != ok) std::abort();
    if (!ok) {
        // NaN never equals itself, so records are compared by their text.
        if (reader.Error().empty() || ToJson(snapshot) != ToJson(sample)) std::abort();
        if (ToJson(reused) != reusedBefore) std::abort();
        return 0;
    }
    std::string once = ToJson(snapshot);
    if (ToJson(reused) != once) std::abort();
    Snapshot again;
    std::string error;
    if (!vex::FromJson(once, again, &error)) std::abort();
    if (ToJson(again) != once) std::abort();
    return 0;
}
