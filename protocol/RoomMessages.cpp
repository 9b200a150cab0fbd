/*
 * Turns room operations into JSON text and the service's text back into events. Each builder
 * returns an object whose "op" names the operation; it checks no ranges and leaves sending to the
 * caller. For incoming text, Read picks out the event's name and keeps the whole object, whose
 * body ReadRedirect can then take apart into host, port and room, checked against the RoomWire
 * specs.
 */
#include "protocol/RoomMessages.h"

#include "protocol/JsonFields.h"
#include "protocol/RoomWire.h"

#include <charconv>

namespace turfswap {

using Json = nlohmann::json;
using Key = RoomWire::Key;
using Op = RoomWire::Op;

namespace {
std::string Request(const char* op) {
    return Json{{Key::kOp, op}}.dump();
}
}  // namespace

std::string RoomMessages::Hello(const std::string& version, const std::string& region,
                                const std::string& username, const std::string& token,
                                const std::string& name) {
    // This dump() is strict and throws on text that is not UTF-8, unlike JsonFields::Dump, so the
    // texts must be valid UTF-8 beforehand.
    return Json{{Key::kOp, Op::kHello},     {Key::kVersion, version}, {Key::kRegion, region},
                {Key::kUsername, username}, {Key::kToken, token},     {Key::kName, name}}
        .dump();
}

std::string RoomMessages::Ping(std::int64_t id) {
    return Json{{Key::kOp, Op::kPing}, {Key::kId, id}}.dump();
}

std::string RoomMessages::SetProps(const Json& props) {
    return Json{{Key::kOp, Op::kSetProps}, {Key::kProps, props}}.dump();
}

std::string RoomMessages::JoinRandom(const Json& expected, int maxPlayers) {
    return Json{{Key::kOp, Op::kJoinRandom}, {Key::kExpected, expected}, {Key::kMaxPlayers, maxPlayers}}
        .dump();
}

std::string RoomMessages::Create(const RoomOptions& o) {
    return Json{{Key::kOp, Op::kCreate},          {Key::kMaxPlayers, o.maxPlayers},
                {Key::kPlayerTtl, o.playerTtlMs}, {Key::kEmptyRoomTtl, o.emptyRoomTtlMs},
                {Key::kProps, o.props},           {Key::kLobbyProps, o.lobbyProps}}
        .dump();
}

std::string RoomMessages::Join(const std::string& room) {
    return Json{{Key::kOp, Op::kJoin}, {Key::kRoom, room}}.dump();
}

std::string RoomMessages::Leave(bool inactive) {
    return Json{{Key::kOp, Op::kLeave}, {Key::kInactive, inactive}}.dump();
}

std::string RoomMessages::SetRoom(bool open, bool visible) {
    // Both flags are written each time, so a caller changing one must also pass the current value
    // of the other.
    return Json{{Key::kOp, Op::kSetRoom}, {Key::kOpen, open}, {Key::kVisible, visible}}.dump();
}

std::string RoomMessages::BeginTurn() {
    return Request(Op::kBeginTurn);
}

std::string RoomMessages::MarkFinished(int actor) {
    return Json{{Key::kOp, Op::kMarkFinished}, {Key::kActor, actor}}.dump();
}

std::string RoomMessages::Move(const std::vector<std::uint8_t>& data, bool finished) {
    // The bytes go out as a list of numbers: MoveMessage::Move(1, 2, 1, 3) becomes
    // "data":[2,1,2,1,3].
    return Json{{Key::kOp, Op::kMove}, {Key::kData, data}, {Key::kFinished, finished}}.dump();
}

std::string RoomMessages::ClearHistory() {
    return Request(Op::kClearHistory);
}

std::optional<RoomMessages::Event> RoomMessages::Read(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // yields nothing below.
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto ev = j.find(Key::kEv);
    if (ev == j.end() || !ev->is_string()) return std::nullopt;
    // Braced members are initialised in order, so the name is copied before j, which ev points
    // into, is moved from.
    return Event{ev->get<std::string>(), std::move(j)};
}

std::optional<RoomMessages::Redirect> RoomMessages::ReadRedirect(const Json& body, std::string& problem) {
    Redirect to;
    std::string address;
    try {
        address = JsonFields::Text(body, RoomWire::kAddress);
        to.room = JsonFields::Text(body, RoomWire::kRoom);
    } catch (const FieldError& e) {
        problem = e.what();
        return std::nullopt;
    }
    const auto bad = [&](const char* why) -> std::optional<Redirect> {
        problem = "address \"" + address + "\" " + why;
        return std::nullopt;
    };
    // The last colon is taken because a bracketed IPv6 host has colons of its own; "node:8437"
    // splits into "node" and "8437".
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) return bad("has no port");
    const std::string port = address.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check refuses "80x";
    // an empty port sets ec, and 65536 fails the upper bound.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        return bad("has a port that is not 1 to 65535");
    to.port = static_cast<std::uint16_t>(value);
    to.host = address.substr(0, colon);
    // An IPv6 address is written in brackets, so that its colons are not the port's.
    if (to.host.size() > 2 && to.host.front() == '[' && to.host.back() == ']')
        to.host = to.host.substr(1, to.host.size() - 2);
    else if (to.host.find_first_of("[]:") != std::string::npos)
        return bad("has an IPv6 host without its brackets");
    if (to.host.empty()) return bad("has no host");
    // In a URL these characters would end the host or change which part of the text is the host.
    if (to.host.find_first_of("/?#@ ") != std::string::npos) return bad("has a path or a space in its host");
    return to;
}

}  // namespace turfswap
