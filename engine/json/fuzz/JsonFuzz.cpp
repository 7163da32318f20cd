// Feeds arbitrary bytes to the record reader. Beyond not crashing it holds the codec to its
// promises: a failed read leaves the record as it was, and whatever was read writes out to a
// text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json/JsonCodec.h"
#include "engine/json/tests/TestRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vex::testrec::Snapshot;
    static vex::JsonReader reader;
    static const Snapshot sample = vex::testrec::SampleSnapshot();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    Snapshot snapshot = sample;
    if (!reader.Read(text, snapshot)) {
        if (reader.Error().empty() || !(snapshot == sample)) std::abort();
        return 0;
    }
    std::string once = vex::ToJson(snapshot);
    Snapshot again;
    std::string error;
    if (!vex::FromJson(once, again, &error)) std::abort();
    if (vex::ToJson(again) != once) std::abort();
    return 0;
}
