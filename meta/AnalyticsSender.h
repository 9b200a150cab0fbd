// The online side's sender of the waiting analytics events: it takes them
// from the one queue of the player's data folder (EventQueue, which the
// match fills whichever scene is up) and sends them to the backend's
// WriteEvents in order, a batch at a time: as soon as `batchSize` events wait
// after a new one, else every `flushSeconds` of unscaled frame time. Events
// made before the sender existed, and in earlier runs, go first, as soon as
// the player is signed in. One batch
// is out at a time; it leaves the queue only once the backend has taken it,
// so events made while the server does not answer or the player is not
// signed in keep waiting, and the backend keeps each once however often it
// comes. A batch the backend refuses as malformed is dropped and logged
// (sending it again would never pass).
#pragma once

#include "profile/Prefs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace turfswap {

class BackendClient;
class DebugLog;
class EventQueue;

class AnalyticsSender {
public:
    int32_t batchSize = Prefs::analyticsBatch;
    float flushSeconds = Prefs::analyticsFlushSeconds;

    AnalyticsSender(BackendClient& backend, EventQueue& queue, DebugLog& log);
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    // Sends a full batch that has come, or what waits once the interval is over (main
    // thread, each frame, after the backend's Poll).
    void Update(float dt);
    // Sends the oldest waiting events now, unless a batch is out or nobody is signed in.
    void Flush();

    const EventQueue& Queue() const { return queue_; }
    // A batch is out and not yet answered.
    bool Sending() const { return sending_ > 0; }

private:
    std::size_t Batch() const;

    BackendClient& backend_;
    EventQueue& queue_;
    DebugLog& log_;
    float sinceFlush_ = 0;
    std::int64_t seen_;        // the queue's next number when last looked at
    bool due_;                 // a send is due before the interval is over
    std::size_t sending_ = 0;  // events of the batch out
    // Handlers of a batch still out find the sender gone through this.
    std::shared_ptr<AnalyticsSender*> self_ = std::make_shared<AnalyticsSender*>(this);
};

}  // namespace turfswap
