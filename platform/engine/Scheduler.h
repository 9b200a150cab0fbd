// Delayed calls of operations by name and routines that span frames. A delayed
// call is not cancelled when a match changes: the operation checks the game's
// state when it runs. Both count game time (the frame's scaled time step).
#pragma once

#include "platform/engine/Operations.h"
#include "platform/engine/Registration.h"
#include "platform/engine/Routine.h"

#include <set>
#include <string>
#include <vector>

namespace turfswap {

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Calls the named operation after a number of seconds (next frame at the earliest).
    void Invoke(std::string operation, float seconds);
    // Whether a call of that operation is pending.
    bool IsInvoking(const std::string& operation) const;
    // Drops pending calls of one operation.
    void CancelInvoke(const std::string& operation);
    // Starts a routine; its first step runs on the next Advance. Releasing
    // the handle ends it before its next step (its owner is going away).
    Registration Start(Routine routine);
    // Number of routines still running.
    size_t RunningRoutines() const { return routines_.size(); }
    // Advances time: fires due calls (unknown names go to `unknown`) and steps routines.
    void Advance(float dt, const Operations& ops, const std::function<void(const std::string&)>& unknown);

private:
    void Stop(int id) { stopped_.insert(id); }

    struct Pending {
        std::string operation;
        float remaining;
    };
    std::vector<Pending> pending_;
    struct Running {
        int id;
        Routine routine;
    };
    std::vector<Running> routines_;
    std::set<int> stopped_;
    int nextId_ = 1;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
