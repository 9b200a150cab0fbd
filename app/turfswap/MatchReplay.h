// Plays a match log back on screen: the level of its set-up line starts, the
// board is put in the logged start position, and each logged move is made
// when the board is idle again and the log's time for it has come. Space
// pauses and resumes; while paused, the right arrow or "n" makes the next
// move at once. Nobody plays for the computer: the log moves for both sides.
#pragma once

#include "match/MatchLog.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

class MatchScene;

class MatchReplay : public Behaviour {
public:
    // Reads a log; throws std::runtime_error with the file, the line and the problem, or when it
    // has no set-up line.
    static std::vector<MatchLog::Line> Load(const std::filesystem::path& file);

    MatchReplay(Engine& engine, MatchScene& scene, std::vector<MatchLog::Line> lines);
    ~MatchReplay() override;

    void Update(Engine& engine) override;

    bool Paused() const { return paused_; }
    // Moves made so far, and moves in the log.
    size_t MovesPlayed() const { return next_; }
    size_t MoveCount() const { return moves_.size(); }
    // A logged move that the board refused (the log does not belong to this build or level).
    bool Diverged() const { return diverged_; }

private:
    struct LoggedMove {
        double seconds;  // since the set-up
        int32_t mover;
        Move move;
    };
    bool Idle() const;
    void PlayNext();

    Engine& engine_;
    MatchScene& scene_;
    int32_t level_ = 0;
    std::string position_;
    double setupSeconds_ = 0;
    std::vector<LoggedMove> moves_;
    size_t next_ = 0;
    bool positioned_ = false;
    double startedAt_ = 0;  // unscaled time when the position was put on the board
    double pausedFor_ = 0;  // unscaled seconds spent paused
    bool paused_ = false;
    bool diverged_ = false;
    Registration behaviour_;
};

}  // namespace turfswap
