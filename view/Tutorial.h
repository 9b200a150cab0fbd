// The scripted tutorial: three games on the small 5 x 3 board that take a
// first-time player from a lone swipe to a game against the opponent. It sets
// up each board in turn whenever no match is running, gives the board its
// fixed starting blocks, tile owners and refill colours (so that every
// tutorial game plays out the same way), advances a line of instructions as
// the player makes moves, pulses a second hint line, reveals the parts of the
// match screen step by step, and after three seconds without a move loops a
// finger over a move that makes a combo. After the third board it stores that
// the tutorial is done and tells whoever waits for it.
//
// The live board consults it as its BoardTutorial (move counter, stage,
// tables, spawns), the match layer as its MatchTutorial (the end of the set-up,
// the opponent's move); what it shows goes through TutorialScreen, the turn
// display and the opponent's entrance through the in-match interface. It has
// no engine code of its own: the scene calls Tick once per frame, first.
#pragma once

#include "match/MatchTutorial.h"
#include "platform/engine/Math.h"
#include "rules/BoardOutlets.h"
#include "view/TutorialData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class Analytics;
class DebugLog;
class Grid;
class KeyValueStore;
class MatchScreen;
class MoveManager;
class TutorialScreen;

// What the tutorial reaches, handed in by the scene.
struct TutorialServices {
    Grid& board;             // the live board
    MoveManager& match;      // the match controller: is a match running, is it over
    MatchScreen& hud;        // the in-match interface
    TutorialScreen& screen;  // the tutorial layer
    KeyValueStore& store;    // the stored settings
    Analytics& analytics;    // progression events
    DebugLog& log;           // debug log
};

class Tutorial final : public BoardTutorial, public MatchTutorial {
public:
    static Tutorial* instance;

    static constexpr int32_t kBoards = 3;
    // Seconds without a move before the finger shows a move.
    static constexpr float kFingerWait = 3;
    // The instruction line grows back at this rate after each change.
    static constexpr float kInfoGrowRate = 8;
    // The hint line pulses by this much at this pace.
    static constexpr float kHintPulse = 0.1f;
    static constexpr float kHintPace = 3.6f;
    // The finger swings at this pace, this far right of the cells, and grows at this rate.
    static constexpr float kFingerPace = 2.5f;
    static constexpr float kFingerNudge = 0.1f;
    static constexpr float kFingerGrowRate = 5.7f;
    // The square bombs the third board starts with: cell and owner.
    static constexpr std::array<std::array<int32_t, 3>, 2> kThirdBoardBombs{{{3, 0, 2}, {4, 1, 1}}};

    int32_t current = -1;                // the board being played: 0, 1 or 2; 3 and above: finished
    int32_t movesMade = 0;               // accepted moves on the tutorial boards so far
    int32_t textIndex = -1;              // the instruction shown; -1 before the first
    std::vector<std::string> infoTexts;  // text keys of the instruction lines, in order
    int32_t spawned = 0;                 // refills used on the current board
    bool Disabled = true;                // off until the scene starts it
    float timeToMove = 0;                // seconds since the last move or the board's start
    bool fingerShown = false;
    Vec2 fingerStart;  // the looping finger swings between these two places
    Vec2 fingerEnd;
    float fingerScale = 0;
    float fingerDefScale = 1;  // its full scale, the template's
    float infoScale = 1;       // the instruction line's scale as it pops in
    float hintScale = 1;       // the hint line's pulse

    Tutorial(TutorialServices services, TutorialData data);
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // The scene starts: off when the stored settings say the tutorial is done, else on.
    void Start();
    // On: the tutorial layer shows and the live board becomes the tutorial board; its
    // first board starts with the next frame.
    void ActivateSelf();
    // Off: the queued board states go, the layer and its touch handling are turned off, and
    // the live board is no longer the tutorial board.
    void DisableSelf();
    // Stores that the tutorial is done and the first campaign level open, and tells the
    // callback of SetOnFinished.
    void ResetScene();
    // Called once the third board has ended and the tutorial is stored as done.
    void SetOnFinished(std::function<void()> finished) { onFinished_ = std::move(finished); }
    // The next instruction line, popping in from nothing.
    void SetNextText();

    // Once per frame, before the other controllers: the next board when no match runs,
    // then the lines, the waiting time and the finger. dt: unscaled seconds.
    void Tick(float dt);

    // ---- BoardTutorial ----
    int32_t MovesMade() override { return movesMade; }
    int32_t Current() override { return current; }
    void MoveMade() override;
    int32_t GetNextSpawn() override;
    int32_t BlockColor(int32_t x, int32_t y) override;
    int32_t TileColor(int32_t x, int32_t y) override;

    // ---- MatchTutorial ----
    void GameSet() override;
    void ClearInfoText() override;

    const TutorialData& Data() const { return data_; }

private:
    void AdvanceBoard();
    void RemoveFinger();
    // The last swap that makes a combo, with its left or lower neighbour, as the finger's places.
    void FindFingerMove();
    const TutorialBoard* Board() const;

    TutorialServices s_;
    TutorialData data_;
    std::function<void()> onFinished_;
};

}  // namespace turfswap
