#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Which training lessons the player has completed: one stored flag per lesson under the
// lesson's stable identifier, so lessons can be added or reordered without anyone losing
// progress. The storage is handed in as three functions, so the store runs against the game's
// settings, a test's map or anything else that keeps integers by key. The game builds one over
// its stored settings when it starts (ForSettings) and keeps it for the whole run.
//
// Every query migrates the older format first (once per installation): back then only the
// furthest lesson reached was stored.
class VexTrainingProgress {
public:
    using ReadFn = std::function<int(const std::string& key)>;  // 0 when the key is absent
    using WriteFn = std::function<void(const std::string& key, int value)>;
    using SaveFn = std::function<void()>;
    // Where refused calls are reported; by default the error stream.
    using LogFn = std::function<void(const std::string& line)>;

    static constexpr int LessonCount = 12;
    // In lesson order: the index is the lesson's number in the game.
    static constexpr std::array<const char*, LessonCount> LessonIds = {
        "conquest-v1",         "scan-v1",    "shield-v1",   "cannon-defense-v1", "emp-v1",          "rescue-v1",
        "production-links-v1", "admiral-v1", "guardian-v1", "engineer-v1",       "scout-vision-v1", "interceptions-v1"};
    // The six lessons of the older format, in its order.
    static constexpr std::array<const char*, 6> LegacyIds = {"conquest-v1",       "scan-v1", "shield-v1",
                                                             "cannon-defense-v1", "emp-v1",  "rescue-v1"};
    static constexpr const char* MigratedKey = "VexTrainingLedgerMigratedV2";
    // The older format's keys: read only by the migration, still written by the lessons.
    static constexpr const char* LegacyCompletedKey = "VexTrainingCompletedV1";
    static constexpr const char* LegacyStartedKey = "VexTrainingStartedV1";
    static constexpr const char* LegacyMissionKey = "VexTrainingMissionV1";

    // Over the standard lessons (LessonIds).
    VexTrainingProgress(ReadFn read, WriteFn write, SaveFn save);
    // Over a lesson list of the caller's.
    VexTrainingProgress(ReadFn read, WriteFn write, SaveFn save, std::vector<std::string> lessons);
    // The game's store: its stored settings behind the three functions, the standard lessons.
    static VexTrainingProgress ForSettings(ReadFn read, WriteFn write, SaveFn save);

    // Null puts the error stream back.
    void SetLog(LogFn log);

    // "VexTrainingLesson_" + id.
    static std::string Key(std::string_view id);
    // Carries the older format over, once: guarded by MigratedKey.
    void Migrate();
    // False for an index outside the lesson list.
    bool Completed(int index);
    // The smallest index not completed; -1 when every lesson is.
    int FirstPending();
    int PendingCount();
    bool HasPending();
    // Marks a lesson completed and saves. An index outside the list is the caller's mistake:
    // it is refused (false), logged, and nothing is written; so is a store without storage.
    bool Complete(int index);

    const std::vector<std::string>& Lessons() const { return lessons_; }

private:
    int Read(const std::string& key) const;
    void Write(const std::string& key, int value);
    void Save();

    ReadFn read_;
    WriteFn write_;
    SaveFn save_;
    LogFn log_;
    std::vector<std::string> lessons_;
};

}  // namespace vex
