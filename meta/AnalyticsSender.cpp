#include "meta/AnalyticsSender.h"

#include "meta/EventQueue.h"
#include "platform/net/BackendClient.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

AnalyticsSender::AnalyticsSender(BackendClient& backend, EventQueue& queue, DebugLog& log)
    : backend_(backend),
      queue_(queue),
      log_(log),
      seen_(queue.NextSequence()),
      due_(!queue.Pending().empty()) {
    if (!queue_.Pending().empty())
        log_.Log("analytics: " + std::to_string(queue_.Pending().size()) + " events wait to be sent");
}

std::size_t AnalyticsSender::Batch() const {
    return static_cast<std::size_t>(std::max<int32_t>(1, batchSize));
}

void AnalyticsSender::Update(float dt) {
    sinceFlush_ += dt;
    // A full batch goes as soon as it has come, what waits from before as soon as someone is
    // signed in; after a try the rest waits for the interval (no try each frame while the
    // server is down).
    if (queue_.NextSequence() != seen_ && queue_.Pending().size() >= Batch()) due_ = true;
    seen_ = queue_.NextSequence();
    if (!due_ && sinceFlush_ < flushSeconds) return;
    sinceFlush_ = 0;
    Flush();
    due_ = !backend_.IsLoggedIn() && !queue_.Pending().empty();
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
