/*
 * Averages a disc of pixels by scanning its bounding square and summing the channels scaled to 0
 * to 1.
 */
#include "game/testing/DiscColor.h"

namespace vex::test {

Color MeanColor(const Image& image, double cx, double cy, double radius) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
        for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
            // Radius 2 around (10, 10) scans 8 to 12 each way; corner (8, 8) has squared distance
            // 8, above 4, and is skipped.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const Color32 c = image.At(x, y);
            sum[0] += c.r / 255.0;
            sum[1] += c.g / 255.0;
            sum[2] += c.b / 255.0;
            ++n;
        }
    return n ? Color{float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1} : Color{0, 0, 0, 1};
}

}  // namespace vex::test
