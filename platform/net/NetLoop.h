#pragma once

#include <functional>
#include <memory>

namespace turfswap {

// The network thread(s) that the online clients share: every socket read
// and write of the room client and the backend client runs here, never on
// the game's main thread.
class NetLoop {
public:
    // Starts `threads` network threads.
    explicit NetLoop(int threads = 1);
    // Stops the threads; pending network work is dropped.
    ~NetLoop();
    NetLoop(const NetLoop&) = delete;
    NetLoop& operator=(const NetLoop&) = delete;

    // Runs `work` on a network thread.
    void Post(std::function<void()> work);

    struct Impl;
    Impl& Internals() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace turfswap
