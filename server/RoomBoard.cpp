#include "server/RoomBoard.h"

#include "match/MatchRules.h"
#include "platform/core/SeededPlatformRandom.h"
#include "rules/BoardOutlets.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <stdexcept>

namespace turfswap::server {

namespace {

// The rules' few messages go to the server's log at debug level.
class ServerRulesLog final : public DebugLog {
public:
    void Log(std::string_view text) override { spdlog::debug("rules: {}", text); }
    void LogError(std::string_view text) override { spdlog::warn("rules: {}", text); }
};

// What the board asks of its match: only whether the starter is swapped; the server
// sends nothing and has no computer with free moves.
class ServerBoardMatch final : public BoardMatch {
public:
    explicit ServerBoardMatch(bool swapped) : swapped_(swapped) {}
    bool SwapStarterInFiller() override { return swapped_; }

private:
    bool swapped_;
};

std::mutex gRulesLock;

}  // namespace

struct RoomBoard::Parts {
    explicit Parts(const RoomBoard::Start& s, const TileFormats* l)
        : start(s), layouts(l), match(s.swapped), board(Grid::Scratch{}) {}

    RoomBoard::Start start;
    const TileFormats* layouts;
    ServerRulesLog log;
    // The platform source the set-up draws the layout from; a match without a rule set
    // draws nothing from it after that, so it lives only as long as the set-up.
    SeededPlatformRandom* random = nullptr;
    ServerBoardMatch match;
    RandomGenerator generator;
    Grid board;
    int32_t winIntCond = 0;
};

namespace {

// Plugs one RoomBoard's pieces into the rules' class-wide places for the length of a call,
// under the process-wide lock, and puts back what was there after (a process that also
// runs a board of its own, a test or a tool, keeps it).
class Plugged {
public:
    template <class PartsT>
    explicit Plugged(PartsT& parts)
        : lock_(gRulesLock),
          board_(Grid::instance),
          width_(Grid::width),
          height_(Grid::heigth),
          generator_(RandomGenerator::instance),
          layouts_(TileFormats::instance),
          view_(&Grid::View()),
          match_(&Grid::Match()),
          tutorial_(&Grid::Tutorial()),
          setup_(&Grid::Setup()),
          log_(&RulesServices::Log()),
          random_(&RulesServices::Random()) {
        Grid::instance = &parts.board;
        Grid::width = parts.start.size;
        Grid::heigth = parts.start.size;
        RandomGenerator::instance = &parts.generator;
        TileFormats::instance = const_cast<TileFormats*>(parts.layouts);
        Grid::SetOutlets(nullptr, &parts.match, nullptr);
        Grid::SetSetupOutlet(nullptr);
        RulesServices::Set(&parts.log, parts.random);
    }
    ~Plugged() {
        RulesServices::Set(log_, random_);
        Grid::SetOutlets(view_, match_, tutorial_);
        Grid::SetSetupOutlet(setup_);
        TileFormats::instance = layouts_;
        RandomGenerator::instance = generator_;
        Grid::heigth = height_;
        Grid::width = width_;
        Grid::instance = board_;
    }
    Plugged(const Plugged&) = delete;
    Plugged& operator=(const Plugged&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
    Grid* board_;
    int32_t width_, height_;
    RandomGenerator* generator_;
    TileFormats* layouts_;
    BoardView* view_;
    BoardMatch* match_;
    BoardTutorial* tutorial_;
    BoardSetup* setup_;
    DebugLog* log_;
    PlatformRandom* random_;
};

}  // namespace

RoomBoard::Start RoomBoard::ForRoom(const std::string& roomName, int32_t size) {
    return {size, Grid::RoomSeed(roomName), false};
}

RoomBoard::RoomBoard(const Start& start, const TileFormats* layouts) {
    if (start.size < kMinSize || start.size > kMaxSize)
        throw std::invalid_argument("a board of size " + std::to_string(start.size) +
                                    " is not played online");
    {
        // The generator registers itself when none is: that place is the lock's to set.
        std::lock_guard lock(gRulesLock);
        RandomGenerator* const before = RandomGenerator::instance;
        parts_ = std::make_unique<Parts>(start, layouts);
        RandomGenerator::instance = before;
    }
    Parts& p = *parts_;
    // As the game's online set-up: the platform source takes the seed too, so the layout
    // pick agrees.
    SeededPlatformRandom random(static_cast<int32_t>(start.seed));
    p.random = &random;
    Plugged plugged(p);
    p.board.SetUpBoard(start.size, start.seed, 0, -1);
    p.winIntCond = MatchRules::StartWinTarget(start.size, start.size);
    if (start.swapped) {
        // The computer opens: the turn change runs once, then the target starts afresh.
        p.board.turn = 2;
        MatchRules::TurnChanged(p.board, p.winIntCond);
        p.winIntCond = MatchRules::StartWinTarget(start.size, start.size);
    }
    p.random = nullptr;  // the moves draw nothing from it
}

RoomBoard::~RoomBoard() {
    // The generator's own destructor may look at the class-wide place.
    if (parts_) {
        std::lock_guard lock(gRulesLock);
        parts_.reset();
    }
}

int32_t RoomBoard::Turn() const {
    return parts_->board.turn;
}

RoomBoard::Outcome RoomBoard::Play(int32_t player, const Move& move) {
    Parts& p = *parts_;
    if (winner_ != 0)
        return {Verdict::Over, "the match is decided already: player " + std::to_string(winner_) + " won"};
    if (player != p.board.turn)
        return {Verdict::NotOnTurn, "player " + std::to_string(player) + " moved on player " +
                                        std::to_string(p.board.turn) + "'s turn"};
    const int32_t size = p.start.size;
    for (int32_t v : move)
        if (v < 0 || v >= size)
            return {Verdict::OffBoard, "a cell of the move lies off the " + std::to_string(size) + " x " +
                                           std::to_string(size) + " board"};
    Plugged plugged(p);
    if (!p.board.MakeMove(move[0], move[1], move[2], move[3]))
        return {Verdict::Refused, "the rules refuse the swap of [" + std::to_string(move[0]) + ", " +
                                      std::to_string(move[1]) + "] and [" + std::to_string(move[2]) + ", " +
                                      std::to_string(move[3]) + "]"};
    ++moves_;
    winner_ = MatchRules::MoveAccepted(p.board, p.winIntCond);
    // Neither player has a swap left: the match ends on the tiles.
    if (winner_ == 0 && MatchRules::NoAcceptedSwap(p.board) && !MatchRules::OtherCanMove(p.board))
        winner_ = MatchRules::StalemateWinner(p.board.GetRealTileCount());
    return {};
}

void RoomBoard::PassTurn() {
    Parts& p = *parts_;
    if (winner_ != 0) return;
    Plugged plugged(p);
    MatchRules::PassTurn(p.board, p.winIntCond);
}

std::vector<Move> RoomBoard::AcceptedSwaps() const {
    Parts& p = *parts_;
    Plugged plugged(p);
    return p.board.AcceptedSwaps();
}

std::string RoomBoard::Position() const {
    Parts& p = *parts_;
    Plugged plugged(p);
    return SavedGameText::Build(p.board, p.winIntCond, p.generator);
}

std::string RoomBoard::Status() const {
    Parts& p = *parts_;
    Plugged plugged(p);
    const TileCount counts = p.board.GetRealTileCount();
    return "tiles " + std::to_string(counts[0]) + "/" + std::to_string(counts[1]) + ";grey " +
           std::to_string(counts[2]) + ";target " + std::to_string(p.winIntCond) + ";turn " +
           std::to_string(p.board.turn) + ";moves " + std::to_string(moves_);
}

}  // namespace turfswap::server
