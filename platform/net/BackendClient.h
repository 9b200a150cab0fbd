#pragma once

#include "platform/net/MainThreadQueue.h"
#include "platform/net/NetLoop.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class HttpConnection;
class ReplyReader;

// A failed backend call: the HTTP status (0 when the backend could not be
// reached), the error's short name and its message.
struct BackendError {
    int status = 0;
    std::string error;
    std::string message;
    // One readable line for the debug log.
    std::string Report() const;
};

// One row of the "Elo" leaderboard.
struct LeaderboardEntry {
    std::string displayName;
    std::string playerId;
    int position = 0;  // 0-based
    std::string avatarUrl;
    int value = 0;  // the Elo
};

// The reply of a cloud function: its result object and its log lines.
struct CloudResult {
    nlohmann::json result;  // holds "messageValue"
    std::vector<std::string> logs;
};

// A region of the room service and the round trip to the server, in milliseconds (at least 1).
struct RegionPing {
    std::string code;
    int ping = 0;
};

// A filler match as its result carries it, for the backend to replay: the
// seed its board was set up from, the board size, whether the computer
// opened, and every move in order (nothing for a turn given up).
struct FillerMatch {
    std::int64_t seed = 0;
    int gridSize = 0;
    bool swapped = false;
    std::vector<std::optional<std::array<int, 4>>> moves;
};

// A progression event as the game numbers it: its install's seq-th, with its
// name, value and status (BackendWire::EventStatus).
struct ProgressEvent {
    std::int64_t seq = 0;
    std::string name;
    std::int32_t value = 0;
    std::string status;
    bool operator==(const ProgressEvent&) const = default;
};

// The game's adapter of our game backend: custom-id login with account
// creation, the room-service token, title data, cloud functions, display
// name and avatar address, leaderboards. Requests go out on the NetLoop one
// after another; every success or error handler runs on the main thread in
// Poll(). Session tickets and tokens stay in memory and are never logged.
class BackendClient {
public:
    template <class T>
    using Ok = std::function<void(const T&)>;
    using Fail = std::function<void(const BackendError&)>;

    // Reads a success reply into what the handler gets; a bad member marks the reader.
    template <class T>
    using Read = std::function<T(ReplyReader&)>;
    // Where the client writes what it drops (a bad reply).
    using LogSink = std::function<void(const std::string&)>;

    BackendClient(NetLoop& loop, const std::string& host, std::uint16_t port);
    // Over a given connection (tests give a stand-in).
    explicit BackendClient(std::shared_ptr<HttpConnection> http);
    void SetLog(LogSink log) { log_ = std::move(log); }
    ~BackendClient();

    // Logs in with the device's unique id; on success the session is kept.
    void LoginWithCustomId(const std::string& customId, bool createAccount, Ok<std::string> onPlayerId,
                           Fail onError);
    // A room-service token for the logged-in player (the "token" auth value).
    void GetRoomToken(Ok<std::string> onToken, Fail onError);
    // All title data, key to value.
    void GetTitleData(Ok<std::map<std::string, std::string>> onData, Fail onError);
    // The room service's regions, in the server's order; no sign-in needed. The call goes
    // twice: the first opens the connection, and the round trip of the second, from the
    // request handed over to the reply read, is every region's ping.
    void GetRegions(Ok<std::vector<RegionPing>> onRegions, Fail onError);
    // Runs a cloud function with an argument object.
    void ExecuteCloudFunction(const std::string& name, const nlohmann::json& args, bool generateEvent,
                              Ok<CloudResult> onResult, Fail onError);
    // "declareResult": player `winner` (1 or 2) won the match `idGame`, the room's name
    // against a human (no opponent id, no match: the room's board decides), or the player's
    // own id for a filler match, which names the filler opponent and carries its match.
    void DeclareResult(const std::string& idGame, int winner, const std::string& opponentId,
                       const std::optional<FillerMatch>& filler, Ok<CloudResult> onResult, Fail onError);
    // The argument object of "declareResult".
    static nlohmann::json DeclareArguments(const std::string& idGame, int winner,
                                           const std::string& opponentId,
                                           const std::optional<FillerMatch>& filler);
    // Sets the display name (error message "Name not available" when taken).
    void UpdateDisplayName(const std::string& name, Ok<std::string> onName, Fail onError);
    // Sets the avatar address.
    void UpdateAvatarUrl(const std::string& url, Ok<std::string> onUrl, Fail onError);
    // Up to `maxResults` entries of a statistic around a player.
    void GetLeaderboardAroundPlayer(const std::string& statistic, const std::string& playerId, int maxResults,
                                    Ok<std::vector<LeaderboardEntry>> onEntries, Fail onError);
    // Up to `maxResults` entries of a statistic from `startPosition` on.
    void GetLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                        Ok<std::vector<LeaderboardEntry>> onEntries, Fail onError);

    // Sends progression events of this install in order; the reply is how many the backend
    // did not hold yet (a batch sent twice is stored once).
    void WriteEvents(const std::string& install, const std::vector<ProgressEvent>& events, Ok<int> onStored,
                     Fail onError);
    // The request body of WriteEvents.
    static nlohmann::json EventsBody(const std::string& install, const std::vector<ProgressEvent>& events);

    bool IsLoggedIn() const { return !session_.empty(); }
    const std::string& PlayerId() const { return playerId_; }

    // Runs the handlers of every reply that has arrived (main thread).
    int Poll();

private:
    // A reply that is not what the call answers reaches onError as "BadReply".
    template <class T>
    void Call(const std::string& call, const nlohmann::json& body, Read<T> read, Ok<T> ok, Fail onError);
    // What the network thread does with the reply of a call: hands it to the main thread,
    // where it is read and given to the handlers.
    template <class T>
    std::function<void(int, std::string)> Reply(const std::string& call, Read<T> read, Ok<T> ok,
                                                Fail onError);
    void Leaderboard(const std::string& call, const nlohmann::json& body,
                     Ok<std::vector<LeaderboardEntry>> ok, Fail onError);

    std::shared_ptr<MainThreadQueue> inbox_ = std::make_shared<MainThreadQueue>();
    std::shared_ptr<HttpConnection> http_;
    LogSink log_;
    std::string session_;
    std::string playerId_;
};

}  // namespace turfswap
