#include "meta/AnalyticsSender.h"

#include "platform/net/BackendClient.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

AnalyticsSender::AnalyticsSender(BackendClient& backend, const std::filesystem::path& dataFolder,
                                 DebugLog& log)
    : backend_(backend), log_(log), lines_(log), queue_(dataFolder / kFile, log) {
    if (!queue_.Pending().empty())
        log_.Log("analytics: " + std::to_string(queue_.Pending().size()) + " events wait to be sent");
}

void AnalyticsSender::Event(std::string_view name, int32_t value) {
    lines_.Event(name, value);
    Add(name, value, BackendWire::EventStatus::Of(name));
}

void AnalyticsSender::Progression(int32_t step) {
    lines_.Progression(step);
    Add(BackendWire::kProgressionEvent, step, BackendWire::EventStatus::kComplete);
}

void AnalyticsSender::Add(std::string_view name, int32_t value, std::string_view status) {
    queue_.Add(name, value, status);
    if (queue_.Pending().size() >= Batch()) Flush();
}

std::size_t AnalyticsSender::Batch() const {
    return static_cast<std::size_t>(std::max<int32_t>(1, batchSize));
}

void AnalyticsSender::Update(float dt) {
    sinceFlush_ += dt;
    if (sinceFlush_ < flushSeconds) return;
    sinceFlush_ = 0;
    Flush();
}

void AnalyticsSender::Flush() {
    if (sending_ > 0 || queue_.Pending().empty() || !backend_.IsLoggedIn()) return;
    const auto& pending = queue_.Pending();
    std::vector<ProgressEvent> batch(
        pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(Batch(), pending.size())));
    sending_ = batch.size();
    std::weak_ptr<AnalyticsSender*> self = self_;
    backend_.WriteEvents(
        queue_.Install(), batch,
        [self](int) {
            auto s = self.lock();
            if (!s) return;
            AnalyticsSender& me = **s;
            me.queue_.Drop(me.sending_);
            me.sending_ = 0;
            // A backlog goes on at once, a batch after another, in order.
            if (!me.queue_.Pending().empty()) me.Flush();
        },
        [self](const BackendError& e) {
            auto s = self.lock();
            if (!s) return;
            AnalyticsSender& me = **s;
            const std::size_t count = me.sending_;
            me.sending_ = 0;
            // The backend will never take a batch it finds malformed; the rest waits for the next try.
            if (e.error == BackendWire::kInvalidParams.error || e.error == BackendWire::kInvalidJson.error ||
                e.error == BackendWire::kTooLarge.error) {
                me.log_.LogError("analytics: the backend refused " + std::to_string(count) +
                                 " events, which are dropped: " + e.Report());
                me.queue_.Drop(count);
                return;
            }
            me.log_.Log("analytics: " + std::to_string(me.queue_.Pending().size()) +
                        " events wait; the backend did not take them: " + e.Report());
        });
}

}  // namespace turfswap
