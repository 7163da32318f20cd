/*
 * Mixes a synthetic room into a voice, one sample at a time. A delayed copy of the voice feeds
 * four damped combs side by side; their average runs through two diffusers in series and then
 * joins the direct voice by the wet share. Combs and diffusers carry state from sample to sample,
 * so they are built afresh for a call and keep being stepped with silent input through the tail.
 */
#include "tools/narration/RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace vex::narration {
namespace {

// A feedback delay whose loop loses highs a little on every pass, like air and soft walls.
class DampedComb {
public:
    DampedComb(size_t length, double feedback, double damping)
        : buffer_(std::max<size_t>(length, 1), 0.0), feedback_(feedback), damping_(damping) {}

    // The slot is read before it is overwritten, so an input returns exactly one buffer length
    // later.
    double Step(double x) {
        const double y = buffer_[at_];
        lowpass_ = y * (1.0 - damping_) + lowpass_ * damping_;
        buffer_[at_] = x + lowpass_ * feedback_;
        at_ = (at_ + 1) % buffer_.size();
        return y;
    }

private:
    std::vector<double> buffer_;
    size_t at_ = 0;
    double feedback_, damping_, lowpass_ = 0;
};

// Smears the combs' echoes into a dense tail without colouring it.
class Diffuser {
public:
    Diffuser(size_t length, double gain) : buffer_(std::max<size_t>(length, 1), 0.0), gain_(gain) {}

    // With a gain of 0.5 a single 1 comes out as -0.5 at once, then as 1, 0.5, 0.25, one buffer
    // length apart.
    double Step(double x) {
        const double delayed = buffer_[at_];
        buffer_[at_] = x + delayed * gain_;
        at_ = (at_ + 1) % buffer_.size();
        return delayed - x * gain_;
    }

private:
    std::vector<double> buffer_;
    size_t at_ = 0;
    double gain_;
};

size_t Samples(double ms, int sampleRate) { return static_cast<size_t>(std::lround(0.001 * ms * sampleRate)); }

}  // namespace

std::vector<float> AddRoom(std::span<const float> dry, int sampleRate, const RoomSettings& s) {
    // Mutually prime-ish loop lengths of a small room (17..23 ms) so their echoes never line up.
    static constexpr double kCombMs[] = {17.3, 19.1, 21.7, 23.3};
    static constexpr double kDiffuserMs[] = {5.1, 1.7};
    const double decay = std::max(s.decaySeconds, 0.01);
    std::vector<DampedComb> combs;
    // The loop gain makes 60 dB over the decay time: 17.3 ms in 0.45 s gives 10^-0.115, about 0.77
    // a pass.
    for (double ms : kCombMs)
        combs.emplace_back(Samples(ms, sampleRate), std::pow(10.0, -3.0 * 0.001 * ms / decay), std::clamp(s.damping, 0.0, 0.95));
    std::vector<Diffuser> diffusers;
    for (double ms : kDiffuserMs) diffusers.emplace_back(Samples(ms, sampleRate), 0.5);

    const size_t preDelay = Samples(s.preDelayMs, sampleRate);
    const size_t total = dry.size() + static_cast<size_t>(std::max(s.tailSeconds, 0.0) * sampleRate);
    std::vector<float> out(total, 0.0f);
    for (size_t i = 0; i < total; ++i) {
        const double direct = i < dry.size() ? dry[i] : 0.0;
        // The first test guards the second: the index is unsigned and would wrap during the
        // pre-delay.
        const double feed = (i >= preDelay && i - preDelay < dry.size()) ? dry[i - preDelay] : 0.0;
        double room = 0;
        for (auto& comb : combs) room += comb.Step(feed);
        room /= static_cast<double>(combs.size());
        for (auto& diffuser : diffusers) room = diffuser.Step(room);
        out[i] = static_cast<float>((1.0 - s.wet) * direct + s.wet * room);
    }
    return out;
}

}  // namespace vex::narration
