/*
 * Builds the sound device and the asset root as function-local statics, so whichever app is
 * current at the first Assets call settles the folder.
 */
#include "audio/GameAudio.h"

#include <memory>

#include "engine/app/App.h"

namespace vex::GameAudio {

AudioDevice& Device() {
    static AudioDevice device;
    return device;
}

const Resources& Assets() {
    static const Resources resources = [] {
        App* app = App::Current();
        return Resources(app && !app->AssetDir().empty() ? std::filesystem::path(app->AssetDir()) : Resources::DefaultRoot());
    }();
    return resources;
}

}  // namespace vex::GameAudio
