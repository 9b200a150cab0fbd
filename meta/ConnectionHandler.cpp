/*
 * Gathers four readiness flags and hides the loading overlay once all are set. ConnectIfNot starts
 * the sign-in; each finished step sets its flag and runs CheckIfAllConnected, so the steps may
 * finish in any order. Tick refreshes the copied room state, completes the chat step and collects
 * the time that GetStamp later adds to the day clock.
 */
#include "meta/ConnectionHandler.h"

#include "meta/CloudCalls.h"
#include "meta/OnlineSearch.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <cmath>

namespace turfswap {

ConnectionHandler* ConnectionHandler::instance = nullptr;

// Only the first object registers itself and connects. auth_ is built from services_, so services_
// must stay declared before it.
ConnectionHandler::ConnectionHandler(ConnectionServices services)
    : services_(std::move(services)), auth_(services_.auth, *this) {
    if (instance) return;
    instance = this;
    ConnectIfNot();
}

ConnectionHandler::~ConnectionHandler() {
    if (instance == this) instance = nullptr;
}

void ConnectionHandler::ConnectIfNot() {
    if (services_.auth.room.IsConnected() || auth_.SigningIn()) return;
    KeyValueStore& store = services_.auth.store;
    if (store.GetString(Prefs::OwnNickName).empty() || store.GetInt(Prefs::TutorialDone) != 1) return;
    // Only region and chat start anew. The other two flags stay set once reached, so reconnecting
    // after a complete start begins at 50 percent.
    connectedToRegion = false;
    connectedToChat = false;
    StartConnecting();
}

void ConnectionHandler::StartConnecting() {
    if (!auth_.AuthenticateWithBackend()) return;  // a sign-in is already on its way
    services_.overlay.ActivateLoading(true);
}

void ConnectionHandler::RegionConnect() {
    connectedToRegion = true;
    CheckIfAllConnected();
}

void ConnectionHandler::BackendAuth() {
    backendAuthenticated = true;
    CheckIfAllConnected();
}

void ConnectionHandler::LeaderboardReady() {
    leaderBoardLoaded = true;
    CheckIfAllConnected();
}

void ConnectionHandler::ChatConnect() {
    connectedToChat = true;
    CheckIfAllConnected();
}

void ConnectionHandler::ConnectionFailed() {
    services_.overlay.ActivateLoading(false);
}

bool ConnectionHandler::AllConnected() const {
    return leaderBoardLoaded && connectedToRegion && connectedToChat && backendAuthenticated;
}

float ConnectionHandler::GetPercentage() const {
    return 0.25f * float(int(leaderBoardLoaded) + int(connectedToRegion) + int(connectedToChat) +
                         int(backendAuthenticated));
}

void ConnectionHandler::CheckIfAllConnected() {
    if (!AllConnected()) return;
    services_.overlay.ActivateLoading(false);
    KeyValueStore& store = services_.auth.store;
    if (store.GetInt(Prefs::WelcomeGamePlayed) == 0) store.SetInt(Prefs::WelcomeGamePlayed, 1);
}

void ConnectionHandler::Refresh() {
    const RoomClient& room = services_.auth.room;
    activeConnect = room.IsConnected();
    activeReady = room.IsReady();
    // A room still being created counts as one, which keeps ReadyForSearch false meanwhile.
    inRoom = room.InRoom() || services_.search.CreatingRoom();
}

double ConnectionHandler::GetStamp() {
    Refresh();
    if (ReadyForSearch())
        lastRealSecs = double(services_.auth.room.ServerTimeMs()) / 1000.0;
    else
        lastRealSecs += timeSinceLastReal;
    // Both branches have accounted for the elapsed time; kept, it would be counted twice. Offline
    // from 1000, 5 seconds give 1005 and 2 more give 1007.
    timeSinceLastReal = 0;
    return lastRealSecs;
}

int32_t ConnectionHandler::GetCurrentDay() {
    return static_cast<int32_t>(std::floor(float(GetStamp()) / float(kSecondsPerDay)));
}

// At 200000 seconds, 27200 of the day have passed and 59200 are left. Exactly at the turn of a day
// the answer is the full 86400.
int32_t ConnectionHandler::GetSecondsLeftInDay() {
    return static_cast<int32_t>(kSecondsPerDay - std::fmod(GetStamp(), kSecondsPerDay));
}

void ConnectionHandler::Tick(float seconds) {
    Refresh();
    if (!connectedToChat) ChatConnect();
    // Runs once, at the first readiness, to put the clock on the room service's time even if
    // nobody asks for the day.
    if (!stampGot && ReadyForSearch()) {
        stampGot = true;
        GetStamp();
    }
    timeSinceLastReal += seconds;
    services_.cloud.Tick(seconds);
}

void ConnectionHandler::FocusChanged(bool focus) {
    services_.auth.log.Log(std::string("focus change ") + (focus ? "True" : "False"));
    Refresh();
    if (!focus) {
        if (services_.auth.room.InRoom() && !services_.search.MatchStarted()) {
            if (!services_.search.Disconnect()) services_.auth.log.Log("couldn't disconnect");
            // Set even when the disconnect did not succeed, so the search resumes on return. A
            // started match is not left.
            queueAfter = true;
        }
        return;
    }
    ConnectIfNot();
    if (queueAfter) {
        // Cleared first, so one loss of focus resumes the search once.
        queueAfter = false;
        services_.search.ResumeSearch();
    }
}

void ConnectionHandler::GetStats() {
    services_.cloud.GetStats();
}

void ConnectionHandler::ApplyUserId() {
    services_.search.ApplyUserId();
}

void ConnectionHandler::HideLoading() {
    services_.overlay.ActivateLoading(false);
}

void ConnectionHandler::ShowUpdate() {
    services_.overlay.ShowUpdate();
}

}  // namespace turfswap
