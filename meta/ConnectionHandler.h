// The connection's life: starts the sign-in once a nickname is stored and the
// tutorial is done, counts the four steps of readiness that the loading
// overlay shows (backend signed in, region connected, leaderboard loaded, and
// the chat step, which is always done), mirrors the room client's state for
// the rest of the game, keeps the day clock on the room service's time, and
// leaves and resumes the search when the game loses and regains focus.
#pragma once

#include "meta/BackendAuthenticator.h"
#include "meta/Loading.h"
#include "meta/WheelOutlets.h"

#include <string>

namespace turfswap {

class CloudCalls;
class DebugLog;
class KeyValueStore;
class OnlineSearch;
class RoomClient;

struct ConnectionServices {
    AuthServices auth;
    ConnectionOverlay& overlay;
    CloudCalls& cloud;
    OnlineSearch& search;
};

class ConnectionHandler final : public LoadingProgress, public DayClock, private SignInSteps {
public:
    static ConnectionHandler* instance;
    static constexpr double kSecondsPerDay = 86400;

    bool leaderBoardLoaded = false;
    bool connectedToRegion = false;
    bool connectedToChat = false;
    bool backendAuthenticated = false;
    bool activeConnect = false;
    bool activeReady = false;
    bool inRoom = false;
    double lastRealSecs = 0;
    double timeSinceLastReal = 0;
    bool stampGot = false;
    bool queueAfter = false;

    // Connects at once if a nickname is stored and the tutorial is done.
    explicit ConnectionHandler(ConnectionServices services);
    ~ConnectionHandler() override;
    ConnectionHandler(const ConnectionHandler&) = delete;
    ConnectionHandler& operator=(const ConnectionHandler&) = delete;

    BackendAuthenticator& Authenticator() { return auth_; }

    // Signs in unless connected, once a nickname is stored and the tutorial is done.
    void ConnectIfNot();
    // Signs in and shows the overlay.
    void StartConnecting();
    void RegionConnect();
    void LeaderboardReady();
    void ChatConnect();
    bool AllConnected() const;
    // The sign-in or the region connection failed (logged already): the overlay
    // goes so that the game can be played offline; focus regained tries again.
    void ConnectionFailed();
    float GetPercentage() const override;
    // Ready for a search: connected and ready, in no room.
    bool ReadyForSearch() const { return activeReady && activeConnect && !inRoom; }
    // The day clock in seconds, on the room service's time.
    double GetStamp();
    // ---- the day clock ----
    int32_t GetCurrentDay() override;
    int32_t GetSecondsLeftInDay() override;
    // The frame's work (unscaled seconds).
    void Tick(float seconds);
    // The game lost (false) or regained (true) the focus.
    void FocusChanged(bool focus);

private:
    void GetStats() override;
    void ApplyUserId() override;
    void HideLoading() override;
    void ShowUpdate() override;
    void BackendAuth() override;
    void SignInFailed() override { ConnectionFailed(); }
    void CheckIfAllConnected();
    void Refresh();

    ConnectionServices services_;
    BackendAuthenticator auth_;
};

}  // namespace turfswap
