/*
 * Answers which lessons are done straight from the injected integer store, with no copy of the
 * flags in memory. Completed and Complete run Migrate before they touch a lesson's flag, and the
 * pending queries get the same guard by going through Completed. Once the migration mark is
 * stored, that guard costs a single read. A missing storage function turns into a zero read or a
 * dropped write instead of a call on an empty function.
 */
#include "training/VexTrainingProgress.h"

#include <algorithm>
#include <cstdio>

namespace vex {
namespace {

std::vector<std::string> StandardLessons() {
    const auto& ids = VexTrainingProgress::LessonIds;
    return {ids.begin(), ids.end()};
}

void LogToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

VexTrainingProgress::VexTrainingProgress(ReadFn read, WriteFn write, SaveFn save)
    : VexTrainingProgress(std::move(read), std::move(write), std::move(save), StandardLessons()) {}

VexTrainingProgress::VexTrainingProgress(ReadFn read, WriteFn write, SaveFn save, std::vector<std::string> lessons)
    : read_(std::move(read)), write_(std::move(write)), save_(std::move(save)), log_(LogToStderr), lessons_(std::move(lessons)) {
    // A store without its storage still answers (nothing completed), but the player's progress
    // would silently go nowhere: say so once.
    if (!read_ || !write_ || !save_) log_("Training progress: no stored settings given, progress is not kept");
}

VexTrainingProgress VexTrainingProgress::ForSettings(ReadFn read, WriteFn write, SaveFn save) {
    return VexTrainingProgress(std::move(read), std::move(write), std::move(save));
}

// log_ is thus never empty; calling an empty std::function would throw.
void VexTrainingProgress::SetLog(LogFn log) { log_ = log ? std::move(log) : LogFn(LogToStderr); }

// The prefix is part of the stored format: changing it would orphan the flags already saved.
std::string VexTrainingProgress::Key(std::string_view id) { return "VexTrainingLesson_" + std::string(id); }

int VexTrainingProgress::Read(const std::string& key) const { return read_ ? read_(key) : 0; }

void VexTrainingProgress::Write(const std::string& key, int value) {
    if (write_) write_(key, value);
}

void VexTrainingProgress::Save() {
    if (save_) save_();
}

void VexTrainingProgress::Migrate() {
    if (Read(MigratedKey) != 0) return;
    int count = 0;
    // The completed key outranks the started one and marks all six older lessons.
    if (Read(LegacyCompletedKey) != 0) {
        count = static_cast<int>(LegacyIds.size());
    } else if (Read(LegacyStartedKey) != 0) {
        // The older format kept the lesson reached: the ones before it were done (it had six,
        // so at most five lie before the furthest).
        count = std::clamp(Read(LegacyMissionKey), 0, static_cast<int>(LegacyIds.size()) - 1);
    }
    for (int i = 0; i < count; ++i) Write(Key(LegacyIds[i]), 1);
    // Written after the flags, and even when count is 0. From then on the older keys, which the
    // lessons keep writing, are not read as progress again.
    Write(MigratedKey, 1);
    Save();
}

bool VexTrainingProgress::Completed(int index) {
    Migrate();
    if (index < 0 || index >= static_cast<int>(lessons_.size())) return false;
    return Read(Key(lessons_[index])) != 0;
}

// Finds gaps, not the furthest point: with 0 and 2 done, the answer is 1. An empty list gives -1,
// so HasPending is false.
int VexTrainingProgress::FirstPending() {
    for (int i = 0; i < static_cast<int>(lessons_.size()); ++i)
        if (!Completed(i)) return i;
    return -1;
}

int VexTrainingProgress::PendingCount() {
    int n = 0;
    for (int i = 0; i < static_cast<int>(lessons_.size()); ++i)
        if (!Completed(i)) ++n;
    return n;
}

bool VexTrainingProgress::HasPending() { return FirstPending() >= 0; }

bool VexTrainingProgress::Complete(int index) {
    Migrate();
    if (index < 0 || index >= static_cast<int>(lessons_.size())) {
        log_("Training progress: cannot complete lesson index " + std::to_string(index) + ", the lessons are 0 to " +
             std::to_string(static_cast<int>(lessons_.size()) - 1));
        return false;
    }
    if (!write_) {
        log_("Training progress: lesson " + std::to_string(index) + " not recorded, there are no stored settings");
        return false;
    }
    // Completing a lesson twice just stores the same 1 again.
    Write(Key(lessons_[index]), 1);
    Save();
    return true;
}

}  // namespace vex
