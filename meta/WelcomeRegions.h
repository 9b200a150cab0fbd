// The room service's regions for the welcome's list, asked of the backend on
// a connection of its own while the welcome is up (the player is not signed
// in yet): the answer is handed over in the frame it arrives; a server that
// cannot be reached is written to the log and leaves the pinned region.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/net/BackendClient.h"
#include "platform/net/NetLoop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class Engine;

class WelcomeRegions final : public Behaviour {
public:
    using Fetched = std::function<void(std::vector<RegionPing>)>;

    WelcomeRegions(Engine& engine, const std::string& host, std::uint16_t port, DebugLog& log);
    WelcomeRegions(const WelcomeRegions&) = delete;
    WelcomeRegions& operator=(const WelcomeRegions&) = delete;

    // Asks for the regions; `fetched` gets them (in the server's order) when they come.
    void Fetch(Fetched fetched);
    void Update(Engine&) override { backend_.Poll(); }

private:
    DebugLog& log_;
    NetLoop loop_{1};  // before the client, which goes first
    BackendClient backend_;
    Registration behaviour_;
};

}  // namespace turfswap
