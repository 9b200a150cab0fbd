/*
 * Runs a fixed series of boards from a per-frame Tick. When no match is running, Tick calls
 * AdvanceBoard, which sets up the next board; the table methods answer from the entry that current
 * selects, and GameSet then reveals the screen parts. MoveMade restarts the waiting time and moves
 * the text on. The move count and text index run on across the boards, while the refill count
 * starts again with each one.
 */
#include "view/Tutorial.h"

#include "match/Analytics.h"
#include "match/MatchScreen.h"
#include "match/MoveManager.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"
#include "rules/Services.h"
#include "view/TutorialScreen.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

Tutorial* Tutorial::instance = nullptr;

namespace {

// The parts of the match screen each board shows, by number.
const std::array<std::vector<int32_t>, Tutorial::kBoards> kReveals{{
    {3, 9},
    {3, 11, 0, 9},
    {3, 11, 0, 9, 7, 2, 6, 4},
}};

// Moves after which the next instruction line shows; the two that also set the hint line.
constexpr std::array<int32_t, 5> kTextMoves{1, 2, 4, 9, 10};
constexpr int32_t kGreysHintMove = 5;
constexpr int32_t kTargetHintMove = 6;
// The board on which the opponent joins in.
constexpr int32_t kOpponentBoard = 2;
constexpr int32_t kHumanPlayer = 1;

// The clamp makes a long frame land on the target instead of passing it: rate 8 with a frame of
// 0.2 s gives 1.6, taken as 1.
float Approach(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// The lines are copied before data is moved from, because infoTexts is declared ahead of data_ and
// members initialise in declaration order. Swapping those declarations would copy from a
// moved-from object.
Tutorial::Tutorial(TutorialServices services, TutorialData data)
    : infoTexts(data.lines), s_(services), data_(std::move(data)) {
    if (!instance) instance = this;
}

Tutorial::~Tutorial() {
    if (instance == this) instance = nullptr;
}

// Null before the first board and past the last listed one; the table methods then use their
// fallbacks.
const TutorialBoard* Tutorial::Board() const {
    if (current < 0 || current >= static_cast<int32_t>(data_.boards.size())) return nullptr;
    return &data_.boards[static_cast<size_t>(current)];
}

// ---- start and stop ----

void Tutorial::Start() {
    if (s_.store.GetInt(Prefs::TutorialDone) == 1)
        DisableSelf();
    else
        ActivateSelf();
}

void Tutorial::ActivateSelf() {
    Disabled = false;
    // One below the first board, since AdvanceBoard increments before it uses the index.
    current = -1;
    movesMade = 0;
    spawned = 0;
    textIndex = -1;
    timeToMove = 0;
    s_.screen.SetLayerActive(true);
    s_.screen.SetInfoText("");
    s_.screen.SetHintText("");
    s_.board.tutorial = true;
}

void Tutorial::DisableSelf() {
    Grid::View().Clear();
    Disabled = true;
    // Whatever the board plays next is a match of its own, not a fourth tutorial board.
    s_.board.tutorial = false;
    RemoveFinger();
    s_.screen.SetLayerActive(false);
}

void Tutorial::ResetScene() {
    s_.store.SetInt(Prefs::TutorialDone, 1);
    s_.store.SetInt(std::string(Prefs::ChallengeUnlocked) + "0", 1);
    if (onFinished_) onFinished_();
}

// ---- the boards ----

void Tutorial::Tick(float dt) {
    if (!Disabled && !s_.match.gameStarted) AdvanceBoard();
    // Checked again because AdvanceBoard may just have switched the tutorial off, after the last
    // board or a failed set-up.
    if (Disabled) return;
    const bool over = s_.match.gameOver;
    // After the game is over the text keeps animating while board states are still queued; the
    // finger part below is skipped either way.
    if (over && !Grid::View().QueueExists()) return;
    infoScale = Approach(infoScale, 1, kInfoGrowRate * dt);
    s_.screen.SetInfoScale(infoScale);
    // The sine is shifted into 0..1, so the scale runs between 1 and 1.1 and never drops below
    // full size.
    hintScale = 1 + kHintPulse * (std::sin(kHintPace * timeToMove) + 1) * 0.5f;
    s_.screen.SetHintScale(hintScale);
    timeToMove += dt;
    if (over) return;
    if (timeToMove > kFingerWait && !fingerShown && s_.board.turn == kHumanPlayer) {
        FindFingerMove();
        fingerDefScale = s_.screen.MakeFinger();
        // Starts from nothing so that the easing below makes the finger grow in.
        fingerScale = 0;
        fingerShown = true;
    }
    if (fingerShown) {
        const float swing = (std::sin(kFingerPace * timeToMove) + 1) * 0.5f;
        const Vec2 position = fingerStart + Vec2{kFingerNudge, 0} + (fingerEnd - fingerStart) * swing;
        // Closes a share of the remaining gap each frame, so the growth slows as it nears full
        // size.
        fingerScale = Approach(fingerScale, fingerDefScale, kFingerGrowRate * dt);
        s_.screen.PlaceFinger(position, fingerScale);
    }
}

void Tutorial::AdvanceBoard() {
    current += 1;
    s_.analytics.Progression(current);
    RemoveFinger();
    timeToMove = 0;
    if (current >= kBoards) {
        s_.log.Log("Tutorial done");
        // Switched off before ResetScene, so the finished callback already finds the tutorial
        // disabled and its layer hidden.
        DisableSelf();
        ResetScene();
        return;
    }
    if (current != kOpponentBoard) s_.hud.SkipEnemySpawn();
    s_.board.tutorial = true;
    if (!s_.board.GameSetup(false, -1)) {
        // A board that cannot start would burn through the rest in as many frames.
        s_.log.LogError("Tutorial: board " + std::to_string(current) + " cannot start; the tutorial stops");
        DisableSelf();
        return;
    }
    spawned = 0;
    SetNextText();
    s_.screen.SetHintText("");
}

void Tutorial::GameSet() {
    const int32_t elements = s_.screen.ElementCount();
    // Everything is hidden first, so a board shows just its own list and nothing left from the
    // previous one. With no valid board all parts stay hidden.
    for (int32_t i = 0; i < elements; ++i) s_.screen.SetElementShown(i, false);
    if (current < 0 || current >= kBoards) return;
    for (int32_t element : kReveals[static_cast<size_t>(current)]) s_.screen.SetElementShown(element, true);
    if (current != kOpponentBoard) return;
    for (const auto& [x, y, owner] : kThirdBoardBombs) {
        BlockData& block = s_.board.Block(x, y);
        block.specialType = kSpecialSquareBomb;
        block.blockOwner = owner;
    }
    // The bombs were written straight into the block data, so the visuals are linked to it again
    // afterwards.
    Grid::View().LinkVisualsToCurrentState(false);
    s_.hud.TurnChangeCompleted();
}

// ---- the lines ----

void Tutorial::SetNextText() {
    textIndex += 1;
    // Past the last line the instruction stays blank.
    const bool known = textIndex >= 0 && textIndex < static_cast<int32_t>(infoTexts.size());
    s_.screen.SetInfoText(known ? infoTexts[static_cast<size_t>(textIndex)] : std::string());
    // Tick grows the line back from zero.
    infoScale = 0;
    s_.screen.SetInfoScale(infoScale);
}

void Tutorial::ClearInfoText() {
    s_.screen.SetInfoText("");
}

// ---- the board's questions ----

void Tutorial::MoveMade() {
    movesMade += 1;
    RemoveFinger();
    timeToMove = 0;
    // Moves 1, 2, 4, 5, 6, 9 and 10 bring a new line; 3, 7 and 8 leave the text alone.
    // AdvanceBoard also takes a line per board, so moving a line in the data shifts all that
    // follow.
    if (movesMade == kGreysHintMove) {
        s_.screen.SetHintText(data_.greysHint);
        SetNextText();
    } else if (movesMade == kTargetHintMove) {
        s_.screen.SetHintText(data_.targetHint);
        SetNextText();
    } else if (std::find(kTextMoves.begin(), kTextMoves.end(), movesMade) != kTextMoves.end()) {
        SetNextText();
    }
}

int32_t Tutorial::GetNextSpawn() {
    const TutorialBoard* board = Board();
    // Counts requests past the end of the list too; AdvanceBoard sets it back to zero for the next
    // board.
    const int32_t index = spawned++;
    // A board that needs more refills than it lists takes random colours from there on.
    if (!board || index >= static_cast<int32_t>(board->spawns.size())) return -1;
    return board->spawns[static_cast<size_t>(index)];
}

int32_t Tutorial::BlockColor(int32_t x, int32_t y) {
    const TutorialBoard* board = Board();
    // Cells outside the table, or no current board, give colour 1. The table is indexed by column
    // first, then row.
    if (!board || x < 0 || x >= TutorialBoard::kWidth || y < 0 || y >= TutorialBoard::kHeight) return 1;
    return board->blocks[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

int32_t Tutorial::TileColor(int32_t x, int32_t y) {
    const TutorialBoard* board = Board();
    // The fallback here is 0, unlike the 1 of BlockColor.
    if (!board || x < 0 || x >= TutorialBoard::kWidth || y < 0 || y >= TutorialBoard::kHeight) return 0;
    return board->tiles[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

// ---- the finger ----

void Tutorial::FindFingerMove() {
    const auto place = [](int32_t x, int32_t y) {
        const WorldPoint p = Grid::GetGridWorldPosition(static_cast<float>(x), static_cast<float>(y), 0);
        return Vec2{p.x, p.y};
    };
    Grid& board = s_.board;
    // Looking only left and down tests each neighbouring pair once: cells (1, 1) and (2, 1) are
    // compared from x = 2. The scan does not stop at a match, so later finds overwrite earlier
    // ones, and within a cell the downward swap wins over the left one.
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            if (x > 0 && board.DoesMoveProduceCombos(x, y, x - 1, y)) {
                fingerStart = place(x, y);
                fingerEnd = place(x - 1, y);
            }
            if (y > 0 && board.DoesMoveProduceCombos(x, y, x, y - 1)) {
                fingerStart = place(x, y);
                fingerEnd = place(x, y - 1);
            }
        }
    }
}

void Tutorial::RemoveFinger() {
    // Callers need not know whether a finger is up; without one this does nothing.
    if (!fingerShown) return;
    fingerShown = false;
    s_.screen.RemoveFinger();
}

}  // namespace turfswap
