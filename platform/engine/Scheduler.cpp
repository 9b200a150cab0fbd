#include "platform/engine/Scheduler.h"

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

Registration Scheduler::Start(Routine routine) {
    int id = nextId_++;
    routines_.push_back({id, std::move(routine)});
    return Registration(lifetime_, [this, id] { Stop(id); });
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
    std::vector<Running> running = std::move(routines_);
    routines_.clear();
    for (auto& r : running)
        if (!stopped_.count(r.id)) r.routine.Step(dt);
    for (auto& r : routines_) running.push_back(std::move(r));
    std::erase_if(running, [this](const Running& r) { return r.routine.Done() || stopped_.count(r.id); });
    routines_ = std::move(running);
    stopped_.clear();
}

}  // namespace turfswap
