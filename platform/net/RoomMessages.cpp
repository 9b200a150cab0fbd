/*
 * Builds the JSON texts sent to a room server and takes apart the ones that come back. An outgoing
 * text is one object whose "op" entry says what is asked, with the arguments beside it; an
 * incoming one is recognised by a string under "ev". Nothing is kept between calls, so the order
 * of messages and the sending itself are up to the caller.
 */
#include "RoomMessages.h"

namespace turfswap {

using Json = nlohmann::json;

namespace {
std::string Op(const char* op) {
    return Json{{"op", op}}.dump();
}
}  // namespace

std::string RoomMessages::Hello(const std::string& version, const std::string& region,
                                const std::string& username, const std::string& token,
                                const std::string& name) {
    // dump() throws on a string that is not valid UTF-8, so the texts passed in must already be
    // UTF-8.
    return Json{{"op", "hello"},        {"version", version}, {"region", region},
                {"username", username}, {"token", token},     {"name", name}}
        .dump();
}

std::string RoomMessages::Ping(std::int64_t id) {
    return Json{{"op", "ping"}, {"id", id}}.dump();
}

std::string RoomMessages::SetProps(const Json& props) {
    // The properties are nested as JSON, not as quoted text: {"a":1} arrives as an object under
    // "props".
    return Json{{"op", "setProps"}, {"props", props}}.dump();
}

std::string RoomMessages::JoinRandom(const Json& expected, int maxPlayers) {
    return Json{{"op", "joinRandom"}, {"expected", expected}, {"maxPlayers", maxPlayers}}.dump();
}

std::string RoomMessages::Create(const RoomOptions& o) {
    // The two lifetimes go out as the numbers given, without conversion, though their wire names
    // lack the "Ms" of the option fields.
    return Json{{"op", "create"},
                {"maxPlayers", o.maxPlayers},
                {"playerTtl", o.playerTtlMs},
                {"emptyRoomTtl", o.emptyRoomTtlMs},
                {"props", o.props},
                {"lobbyProps", o.lobbyProps}}
        .dump();
}

std::string RoomMessages::Join(const std::string& room) {
    return Json{{"op", "join"}, {"room", room}}.dump();
}

std::string RoomMessages::Leave(bool inactive) {
    return Json{{"op", "leave"}, {"inactive", inactive}}.dump();
}

std::string RoomMessages::SetRoom(bool open, bool visible) {
    return Json{{"op", "setRoom"}, {"open", open}, {"visible", visible}}.dump();
}

std::string RoomMessages::BeginTurn() {
    return Op("beginTurn");
}

std::string RoomMessages::MarkFinished(int actor) {
    return Json{{"op", "markFinished"}, {"actor", actor}}.dump();
}

std::string RoomMessages::Move(const std::vector<std::uint8_t>& data, bool finished) {
    // The bytes become a JSON array of numbers: 1 and 255 go out as [1,255].
    return Json{{"op", "move"}, {"data", data}, {"finished", finished}}.dump();
}

std::string RoomMessages::ClearHistory() {
    return Op("clearHistory");
}

std::optional<RoomMessages::Event> RoomMessages::Read(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so fails the next check.
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto ev = j.find("ev");
    if (ev == j.end() || !ev->is_string()) return std::nullopt;
    // Braces evaluate from left to right, so the name is copied out through `ev` before the move
    // empties the object it points into.
    return Event{ev->get<std::string>(), std::move(j)};
}

}  // namespace turfswap
