#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace turfswap {

// Hands work from the network thread to the game's main thread: the
// network side pushes, the frame loop drains, and every reply and event
// therefore runs on the main thread between frames.
class MainThreadQueue {
public:
    // Queues work (any thread).
    void Push(std::function<void()> work);
    // Runs everything queued so far, in order (main thread); returns how many ran.
    int Drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace turfswap
