// Hands the turn back to the match controller from the turn-change
// animation: the clip's "TurnVisualHelper.StartAnim" event asks for the
// visible turn change a fixed while later, its "TurnVisualHelper.ContinueAnim"
// event lets a held clip run on. Without a clip of its own it still hands the
// turn back; the operations are there for the clip's events.
#pragma once

#include "platform/engine/Registration.h"

#include <vector>

namespace turfswap {

class Animator;
class Engine;

class TurnVisualHelper {
public:
    static TurnVisualHelper* instance;
    // Seconds from the clip's start event to the visible turn change.
    static constexpr float kTurnChangeSeconds = 2.7f;
    // The turn-change clip.
    static constexpr const char* kTurnClip = "turnanim";

    // Registers the operations; an animator given plays "turnanim" and holds it until its
    // events run it on.
    explicit TurnVisualHelper(Engine& engine, Animator* turnAnim = nullptr);
    ~TurnVisualHelper();
    TurnVisualHelper(const TurnVisualHelper&) = delete;
    TurnVisualHelper& operator=(const TurnVisualHelper&) = delete;

    void StartAnim();
    void ContinueAnim();
    // The delayed end of StartAnim: the match controller shows the turn change.
    void VisualTurnCanBeChanged();

private:
    Engine& engine_;
    Animator* turnAnim_;
    std::vector<Registration> calls_;  // the pending turn changes
    // Last, so they are released first.
    std::vector<Registration> operations_;
};

}  // namespace turfswap
