/*
 * Counts down delayed calls and steps routines, one frame per Advance. Calls wait in pending_, and
 * those that fall due move to firing_ and run before any routine steps. Handles share the
 * scheduler's lifetime token and remove their entry by id.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

namespace turfswap {

void Scheduler::Invoke(std::string operation, float seconds) {
    pending_.push_back({std::move(operation), std::max(0.0f, seconds), {}});
}

Registration Scheduler::InvokeUnscaled(std::string name, float seconds, std::function<void()> call) {
    // An empty function gets an empty handle, because an entry without a call is taken for a named
    // operation.
    if (!call) return {};
    int id = nextId_++;
    pending_.push_back({std::move(name), std::max(0.0f, seconds), std::move(call), id, clock_.FrameCount()});
    return Registration(lifetime_, [this, id] { Drop(id); });
}

bool Scheduler::IsInvoking(const std::string& name) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](auto& p) { return p.name == name; });
}

void Scheduler::CancelInvoke(const std::string& operation) {
    // A function's call that shares the name stays, since only its handle may drop it.
    std::erase_if(pending_, [&](auto& p) { return !p.call && p.name == operation; });
}

void Scheduler::Drop(int id) {
    std::erase_if(pending_, [&](auto& p) { return p.id == id; });
    // Advance may be looping over firing_ here, so a due call is marked rather than erased.
    // Operations keep id 0 and never match, as handle ids start at 1.
    for (auto& p : firing_)
        if (p.id == id) p.dropped = true;
}

Registration Scheduler::Start(Routine routine) {
    int id = nextId_++;
    routines_.push_back({id, std::move(routine)});
    return Registration(lifetime_, [this, id] { Stop(id); });
}

void Scheduler::Advance(const Operations& ops, const std::function<void(const std::string&)>& unknown) {
    const float dt = clock_.DeltaTime(), unscaledDt = clock_.UnscaledDeltaTime();
    const long frame = clock_.FrameCount();
    // A function's call asked during this frame starts counting with the next
    // one; the calls of operations count this frame's step at once.
    auto counts = [frame](const Pending& p) { return !p.call || p.askedInFrame < frame; };
    for (auto& p : pending_)
        if (counts(p)) p.remaining -= p.call ? unscaledDt : dt;
    // Calls made while firing wait for the next frame.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](auto& p) { return !counts(p) || p.remaining > 0; });
    firing_.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // The most overdue call runs first: -0.02 before -0.005. Ties keep the order in which they
    // were asked.
    std::stable_sort(firing_.begin(), firing_.end(),
                     [](auto& a, auto& b) { return a.remaining < b.remaining; });
    for (size_t i = 0; i < firing_.size(); ++i) {
        if (firing_[i].dropped) continue;
        if (!firing_[i].call) {
            if (!ops.Call(firing_[i].name) && unknown) unknown(firing_[i].name);
            continue;
        }
        std::function<void()> call = std::move(firing_[i].call);
        call();
    }
    firing_.clear();

    // Routines started while stepping begin on the next frame.
    std::vector<Running> running = std::move(routines_);
    // Step may call Start, which appends to routines_, so the loop walks a separate list and the
    // newcomers join behind it afterwards.
    routines_.clear();
    for (auto& r : running)
        if (!stopped_.count(r.id)) r.routine.Step(dt, unscaledDt);
    for (auto& r : routines_) running.push_back(std::move(r));
    // Stops made during the steps are honoured here too, before the set is cleared.
    std::erase_if(running, [this](const Running& r) { return r.routine.Done() || stopped_.count(r.id); });
    routines_ = std::move(running);
    stopped_.clear();
}

}  // namespace turfswap
