#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vex {

// What the native nickname editor reports for one session, exactly once, on any thread.
class CommanderNameCallback {
public:
    virtual ~CommanderNameCallback() = default;
    virtual void Complete(std::optional<std::string> text, bool canceled) = 0;
};

// The platform's native nickname editor (the Android package's updates.CommanderNameInput
// behind the engine's Android bridge). A desktop has none: VexCommanderNameInput is then built
// without one and every Open falls back to the game's own keyboard editing.
class CommanderNameEditor {
public:
    virtual ~CommanderNameEditor() = default;
    // False when the editor could not be shown.
    virtual bool Show(const std::string& text, int32_t request, std::shared_ptr<CommanderNameCallback> callback) = 0;
    // False when closing failed.
    virtual bool Close(int32_t request) = 0;
};

}  // namespace vex
