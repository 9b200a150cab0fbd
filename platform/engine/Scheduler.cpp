#include "engine/Scheduler.h"

#include <algorithm>

namespace turfswap {

void Scheduler::Invoke(std::string operation, float seconds) {
    pending_.push_back({std::move(operation), std::max(0.0f, seconds)});
}

bool Scheduler::IsInvoking(const std::string& operation) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](auto& p) { return p.operation == operation; });
}

void Scheduler::CancelInvoke(const std::string& operation) {
    std::erase_if(pending_, [&](auto& p) { return p.operation == operation; });
}

void Scheduler::Advance(float dt, const Operations& ops,
                        const std::function<void(const std::string&)>& unknown) {
    // Calls made while firing wait for the next frame.
    std::vector<Pending> due;
    for (auto& p : pending_) p.remaining -= dt;
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [](auto& p) { return p.remaining > 0; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.remaining < b.remaining; });
    for (auto& p : due)
        if (!ops.Call(p.operation) && unknown) unknown(p.operation);

    // Routines started while stepping begin on the next frame.
    std::vector<Routine> running = std::move(routines_);
    routines_.clear();
    for (auto& r : running) r.Step(dt);
    std::erase_if(running, [](const Routine& r) { return r.Done(); });
    for (auto& r : routines_) running.push_back(std::move(r));
    routines_ = std::move(running);
}

}  // namespace turfswap
