// The match's results at the backend (the match's MatchBackend): the declared
// result of an online or filler match (a filler match's moves go with it for
// the backend's replay), declared again a few times while the room's board
// has not decided yet; the own records asked for again; the backend's check
// of a room whose boards went out of step. The records a reply carries
// replace the stored Elo and win statistics. It counts the calls not yet
// answered, so that a run that ends after its match waits for them.
#pragma once

#include "match/FillerRecord.h"
#include "meta/MatchBackend.h"
#include "platform/net/BackendClient.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace turfswap {

class CloudCalls;
class DebugLog;

class MatchResults final : public MatchBackend {
public:
    // A result declared while the room's board had not decided yet (the last move may still be
    // on its way to the room service) is declared again, a few times, in real time.
    static constexpr int kDeclareTries = 10;
    static constexpr std::chrono::milliseconds kDeclareRetry{300};

    MatchResults(BackendClient& backend, CloudCalls& cloud, DebugLog& log);

    // The running match's record of moves, and whether it is a filler match.
    void SetFiller(const FillerRecord* record, std::function<bool()> inFiller);
    // Declares again what waits for it (each frame).
    void Update();
    // Backend calls not yet answered.
    int Pending() const { return pending_; }

    // ---- MatchBackend ----
    void DeclareResult(const std::string& game, int32_t winner, const std::string& opponentId) override;
    void GetOwnRecords() override;
    void RequestRuleCheck(const std::string& game, std::function<void(int32_t winner)> decided) override;

    // The winner of a rule check's "moves M;bad B;winner W" (0 when it names none).
    static int32_t CheckedWinner(const std::string& message);

private:
    struct Declaration {
        std::string game;
        int32_t winner = 0;
        std::string opponentId;
        std::optional<FillerMatch> filler;  // a filler match's moves, for the backend's replay
        int tries = 0;
        std::chrono::steady_clock::time_point at{};
    };
    void Declare(Declaration declaration);
    // Stores the records of a reply ("elo/wins/losses"), when it carries them.
    void Records(const std::string& message);

    BackendClient& backend_;
    CloudCalls& cloud_;
    DebugLog& log_;
    const FillerRecord* filler_ = nullptr;
    std::function<bool()> inFiller_;
    int pending_ = 0;
    std::optional<Declaration> redeclare_;
};

}  // namespace turfswap
