#pragma once

#include "server/RoomService.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace turfswap::test {

// A connection of the room service that records what the service sends it.
struct FakePeer : server::RoomPeer {
    std::vector<nlohmann::json> got;
    std::string closedWith;
    bool closed = false;
    void Send(std::string text) override { got.push_back(nlohmann::json::parse(text)); }
    void Close(const std::string& reason) override {
        closed = true;
        closedWith = reason;
    }
    // Events named `ev`, in order.
    std::vector<nlohmann::json> Events(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& j : got)
            if (j.value("ev", std::string()) == ev) out.push_back(j);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& j : got) out.push_back(j.value("ev", std::string()));
        return out;
    }
};

}  // namespace turfswap::test
