// The "Elo" leaderboard as the screens need it: the window around the local
// player (up to 14 above, the player and 5 below, at least 11 rows when the
// board has that many), the player's own position, the top three, and the
// other players of the around-player reply as the pool that filler opponents
// are drawn from (a made-up player while the pool is empty). This keeps the
// data; LeaderBoardPanel shows it.
#pragma once

#include "match/PlayerData.h"
#include "meta/FillerPool.h"
#include "platform/net/BackendClient.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class PlatformRandom;

struct LeaderBoardServices {
    BackendClient& backend;
    KeyValueStore& store;
    DebugLog& log;
    PlatformRandom& random;
    // The first around-player reply has been kept (ConnectionHandler::LeaderboardReady).
    std::function<void()> ready;
};

class LeaderBoards final : public FillerPool {
public:
    static LeaderBoards* instance;
    static constexpr int kAroundCount = 99;
    static constexpr int kTopCount = 3;

    // The rows of the around-player window, the local player's among them or not.
    struct Window {
        std::vector<LeaderboardEntry> rows;
        std::optional<int> own;  // index into rows
        std::vector<PlayerData> pool;
    };
    // Cuts an around-player reply to its window; the local player's entry is
    // the one with the stored user id, or with the stored nickname when no id is stored.
    static Window Cut(const std::vector<LeaderboardEntry>& entries, const std::string& backendId,
                      const std::string& nickname);

    std::vector<PlayerData> otherPlayers;  // the filler-opponent pool
    std::vector<LeaderboardEntry> rows;    // the window around the player
    std::optional<int> ownRow;             // the local player's row
    std::vector<LeaderboardEntry> top3;    // the top of the board
    int trophys = 0;                       // the local player's Elo on the board
    // Replies kept so far: a screen that shows the boards rebuilds when these change.
    int aroundReplies = 0;
    int topReplies = 0;

    explicit LeaderBoards(LeaderBoardServices services);
    ~LeaderBoards() override;
    LeaderBoards(const LeaderBoards&) = delete;
    LeaderBoards& operator=(const LeaderBoards&) = delete;

    // Signed in to the backend: the boards can be asked for.
    bool SignedIn() const { return services_.backend.IsLoggedIn(); }
    // Asks for the window around the local player, if signed in to the backend.
    void PopulateBoards();
    // Asks for the top three.
    void GetTopLeaderboard();
    // A filler opponent: one of the pool, or a made-up "Matcher" at 1200.
    PlayerData GetRandomOther();
    PlayerData RandomOther() override { return GetRandomOther(); }
    // Keeps an around-player reply.
    void AroundArrived(const std::vector<LeaderboardEntry>& entries);

private:
    LeaderBoardServices services_;
};

}  // namespace turfswap
