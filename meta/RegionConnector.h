// Connects to the room service's region once signed in, and nothing more: the
// part of matchmaking the connection needs, standing in until the search for
// an opponent exists. It hears the room client's events.
#pragma once

#include "meta/OnlineSearch.h"
#include "platform/net/RoomListener.h"

#include <functional>
#include <string>

namespace turfswap {

class CloudCalls;
class DebugLog;
class KeyValueStore;
class RoomClient;

struct RegionServices {
    RoomClient& room;
    KeyValueStore& store;
    DebugLog& log;
    CloudCalls& cloud;
    std::string gameVersion;
    // Connected to the region: the connection handler's RegionConnect and the leaderboards.
    std::function<void()> connected;
    // The connection could not be made or was lost (ConnectionHandler::ConnectionFailed).
    std::function<void()> failed;
};

class RegionConnector final : public OnlineSearch, public RoomListener {
public:
    static constexpr const char* kRegion = "us";
    static constexpr int kStartElo = 1200;

    explicit RegionConnector(RegionServices services) : services_(std::move(services)) {}

    void ApplyUserId() override;
    bool CreatingRoom() const override { return false; }
    bool GameStarted() const override { return false; }
    bool Disconnect() override;
    void ResumeSearch() override;

    void OnConnectedToMaster() override;
    void OnConnectionFail(const std::string& cause) override;
    void OnError(const std::string& code, const std::string& reason) override;

private:
    RegionServices services_;
};

}  // namespace turfswap
