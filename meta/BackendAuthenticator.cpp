/*
 * Chains the sign-in through callbacks: the login gives the player id, which is cached while the
 * room token is fetched, then both go to the room client. From there the stats, the title data and
 * the nickname branch are started one after another, without waiting for the title data.
 * signingIn_ covers only the login and token part; a failure there goes through OnBackendError,
 * which clears it so that another try can start.
 */
#include "meta/BackendAuthenticator.h"

#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

namespace turfswap {

BackendAuthenticator* BackendAuthenticator::instance = nullptr;

BackendAuthenticator::BackendAuthenticator(AuthServices services, SignInSteps& steps)
    : services_(std::move(services)), steps_(steps) {
    if (!instance) instance = this;
}

BackendAuthenticator::~BackendAuthenticator() {
    if (instance == this) instance = nullptr;
}

bool BackendAuthenticator::AuthenticateWithBackend() {
    if (signingIn_) return false;
    signingIn_ = true;
    services_.log.Log("Signing in to the backend");
    services_.backend.LoginWithCustomId(
        services_.deviceId, true, [this](const std::string& id) { RequestRelayToken(id); },
        [this](const BackendError& e) { OnBackendError(e); });
    return true;
}

void BackendAuthenticator::RequestRelayToken(const std::string& playerId) {
    _backendPlayerIdCache = playerId;
    services_.backend.GetRoomToken([this](const std::string& token) { AuthenticateWithRelay(token); },
                                   [this](const BackendError& e) { OnBackendError(e); });
}

void BackendAuthenticator::AuthenticateWithRelay(const std::string& token) {
    // Cleared before the steps run: from here on a new sign-in may start, even with the title data
    // still on its way.
    signingIn_ = false;
    services_.log.Log("Authentication complete");
    services_.room.SetAuthValues(_backendPlayerIdCache, token);
    steps_.GetStats();
    // A failure here still reports SignInFailed, although the room client already has its values.
    services_.backend.GetTitleData(
        [this](const std::map<std::string, std::string>& data) { TitleData(data); },
        [this](const BackendError& e) {
            services_.log.LogError("An Error Occurred " + e.message);
            steps_.SignInFailed();
        });
    if (!services_.store.GetString(Prefs::OwnNickName).empty())
        steps_.ApplyUserId();
    else
        steps_.HideLoading();
}

void BackendAuthenticator::TitleData(const std::map<std::string, std::string>& data) {
    // A version mismatch does not end the sequence: BackendAuth follows either way.
    for (const auto& [key, value] : data)
        if (key == BackendWire::kTitleVersion && value != services_.gameVersion) {
            services_.log.Log("This version " + services_.gameVersion + " is not the current one, " + value);
            steps_.ShowUpdate();
        }
    steps_.BackendAuth();
}

void BackendAuthenticator::OnBackendError(const BackendError& error) {
    signingIn_ = false;
    services_.log.LogError(error.Report());
    steps_.SignInFailed();
}

}  // namespace turfswap
