#pragma once
#include <string>
#include <string_view>

namespace vex::narration {

// Clip names come from a digest of the text, never from the text itself: Polish letters,
// punctuation and length would make poor file names, and the same text keeps its name from
// build to build, so an unchanged line is never rendered again.
std::string ClipNameFor(std::string_view text);

// The file the narration writes for a clip name.
std::string ClipFileName(std::string_view clipName);

// True for a file this tool wrote ("line-" + 20 hex digits + ".ogg"): only those are ever
// removed from the narration folder.
bool IsClipFileName(std::string_view fileName);

}  // namespace vex::narration
