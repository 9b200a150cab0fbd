// The match's analytics on the online side: every event still goes to the
// debug log ("analytics <name> <value>"), is numbered and kept in the
// waiting events' file (EventQueue), and goes to the backend's WriteEvents
// in order, a batch at a time: as soon as `batchSize` events wait, else every
// `flushSeconds` of unscaled frame time. One batch is out at a time; it
// leaves the file only once the backend has taken it, so events made while
// the server does not answer or the player is not signed in wait on disk,
// across restarts of the game, and the backend keeps each once however
// often it comes. A batch the backend refuses as malformed is dropped and
// logged (sending it again would never pass).
#pragma once

#include "match/Analytics.h"
#include "match/AnalyticsLog.h"
#include "meta/EventQueue.h"
#include "profile/Prefs.h"

#include <cstddef>
#include <filesystem>
#include <memory>

namespace turfswap {

class BackendClient;
class DebugLog;

class AnalyticsSender final : public Analytics {
public:
    // The waiting events' file in the player's data folder.
    static constexpr const char* kFile = "analytics-events";

    int32_t batchSize = Prefs::analyticsBatch;
    float flushSeconds = Prefs::analyticsFlushSeconds;

    AnalyticsSender(BackendClient& backend, const std::filesystem::path& dataFolder, DebugLog& log);
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    void Event(std::string_view name, int32_t value) override;
    void Progression(int32_t step) override;

    // Counts the flush interval (main thread, each frame, after the backend's Poll).
    void Update(float dt);
    // Sends the oldest waiting events now, unless a batch is out or nobody is signed in.
    void Flush();

    const EventQueue& Queue() const { return queue_; }
    // A batch is out and not yet answered.
    bool Sending() const { return sending_ > 0; }

private:
    void Add(std::string_view name, int32_t value, std::string_view status);
    std::size_t Batch() const;

    BackendClient& backend_;
    DebugLog& log_;
    AnalyticsLog lines_;
    EventQueue queue_;
    float sinceFlush_ = 0;
    std::size_t sending_ = 0;  // events of the batch out
    // Handlers of a batch still out find the sender gone through this.
    std::shared_ptr<AnalyticsSender*> self_ = std::make_shared<AnalyticsSender*>(this);
};

}  // namespace turfswap
