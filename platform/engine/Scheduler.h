// Delayed calls and routines that span frames. A delayed call of an operation
// by name counts game time (the frame's scaled time step) and is not
// cancelled when a match changes: the operation checks the game's state when
// it runs. A delayed call of a function counts unscaled time and goes with
// its handle. Routines wait frames, game time or unscaled time.
#pragma once

#include "platform/engine/FrameClock.h"
#include "platform/engine/Operations.h"
#include "platform/engine/Registration.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace turfswap {

class Scheduler {
public:
    // Reads the frame's time steps and number from the clock.
    explicit Scheduler(const FrameClock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Calls the named operation after a number of seconds of game time.
    void Invoke(std::string operation, float seconds);
    // Calls `call` once after `seconds` of unscaled time, in a later frame
    // than the one asking, unless the handle is released first. `name` names
    // the call for IsInvoking and the log.
    Registration InvokeUnscaled(std::string name, float seconds, std::function<void()> call);
    // Whether a call of that name (an operation's or a function's) is pending.
    bool IsInvoking(const std::string& name) const;
    // Drops pending calls of one operation (the calls of functions go with their handles).
    void CancelInvoke(const std::string& operation);
    // Starts a routine; its first step runs on the next Advance. Releasing
    // the handle ends it before its next step (its owner is going away).
    Registration Start(Routine routine);
    // Number of routines still running.
    size_t RunningRoutines() const { return routines_.size(); }
    // Advances by the clock's current frame: fires due calls (unknown
    // operations go to `unknown`) and steps routines.
    void Advance(const Operations& ops, const std::function<void(const std::string&)>& unknown);

private:
    void Stop(int id) { stopped_.insert(id); }
    void Drop(int id);

    struct Pending {
        std::string name;
        float remaining;
        std::function<void()> call;  // empty: the call of the operation `name`
        int id = 0;                  // the handle's id of a function's call
        long askedInFrame = 0;       // a function's call counts from the next frame
        bool dropped = false;        // released while due this frame
    };
    const FrameClock& clock_;
    std::vector<Pending> pending_;
    std::vector<Pending> firing_;  // the calls due this frame, while they run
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
