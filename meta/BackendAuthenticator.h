// Signs the device in to the backend, gets the room service's token from it
// and hands that to the room client, then loads the title data and checks
// the game's version against its "version". One request at a time, each
// chained on the reply of the one before; a failed step is logged and ends
// the sequence, which starts again when the game regains focus.
#pragma once

#include "platform/net/BackendClient.h"

#include <map>
#include <string>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class RoomClient;

// What the sign-in reports along the way (answered by ConnectionHandler).
class SignInSteps {
public:
    virtual ~SignInSteps() = default;
    // The room service has its authentication values: the own records are asked for.
    virtual void GetStats() = 0;
    // Signed in with a nickname stored: matchmaking connects to the region.
    virtual void ApplyUserId() = 0;
    // Signed in without a nickname: the overlay goes so that the welcome can be used.
    virtual void HideLoading() = 0;
    // The backend's version of the game is not this one.
    virtual void ShowUpdate() = 0;
    // The title data has arrived.
    virtual void BackendAuth() = 0;
    // A step failed (already logged); the sequence has ended.
    virtual void SignInFailed() = 0;
};

struct AuthServices {
    BackendClient& backend;
    RoomClient& room;
    KeyValueStore& store;
    DebugLog& log;
    std::string deviceId;     // the device's unique id, the login's custom id
    std::string gameVersion;  // compared with the title data's "version"
};

class BackendAuthenticator {
public:
    static BackendAuthenticator* instance;

    std::string _backendPlayerIdCache;  // the player id of the login reply

    BackendAuthenticator(AuthServices services, SignInSteps& steps);
    ~BackendAuthenticator();
    BackendAuthenticator(const BackendAuthenticator&) = delete;
    BackendAuthenticator& operator=(const BackendAuthenticator&) = delete;

    // Starts the sign-in; false while one is already on its way.
    bool AuthenticateWithBackend();
    bool SigningIn() const { return signingIn_; }

private:
    void RequestRelayToken(const std::string& playerId);
    void AuthenticateWithRelay(const std::string& token);
    void TitleData(const std::map<std::string, std::string>& data);
    void OnBackendError(const BackendError& error);

    AuthServices services_;
    SignInSteps& steps_;
    bool signingIn_ = false;  // from the login until the room service has its token
};

}  // namespace turfswap
