#pragma once
#include <cstddef>
#include <deque>

namespace vex {

// Keeps the CPU at most `limit` shown frames ahead of the GL. A driver may queue the drawing of
// frame after frame without ever blocking (an off-screen surface has no real swap, a software
// rasteriser just bins the commands), so when the raster is slower than the frame loop the queue
// grows without end: every frame looks cheap, input lags further and further, and the first call
// that must wait for the picture (a texture update, a read-back) pays for hundreds of frames at
// once. A fence after each shown frame, and a wait on the one `limit` frames back, makes every
// frame cost what its drawing costs, so the loop's pacing sees the real time.
class FramesInFlight {
public:
    explicit FramesInFlight(size_t limit = 2) : limit_(limit < 1 ? 1 : limit) {}
    ~FramesInFlight();
    FramesInFlight(const FramesInFlight&) = delete;
    FramesInFlight& operator=(const FramesInFlight&) = delete;

    // After the frame's picture was handed over (the swap): fences it and waits until no more
    // than `limit` frames are still being drawn.
    void FrameShown();
    // Drops the fences (while the context is still current).
    void Release();
    size_t Pending() const { return fences_.size(); }

private:
    size_t limit_;
    std::deque<void*> fences_;
};

}  // namespace vex
