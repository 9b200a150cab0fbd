// An online match from the command line (`turfswap --online N --server
// HOST:PORT`): signs in to the backend with this data folder's device id (a
// new player with a generated nickname on a fresh folder), connects to the
// room service, looks for an N x N match through matchmaking and plays it in
// a match scene, its countdown on the match screen. The result goes to the
// backend and the new records to the log. A headless run ends once the
// result is on screen and the backend has answered.
#pragma once

#include "app/paths/GamePaths.h"
#include "app/turfswap/MatchScene.h"
#include "match/FillerRecord.h"
#include "meta/FillerPool.h"
#include "meta/MatchBackend.h"
#include "meta/MatchFoundPopup.h"
#include "meta/RpsDemoConnect.h"
#include "platform/engine/Behaviour.h"
#include "platform/net/BackendClient.h"
#include "platform/net/NetLoop.h"
#include "platform/net/RoomClient.h"
#include "platform/net/ServerAddress.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace turfswap {

class DebugLog;
class Engine;
class KeyValueStore;
class PlatformRandom;

class OnlineMatch final : public Behaviour, public MatchBackend {
public:
    // Throws std::runtime_error when the address cannot be read, and what MatchScene throws.
    OnlineMatch(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                PlatformRandom& random, const std::string& server, int32_t gridSize,
                MatchSceneOptions options);
    ~OnlineMatch() override;

    void Update(Engine& engine) override;

    // ---- MatchBackend ----
    void DeclareResult(const std::string& game, int32_t winner, const std::string& opponentId) override;
    void GetOwnRecords() override;
    void RequestRuleCheck(const std::string& game, std::function<void(int32_t winner)> decided) override;

    MatchScene& Scene() { return *scene_; }

private:
    // Seconds a finished match stays before a headless run ends, and the longest wait (in
    // real time: a headless clock runs faster) for the backend's answer to the result.
    static constexpr float kResultSeconds = 2.0f;
    static constexpr std::chrono::seconds kBackendPatience{10};

    // A result declared while the room's board had not decided yet (the last move may still be
    // on its way to the room service) is declared again, a few times, in real time.
    static constexpr int kDeclareTries = 10;
    static constexpr std::chrono::milliseconds kDeclareRetry{300};
    struct Declaration {
        std::string game;
        int32_t winner = 0;
        std::string opponentId;
        std::optional<FillerMatch> filler;  // a filler match's moves, for the backend's replay
        int tries = 0;
        std::chrono::steady_clock::time_point at{};
    };

    void SignIn();
    void Failed(const std::string& what, const BackendError& error);
    void Declare(Declaration declaration);

    Engine& engine_;
    KeyValueStore& store_;
    DebugLog& log_;
    int32_t gridSize_;
    bool quitAfterResult_;
    ServerAddress address_;
    NetLoop loop_;
    StandInFillerPool pool_;
    BackendClient backend_;
    RoomClient client_;
    RpsDemoConnect matchmaking_;
    std::unique_ptr<FillerRecord> filler_;  // stands in front of the scene's match log
    std::unique_ptr<MatchScene> scene_;
    std::unique_ptr<MatchFoundPopup> popup_;
    int pendingCalls_ = 0;                  // backend calls not yet answered
    std::optional<Declaration> redeclare_;  // a result to declare again
    float overFor_ = 0;
    std::chrono::steady_clock::time_point shownUntil_{};  // when the result had been shown
    Registration behaviour_;
};

}  // namespace turfswap
