#include "platform/net/BackendClient.h"

#include "platform/net/HttpConnection.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"

namespace turfswap {

using Json = nlohmann::json;

namespace {
using Wire = BackendWire;
using Key = BackendWire::Key;

// The success handler of a call whose answer the game needs is one text
// member of the reply ("" when the reply lacks it).
std::function<void(const Json&)> TextMember(const char* key, BackendClient::Ok<std::string> ok) {
    return [key, ok = std::move(ok)](const Json& r) {
        if (ok) ok(r.value(key, ""));
    };
}
}  // namespace

std::string BackendError::Report() const {
    std::string line = error.empty() ? "BackendError" : error;
    line += " (" + (status == 0 ? std::string("no connection") : "HTTP " + std::to_string(status)) + ")";
    if (!message.empty()) line += ": " + message;
    return line;
}

BackendClient::BackendClient(NetLoop& loop, const std::string& host, std::uint16_t port)
    : http_(HttpConnection::Create(loop, host, port)) {}

BackendClient::~BackendClient() = default;

int BackendClient::Poll() {
    return inbox_->Drain();
}

void BackendClient::Call(const std::string& call, const Json& body, std::function<void(const Json&)> ok,
                         Fail onError) {
    std::weak_ptr<MainThreadQueue> inbox = inbox_;
    std::string auth = session_.empty() ? "" : Wire::kBearer + session_;
    http_->Post(Endpoints::kApi + call, body.dump(), auth,
                [inbox, ok = std::move(ok), onError = std::move(onError)](int status, std::string text) {
                    auto q = inbox.lock();
                    if (!q) return;
                    q->Push([status, text = std::move(text), ok, onError] {
                        Json reply = status == 0 ? Json() : Json::parse(text, nullptr, false);
                        if (status == Wire::kOk && reply.is_object()) {
                            if (ok) ok(reply);
                            return;
                        }
                        BackendError e;
                        e.status = status;
                        if (status == 0) {
                            e.error = "ConnectionFailed";
                            e.message = text;
                        } else if (reply.is_object()) {
                            e.error = reply.value(Key::kError, "");
                            e.message = reply.value(Key::kErrorMessage, "");
                        } else {
                            e.error = "BadReply";
                            e.message = "the backend's reply is not JSON";
                        }
                        if (onError) onError(e);
                    });
                });
}

void BackendClient::LoginWithCustomId(const std::string& customId, bool createAccount,
                                      Ok<std::string> onPlayerId, Fail onError) {
    Call(
        Wire::Call::kLoginWithCustomId, {{Key::kCustomId, customId}, {Key::kCreateAccount, createAccount}},
        [this, onPlayerId](const Json& r) {
            session_ = r.value(Key::kSessionTicket, "");
            playerId_ = r.value(Key::kPlayerId, "");
            if (onPlayerId) onPlayerId(playerId_);
        },
        onError);
}

void BackendClient::GetRoomToken(Ok<std::string> onToken, Fail onError) {
    Call(Wire::Call::kGetRoomToken, Json::object(), TextMember(Key::kToken, std::move(onToken)), onError);
}

void BackendClient::GetTitleData(Ok<std::map<std::string, std::string>> onData, Fail onError) {
    Call(
        Wire::Call::kGetTitleData, Json::object(),
        [onData](const Json& r) {
            std::map<std::string, std::string> data;
            Json all = r.value(Key::kData, Json::object());
            for (const auto& [k, v] : all.items())
                if (v.is_string()) data[k] = v.get<std::string>();
            if (onData) onData(data);
        },
        onError);
}

Json BackendClient::DeclareArguments(const std::string& idGame, int winner, const std::string& opponentId,
                                     const std::optional<FillerMatch>& filler) {
    Json args = {{Key::kIdGame, idGame}, {Key::kWinner, winner}, {Key::kOpponentId, opponentId}};
    if (!filler) return args;
    Json moves = Json::array();
    for (const auto& m : filler->moves) moves.push_back(m ? Json(*m) : Json::array());
    args[Key::kMatch] = {{Key::kSeed, filler->seed},
                         {Key::kGridSize, filler->gridSize},
                         {Key::kSwapped, filler->swapped},
                         {Key::kMoves, moves}};
    return args;
}

void BackendClient::DeclareResult(const std::string& idGame, int winner, const std::string& opponentId,
                                  const std::optional<FillerMatch>& filler, Ok<CloudResult> onResult,
                                  Fail onError) {
    ExecuteCloudFunction(Wire::Function::kDeclareResult, DeclareArguments(idGame, winner, opponentId, filler),
                         true, std::move(onResult), std::move(onError));
}

void BackendClient::ExecuteCloudFunction(const std::string& name, const Json& args, bool generateEvent,
                                         Ok<CloudResult> onResult, Fail onError) {
    Call(
        Wire::Call::kExecuteCloudFunction,
        {{Key::kFunctionName, name},
         {Key::kFunctionParameter, args},
         {Key::kGeneratePlayStreamEvent, generateEvent}},
        [onResult](const Json& r) {
            CloudResult c;
            c.result = r.value(Key::kFunctionResult, Json::object());
            for (const auto& l : r.value(Key::kLogs, Json::array()))
                if (l.is_object()) c.logs.push_back(l.value(Key::kMessage, ""));
            if (onResult) onResult(c);
        },
        onError);
}

void BackendClient::UpdateDisplayName(const std::string& name, Ok<std::string> onName, Fail onError) {
    Call(Wire::Call::kUpdateDisplayName, {{Key::kDisplayName, name}},
         TextMember(Key::kDisplayName, std::move(onName)), onError);
}

void BackendClient::UpdateAvatarUrl(const std::string& url, Ok<std::string> onUrl, Fail onError) {
    Call(Wire::Call::kUpdateAvatarUrl, {{Key::kAvatarUrl, url}},
         TextMember(Key::kAvatarUrl, std::move(onUrl)), onError);
}

void BackendClient::Leaderboard(const std::string& call, const Json& body,
                                Ok<std::vector<LeaderboardEntry>> ok, Fail onError) {
    Call(
        call, body,
        [ok](const Json& r) {
            std::vector<LeaderboardEntry> entries;
            for (const auto& e : r.value(Key::kLeaderboard, Json::array())) {
                if (!e.is_object()) continue;
                entries.push_back({e.value(Key::kDisplayName, ""), e.value(Key::kPlayerId, ""),
                                   e.value(Key::kPosition, 0), e.value(Key::kAvatarUrl, ""),
                                   e.value(Key::kStatValue, 0)});
            }
            if (ok) ok(entries);
        },
        onError);
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& statistic, const std::string& playerId,
                                               int maxResults, Ok<std::vector<LeaderboardEntry>> onEntries,
                                               Fail onError) {
    Leaderboard(
        Wire::Call::kGetLeaderboardAroundPlayer,
        {{Key::kStatisticName, statistic}, {Key::kPlayerId, playerId}, {Key::kMaxResultsCount, maxResults}},
        onEntries, onError);
}

void BackendClient::GetLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                   Ok<std::vector<LeaderboardEntry>> onEntries, Fail onError) {
    Leaderboard(Wire::Call::kGetLeaderboard,
                {{Key::kStatisticName, statistic},
                 {Key::kStartPosition, startPosition},
                 {Key::kMaxResultsCount, maxResults}},
                onEntries, onError);
}

}  // namespace turfswap
