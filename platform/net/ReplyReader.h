#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

// Checked reads of the members of a message from our server. Nothing here
// throws: a member that is missing takes its fallback, a member of the wrong
// type (or a whole number out of range) marks the message bad, and the first
// problem is kept for the log. The clients read every member first and act
// only on a message that is still good, so a malformed message from a server
// is dropped instead of ending the game.
class ReplyReader {
public:
    // `what` names the message in the problem text ("welcome", "LoginWithCustomId").
    ReplyReader(const nlohmann::json& message, std::string what);

    std::string Text(const char* key, std::string fallback = {});
    std::int64_t Int(const char* key, std::int64_t fallback = 0);
    // A whole number that fits an int.
    int SmallInt(const char* key, int fallback = 0);
    bool Bool(const char* key, bool fallback);
    // A member that must be there at all.
    void Require(const char* key);
    // An object member; an empty object when missing.
    nlohmann::json Object(const char* key);
    // A list member; an empty list when missing.
    nlohmann::json List(const char* key);
    // A list of bytes (whole numbers 0..255).
    std::vector<std::uint8_t> Bytes(const char* key);
    // A reader of a member object (a player of a room); its problems count for this message.
    ReplyReader Inner(const nlohmann::json& member, const char* key);
    void Merge(const ReplyReader& inner);

    bool Good() const { return problem_.empty(); }
    // What was wrong, naming the message and the member; empty while good.
    const std::string& Problem() const { return problem_; }

private:
    const nlohmann::json* Find(const char* key);
    void Bad(const char* key, const char* need);

    const nlohmann::json& message_;
    std::string what_;
    std::string problem_;
};

}  // namespace turfswap
