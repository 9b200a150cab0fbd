// BotPlayer's life cycle, the start and hand-over of a search, the choice
// and timing of the computer's move, and the hints.
#include "opponent/BotPlayer.h"

#include "opponent/BotLevels.h"
#include "opponent/BotMatch.h"
#include "opponent/BotView.h"
#include "opponent/FrameScheduler.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>
#include <string>

namespace turfswap {

BotPlayer* BotPlayer::instance = nullptr;

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// The running search as a task of the frame loop. It stops by itself once
// its player has started another search, been reset or been destroyed.
class BotPlayer::SearchTask final : public FrameTask {
public:
    // The weak pointer leads to a slot holding the player's address, so the task can tell a
    // destroyed player from a living one without keeping it alive.
    SearchTask(std::weak_ptr<BotPlayer*> owner, uint64_t generation, bool makeMove)
        : owner_(std::move(owner)), generation_(generation), makeMove_(makeMove) {}

    std::optional<float> Resume() override {
        std::shared_ptr<BotPlayer*> owner = owner_.lock();
        if (!owner || !*owner) return std::nullopt;
        BotPlayer& bot = **owner;
        // This must come before SearchSlice: a stale task would otherwise add its candidates to
        // the list of the newer search.
        if (bot.searchGeneration_ != generation_) return std::nullopt;
        if (bot.SearchSlice(cursor_, makeMove_)) return std::nullopt;
        // cursor_ keeps the scan position, so the next call goes on behind the last candidate
        // tried.
        return bot.tuning_.searchSliceWait;
    }

private:
    std::weak_ptr<BotPlayer*> owner_;
    uint64_t generation_;
    bool makeMove_;
    int32_t cursor_ = 0;
};

// Members are set in their declared order: difficulty reads the parameter before it is moved into
// tuning_, and strength_ is given the member because the parameter has been emptied by then.
BotPlayer::BotPlayer(BotServices services, BotTuning tuning)
    : difficulty(tuning.startDifficulty),
      services_(services),
      tuning_(std::move(tuning)),
      strength_(tuning_, services_.random, services_.log),
      self_(std::make_shared<BotPlayer*>(this)) {
    if (!instance) instance = this;
    Reset();
}

// Clearing the shared slot turns tasks and delayed calls that still hold it into no-ops, even if
// one of them has it locked.
BotPlayer::~BotPlayer() {
    *self_ = nullptr;
    if (instance == this) instance = nullptr;
}

// Raising the generation is what cancels a running search; its task notices at its next resume.
// The old candidates stay in movesAsync until the next search empties it.
void BotPlayer::Reset() {
    ++searchGeneration_;
    searching_ = false;
    fakeGrids.clear();
    EnsureScratchBoards();
    if (shortCalc) calcDepth = 1;
}

// Boards are only added here. If calcDepth drops, the surplus ones stay until Reset clears the
// list.
void BotPlayer::EnsureScratchBoards() {
    const size_t wanted = static_cast<size_t>(std::max(calcDepth, 1));
    // Scratch boards never stand in for the live board, even before one exists.
    while (fakeGrids.size() < wanted) fakeGrids.push_back(std::make_unique<Grid>(Grid::Scratch{}));
}

void BotPlayer::CopyFakeGrid() {
    if (Grid::instance && !fakeGrids.empty()) fakeGrids[0]->CopyStateFromGrid(*Grid::instance);
}

void BotPlayer::StartGettingAsyncMoves(bool makeMove) {
    Grid* live = Grid::instance;
    if (!live || !live->HasArrays()) {
        services_.log.LogError("The computer cannot search: no live board");
        return;
    }
    // A search still running is dropped: its list is replaced below.
    ++searchGeneration_;
    // The boards must exist before the copy, since CopyFakeGrid does nothing with an empty list,
    // and ownType below is read from the copied board's turn.
    EnsureScratchBoards();
    CopyFakeGrid();

    const int32_t grey = live->DarkCount();
    overrideDifficulty = grey == 1 || grey == 2;
    services_.log.Log(std::string("started ") + TrueFalse(overrideDifficulty) + " " + std::to_string(grey));

    ownType = fakeGrids[0]->turn;
    otherType = OtherPlayer(ownType);
    movesAsync = {};
    searching_ = true;
    // The task gets the generation just raised above, so it stays valid until the next search or
    // Reset raises it again.
    services_.scheduler.StartTask(std::make_unique<SearchTask>(self_, searchGeneration_, makeMove));
}

// Runs once the scan is complete. It gathers the match facts, lets BotStrength pick an index into
// movesAsync, stores the outcome in decision_ and nextMove, and leaves the playing to a delayed
// TriggerDecision.
void BotPlayer::AsyncMovesGot() {
    const bool filler = services_.match.InFillerGame();
    const int32_t fillerStrength = strength_.FillerStrength(services_.store.GetInt(tuning_.ownEloKey));
    services_.log.Log(std::to_string(fillerStrength));

    Grid* live = Grid::instance;
    bool dumbBot = false;
    // In quick mode the level record is not consulted, so dumbBot stays false there.
    if (live && !shortCalc) {
        std::optional<BotLevelRecord> record = services_.levels.LevelRecord(live->adventureIndex);
        dumbBot = record && record->dumbBot;
    }
    BotChoiceContext context;
    context.filler = filler;
    context.weight = strength_.Weight(filler ? fillerStrength : difficulty);
    context.threshold = strength_.Threshold(shortCalc, dumbBot);
    context.playerTwoTiles = live ? live->GetRealTileCount()[1] : 0;
    context.winIntCond = services_.match.WinIntCond();

    const BotChoice choice = strength_.Choose(movesAsync, context);
    if (choice.index < 0) {
        // No swap is accepted: rather than wait forever, the computer gives up its turn.
        services_.log.Log("choice none");
        decision_ = Decision::kPass;
    } else {
        // The flag has to be set before DecisionDelay reads it below. A filler match then clears
        // it, so it lengthens one delay only; in other matches it stays set.
        if (choice.extraWait) addExtraWait = true;
        services_.log.Log("choice " + std::to_string(choice.index));
        nextMove = MoveOf(movesAsync[static_cast<size_t>(choice.index)]);
        decision_ = Decision::kMove;
    }

    const float delay = strength_.DecisionDelay(filler, addExtraWait, services_.match.FreeMovesOnBot());
    if (filler) addExtraWait = false;
    std::weak_ptr<BotPlayer*> owner = self_;
    services_.scheduler.CallAfter("TriggerDecision", delay, [owner] {
        if (auto bot = owner.lock(); bot && *bot) (*bot)->TriggerDecision();
    });
    // The list can go now because nextMove holds its own copy of the chosen swap.
    movesAsync = {};
}

// The match may have ended during the delay, so its state is checked again here and not just when
// the decision was made.
void BotPlayer::TriggerDecision() {
    BotMatch& match = services_.match;
    if (match.GameOver() || !(match.InBotGame() || match.InFillerGame() || match.PlaysForLocalPlayer()))
        return;
    services_.log.Log("Triggering decision...");
    const Decision decision = decision_;
    // Cleared before acting, so a repeated call finds kNone and does not play the same move twice.
    decision_ = Decision::kNone;
    switch (decision) {
        case Decision::kMove:
            services_.view.SpawnSoloFinger(nextMove, false);
            match.MakeMove(nextMove);
            services_.view.PlaySwipeSound();
            break;
        case Decision::kPass:
            services_.log.Log("No swap is accepted: the computer passes its turn");
            match.PassTurn();
            break;
        case Decision::kNone:
            break;
    }
}

// The list is sorted best first, so its front is the hint. An empty list, when no swap was
// accepted, shows nothing.
void BotPlayer::SetHelpers() {
    if (movesAsync.empty()) return;
    services_.view.SpawnSoloFinger(MoveOf(movesAsync.front()), true);
}

bool BotPlayer::HintsShownIn(int32_t adventureIndex) const {
    return adventureIndex >= 0 && adventureIndex < tuning_.hintLevelCount;
}

// The level is checked now, but turn, queue and pointer are checked by StartGettingHelpers when
// the delay is over, since they can change meanwhile.
void BotPlayer::GetHelpersAfter(float secs) {
    Grid* live = Grid::instance;
    if (!live || !HintsShownIn(live->adventureIndex)) return;
    std::weak_ptr<BotPlayer*> owner = self_;
    services_.scheduler.CallAfter("StartGettingHelpers", secs, [owner] {
        if (auto bot = owner.lock(); bot && *bot) (*bot)->StartGettingHelpers();
    });
}

void BotPlayer::StartGettingHelpers() {
    Grid* live = Grid::instance;
    if (!live) return;
    if (live->turn != services_.match.OwnPlayerType() || services_.view.QueueExists() ||
        !services_.match.GameStarted() || services_.view.PointerHeld()) {
        return;
    }
    // This drops any search still running, as every start does.
    StartGettingAsyncMoves(false);
}

// The current difficulty is passed in along with the record, so the result may build on the
// earlier value; without a record it stays unchanged.
void BotPlayer::SetAdventureDifficulty(int32_t adventure) {
    std::optional<BotLevelRecord> record = services_.levels.LevelRecord(adventure);
    if (!record) {
        services_.log.LogError("No level record for adventure " + std::to_string(adventure) +
                               "; the computer keeps strength " + std::to_string(difficulty));
        return;
    }
    difficulty = strength_.AdventureDifficulty(difficulty, *record);
}

int32_t BotPlayer::GetGaussRandom(int32_t min, int32_t max, float weigth) {
    return strength_.GetGaussRandom(min, max, weigth);
}

}  // namespace turfswap
