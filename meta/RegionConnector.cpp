/*
 * Turns a sign-in into a connection to the region and reports how it went. ApplyUserId starts the
 * connection, and the answer comes through the room client's events, which call `connected` or
 * `failed` if they are set.
 */
#include "meta/RegionConnector.h"

#include "meta/CloudCalls.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

namespace turfswap {

void RegionConnector::ApplyUserId() {
    KeyValueStore& store = services_.store;
    services_.room.SetPlayerName(store.GetString(Prefs::OwnNickName));
    // A stored rating of 0 counts as none and becomes 1200; any other is kept.
    if (store.GetInt(Prefs::OwnElo) == 0) store.SetInt(Prefs::OwnElo, kStartElo);
    if (!services_.room.ConnectToRegion(kRegion, services_.gameVersion))
        services_.log.Log("Room service: already connecting");
    services_.cloud.UpdateDisplayName();
    services_.cloud.UpdateAvatar();
}

bool RegionConnector::Disconnect() {
    return services_.room.LeaveRoom(true);
}

void RegionConnector::ResumeSearch() {
    services_.log.Log("Room service: no search to resume yet");
}

void RegionConnector::OnConnectedToMaster() {
    // Stored before `connected` runs, so the callback can already read the id from the store.
    services_.store.SetString(Prefs::backendId, services_.room.UserId());
    services_.log.Log("Room service: connected to the region " + std::string(kRegion));
    if (services_.connected) services_.connected();
}

void RegionConnector::OnConnectionFail(const std::string& cause) {
    services_.log.LogError("Room service: " + cause);
    if (services_.failed) services_.failed();
}

void RegionConnector::OnError(const std::string& code, const std::string& reason) {
    services_.log.LogError("Room service: " + code + ": " + reason);
}

}  // namespace turfswap
