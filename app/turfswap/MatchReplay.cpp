/*
 * Turns a recorded match into moves on the live board. Load reads and checks the text, and the
 * constructor keeps the first set-up line with a position, collects the moves after it and starts
 * the level. Update then works in two stages: it waits for the match to start and loads the logged
 * position over it, and in later frames hands moves to PlayNext one at a time. Both share next_,
 * the index of the next move; putting it at the end of the list stops the replay.
 */
#include "app/turfswap/MatchReplay.h"

#include "app/paths/DataFiles.h"
#include "app/turfswap/MatchScene.h"

#include <stdexcept>

namespace turfswap {

namespace {
// The word after `key` in a set-up line, or empty.
std::string After(const std::vector<std::string>& words, const std::string& key) {
    // Stopping one word early means a key that is the last word gives an empty result instead of a
    // read past the end.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == key) return words[i + 1];
    return {};
}
}  // namespace

std::vector<MatchLog::Line> MatchReplay::Load(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) throw std::runtime_error(file.string() + ": cannot be read");
    std::string error;
    std::optional<std::vector<MatchLog::Line>> lines = MatchLog::Read(*text, &error);
    if (!lines) throw std::runtime_error(file.string() + ": " + error);
    bool setup = false;
    for (const MatchLog::Line& line : *lines) setup = setup || line.event == "setup";
    if (!setup) throw std::runtime_error(file.string() + ": no set-up line: this is not a match log");
    return *lines;
}

MatchReplay::MatchReplay(Engine& engine, MatchScene& scene, std::vector<MatchLog::Line> lines)
    : engine_(engine), scene_(scene) {
    for (const MatchLog::Line& line : lines) {
        if (line.event == "setup" && position_.empty()) {
            // A set-up line without a level plays level 0; text that is not a number makes
            // std::stoi throw.
            level_ = std::stoi(After(line.words, "level").empty() ? "0" : After(line.words, "level"));
            position_ = After(line.words, "position");
            setupSeconds_ = line.stamp.seconds;
        } else if (line.event == "move" && !position_.empty()) {
            // Times are kept relative to the set-up: a set-up at 12.5 and a move at 14.0 give 1.5
            // seconds.
            LoggedMove logged{line.stamp.seconds - setupSeconds_, std::stoi(line.words[0]), {}};
            for (size_t i = 0; i < 4; ++i) logged.move[i] = std::stoi(line.words[i + 1]);
            moves_.push_back(logged);
        }
    }
    // Checked before StartLevel, so a log without a position never starts a level.
    if (position_.empty()) throw std::runtime_error("the match log's set-up line has no position");
    if (!scene_.StartLevel(level_))
        throw std::runtime_error("the match log's level " + std::to_string(level_) + " cannot start");
    behaviour_ = engine.AddBehaviour(*this);
}

MatchReplay::~MatchReplay() = default;

// The queue must be empty and the view must have reached the board's turn, or a move would be made
// on a board the player does not see yet.
bool MatchReplay::Idle() const {
    MoveManager& manager = scene_.Manager();
    BlockManager& view = scene_.View();
    return manager.gameStarted && !manager.gameOver && !scene_.Queue().queueExists() &&
           view.visualTurn == scene_.Board().turn;
}

void MatchReplay::PlayNext() {
    // The index moves on before the move is tried, so the number in the error message counts from
    // one.
    const LoggedMove& logged = moves_[next_++];
    Grid& board = scene_.Board();
    if (board.turn != logged.mover ||
        !board.MakeMove(logged.move[0], logged.move[1], logged.move[2], logged.move[3])) {
        diverged_ = true;
        engine_.LogError("Replay: move " + std::to_string(next_) + " of player " +
                         std::to_string(logged.mover) + " does not fit this board; the replay stops");
        next_ = moves_.size();
    }
}

void MatchReplay::Update(Engine& engine) {
    const double now = engine.Clock().UnscaledTime();
    if (!positioned_) {
        if (!scene_.Manager().gameStarted) return;
        // The level is set up: put the logged start position on it.
        if (!scene_.Saves().LoadStringGame(position_)) {
            diverged_ = true;
            engine.LogError("Replay: the logged start position cannot be loaded");
            // positioned_ is still false here, so another Update would only try the same load
            // again.
            behaviour_ = {};
            return;
        }
        scene_.View().LinkVisualsToCurrentState(false);
        positioned_ = true;
        startedAt_ = now;
        return;
    }
    Input& input = engine.GetInput();
    if (input.GetKeyDown("space")) paused_ = !paused_;
    if (paused_) pausedFor_ += engine.Clock().UnscaledDeltaTime();
    // A key press while the board is busy is lost here, and a move that is overdue simply waits.
    if (next_ >= moves_.size() || !Idle()) return;
    const bool step = paused_ && (input.GetKeyDown("right") || input.GetKeyDown("n"));
    // With a start at 10 and 3 seconds paused, a move logged at 5 is due at 18, since 18 - 10 - 3
    // = 5.
    const bool due = !paused_ && now - startedAt_ - pausedFor_ >= moves_[next_].seconds;
    if (step || due) PlayNext();
}

}  // namespace turfswap
