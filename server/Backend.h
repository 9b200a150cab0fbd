#pragma once

#include "protocol/BackendWire.h"
#include "server/Leaderboard.h"
#include "server/RateLimiter.h"
#include "server/RedisLink.h"
#include "server/ServerClock.h"
#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "server/TokenSigner.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace turfswap {
class TileFormats;
}

namespace turfswap::server {

// An HTTP answer of the backend: status and JSON body.
struct BackendReply {
    int status = 200;
    std::string body;
    int retryAfter = 0;  // seconds; above 0 the answer says Retry-After
};

// One backend call as the network layer hands it over.
struct BackendRequest {
    std::string path;
    std::string body;
    std::string authorization;
    std::string address;  // the caller's address key (AddressLimit::Key)
};

// The game backend: custom-id login, room-service tokens, title data, the
// cloud functions, display names, avatars and the "Elo" leaderboard, as
// JSON calls under /api/. It owns the storage, the leaderboard index and
// the rate limits and runs on the storage thread; the network layer hands
// it whole requests. Alone on its store it keeps the index and the limits
// in memory; with the setting redis, in the Redis the nodes share.
class Backend {
public:
    using Clock = ServerClock::Source;

    Backend(const ServerSettings& settings, std::unique_ptr<Storage> storage, Clock clock = {});

    // Answers one request: `path` like "/api/LoginWithCustomId", the JSON
    // body, the Authorization header ("Bearer <session>" or "") and the key
    // of the caller's address ("": a call from inside the process, which no
    // address limit applies to).
    BackendReply Handle(const std::string& path, const std::string& body, const std::string& authorization,
                        const std::string& address = "");
    // Answers calls that arrived together; where the storage gains from it
    // they share one commit, each call still all-or-nothing on its own.
    std::vector<BackendReply> HandleBatch(const std::vector<BackendRequest>& batch);

    // Records a match between two humans (the room service calls this when a
    // room fills, before it tells the players); false when it could not be
    // stored.
    bool RecordGame(const GameRecord& game);
    // Stores the move log of a finished room.
    void StoreMoves(const std::string& idGame, const std::string& moves);
    // Counts a human match as its room's board decided it (the room service calls this):
    // the players' declarations are then held against it. `board` is the board in words.
    void GameDecided(const std::string& idGame, int winner, const std::string& board);
    // The start layouts a filler match's replay draws from (must outlive the backend).
    void SetLayouts(const TileFormats* layouts) { layouts_ = layouts; }

    // An error answer: {code, error, errorMessage} with the kind's status.
    static BackendReply ErrorReply(const BackendErrorKind& kind, const std::string& message);

    // The player id a session ticket belongs to, if valid (used by tests).
    std::optional<std::string> SessionPlayer(const std::string& ticket) const;

    Storage& Store() { return *storage_; }
    Leaderboard& Board() { return *board_; }

private:
    using Json = nlohmann::json;
    BackendReply Dispatch(const std::string& path, const std::string& body, const std::string& authorization,
                          const std::string& address);
    BackendReply Guard(const std::string& path, const std::function<BackendReply()>& call);
    BackendReply Login(const Json& req, const std::string& address);
    BackendReply RoomToken(const Account& me);
    BackendReply TitleData(const Json& req);
    BackendReply Regions() const;
    BackendReply Cloud(const Account& me, const Json& req);
    BackendReply DisplayName(const Account& me, const Json& req);
    BackendReply AvatarUrl(const Account& me, const Json& req);
    BackendReply LeaderboardAround(const Account& me, const Json& req);
    BackendReply LeaderboardTop(const Json& req);
    BackendReply Declare(const Account& me, const Json& args);
    BackendReply DeclareFiller(const Account& me, int winner, const std::string& opponentId,
                               const Json& args);
    BackendReply RuleCheck(const GameRecord& game);
    BackendReply GameDiagnostics(const std::string& function, const Account& me, const Json& args);
    BackendReply Entries(const std::vector<Leaderboard::Entry>& entries);
    // Puts an account's new rating on the leaderboard.
    void Rank(std::int64_t row, int elo);
    // Spends a call of each charge; the refusal of the first that has none.
    std::optional<BackendReply> Limit(const std::vector<RateCharge>& charges, bool spend);
    // WriteEvents (BackendEvents.cpp).
    BackendReply WriteEvents(const Account& me, const Json& req);
    std::int64_t NowMs() const;

    const ServerSettings& settings_;
    std::unique_ptr<Storage> storage_;
    ServerClock clock_;
    TokenSigner signer_;
    std::unique_ptr<RedisLink> redis_;  // with the setting redis only
    std::unique_ptr<Leaderboard> board_;
    RateRule loginLimit_;         // per device
    RateRule addressLoginLimit_;  // per address
    RateRule createLimit_;        // new accounts per address
    RateRule cloudLimit_;         // per player
    RateRule eventLimit_;         // event batches per player
    std::unique_ptr<RateLimits> limits_;
    const TileFormats* layouts_ = nullptr;
    // The rooms' boards as they decided their matches, for "requestRuleCheck"; the oldest
    // go first past kKeptBoards.
    static constexpr std::size_t kKeptBoards = 10000;
    std::map<std::string, std::string> boards_;
    std::deque<std::string> boardOrder_;
    // When each player's last filler result counted, on this server's clock.
    std::unordered_map<std::string, std::int64_t> lastFillerMs_;
};

}  // namespace turfswap::server
