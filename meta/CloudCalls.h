// The match's calls of the backend's cloud functions and profile: the own
// records ("getOwnRecords", which replace the locally estimated Elo and win
// statistics in the store), the declared result of an online or filler match
// ("declareResult"), the developer diagnostics, and the display name and
// avatar sent after sign-in and from the customizer. Every failure is written
// to the log and forgotten.
#pragma once

#include "platform/net/BackendClient.h"

#include <optional>
#include <string>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class PlatformRandom;

struct CloudServices {
    BackendClient& backend;
    KeyValueStore& store;
    DebugLog& log;
    PlatformRandom& random;
};

// The player's own records from "getOwnRecords": Elo, wins, losses.
struct OwnRecords {
    int elo = 0, wins = 0, losses = 0;
    // Reads "elo/wins/losses"; nothing unless it is three whole numbers.
    static std::optional<OwnRecords> Read(const std::string& text);
    // Wins in percent of the games, rounded; 0 with no games.
    int WinPercentage() const;
};

class CloudCalls {
public:
    static CloudCalls* instance;

    // Avatar updates sent lately; falls by kAvatarCooling per second.
    float charUpdatesCount = 0;
    static constexpr float kAvatarCooling = 0.15f;
    static constexpr int kAvatarBurst = 5;

    explicit CloudCalls(CloudServices services);
    ~CloudCalls();
    CloudCalls(const CloudCalls&) = delete;
    CloudCalls& operator=(const CloudCalls&) = delete;

    // "getOwnRecords", only while signed in to the backend.
    void GetStats() { StartStatGetter(); }
    void StartStatGetter();
    // Stores the records of a "getOwnRecords" reply; a reply of another form changes nothing.
    void UpdateStatText(const std::string& info);
    // "declareResult" of a match (winner 1 or 2): in a room, `idGame` is its name and the
    // opponent id empty; in a filler match (no room), `idGame` is the stored user id and
    // the opponent id the filler opponent's (empty for a made-up one), and the match's
    // moves go with it for the backend to replay.
    void StartDeclare(const std::optional<std::string>& room, int winner, const std::string& fillerOpponentId,
                      const std::optional<FillerMatch>& filler = std::nullopt);
    // The developer diagnostics of a game: "getRoomData", "requestRuleCheck", "testData".
    void StartRoomDataGetter(const std::string& idGame);
    void StartRuler(const std::string& idGame);
    void StartDataTester(const std::string& idGame);
    // Sends the stored nickname as the display name, picking another one when refused.
    void UpdateDisplayName();
    // Sends the current avatar index, at most kAvatarBurst at once.
    void UpdateAvatar();
    // Lets the avatar updates cool down (unscaled seconds).
    void Tick(float seconds);

private:
    void Call(const char* function, const nlohmann::json& args, bool splitValue);
    std::string NumberSuffix();

    CloudServices services_;
    int nameTries_ = 0;  // made-up names tried in a row
};

}  // namespace turfswap
