#pragma once
#include <vector>

namespace vex::narration {

// A second-order filter section (the usual audio-EQ cookbook shapes), run in double precision
// so the low shelf stays clean at low frequencies.
class Biquad {
public:
    // Lets everything through.
    Biquad() = default;

    // Removes rumble and DC below the cut-off.
    static Biquad HighPass(int sampleRate, double cutoffHz, double q = 0.7071);
    // Raises (or lowers) everything below the corner by gainDb: the body of the voice.
    static Biquad LowShelf(int sampleRate, double cornerHz, double gainDb);
    // Raises (or lowers) everything above the corner by gainDb.
    static Biquad HighShelf(int sampleRate, double cornerHz, double gainDb);

    double Step(double x);
    void Process(std::vector<float>& samples);

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace vex::narration
