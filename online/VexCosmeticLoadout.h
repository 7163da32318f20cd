#pragma once
#include <string>

namespace vex {

// The cosmetics a commander wears, as collection item ids. Carried in the room and match player
// lists so every client can draw the others' frames, fleets and mothers.
struct VexCosmeticLoadout {
    std::string frame = "frame_recruit";
    std::string fleet = "fleet_standard";
    std::string mother = "mother_standard";
    std::string title = "title_cadet";
    std::string portrait = "portrait_0";

    template <class V>
    void Fields(V& v) {
        v("frame", frame);
        v("fleet", fleet);
        v("mother", mother);
        v("title", title);
        v("portrait", portrait);
    }
};

}  // namespace vex
