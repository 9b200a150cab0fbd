#include "BackendClient.h"

#include "HttpConnection.h"

namespace turfswap {

using Json = nlohmann::json;

namespace {
constexpr int kHttpOk = 200;
}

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
    std::string auth = session_.empty() ? "" : "Bearer " + session_;
    http_->Post("/api/" + call, body.dump(), auth,
                [inbox, ok = std::move(ok), onError = std::move(onError)](int status, std::string text) {
                    auto q = inbox.lock();
                    if (!q) return;
                    q->Push([status, text = std::move(text), ok, onError] {
                        Json reply = status == 0 ? Json() : Json::parse(text, nullptr, false);
                        if (status == kHttpOk && reply.is_object()) {
                            if (ok) ok(reply);
                            return;
                        }
                        BackendError e;
                        e.status = status;
                        if (status == 0) {
                            e.error = "ConnectionFailed";
                            e.message = text;
                        } else if (reply.is_object()) {
                            e.error = reply.value("error", "");
                            e.message = reply.value("errorMessage", "");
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
        "LoginWithCustomId", {{"customId", customId}, {"createAccount", createAccount}},
        [this, onPlayerId](const Json& r) {
            session_ = r.value("sessionTicket", "");
            playerId_ = r.value("playerId", "");
            if (onPlayerId) onPlayerId(playerId_);
        },
        onError);
}

void BackendClient::GetRoomToken(Ok<std::string> onToken, Fail onError) {
    Call(
        "GetRoomToken", Json::object(),
        [onToken](const Json& r) {
            if (onToken) onToken(r.value("token", ""));
        },
        onError);
}

void BackendClient::GetTitleData(Ok<std::map<std::string, std::string>> onData, Fail onError) {
    Call(
        "GetTitleData", Json::object(),
        [onData](const Json& r) {
            std::map<std::string, std::string> data;
            Json all = r.value("data", Json::object());
            for (const auto& [k, v] : all.items())
                if (v.is_string()) data[k] = v.get<std::string>();
            if (onData) onData(data);
        },
        onError);
}

void BackendClient::ExecuteCloudFunction(const std::string& name, const Json& args, bool generateEvent,
                                         Ok<CloudResult> onResult, Fail onError) {
    Call(
        "ExecuteCloudFunction",
        {{"functionName", name}, {"functionParameter", args}, {"generatePlayStreamEvent", generateEvent}},
        [onResult](const Json& r) {
            CloudResult c;
            c.result = r.value("functionResult", Json::object());
            for (const auto& l : r.value("logs", Json::array()))
                if (l.is_object()) c.logs.push_back(l.value("message", ""));
            if (onResult) onResult(c);
        },
        onError);
}

void BackendClient::UpdateDisplayName(const std::string& name, Ok<std::string> onName, Fail onError) {
    Call(
        "UpdateDisplayName", {{"displayName", name}},
        [onName](const Json& r) {
            if (onName) onName(r.value("displayName", ""));
        },
        onError);
}

void BackendClient::UpdateAvatarUrl(const std::string& url, Ok<std::string> onUrl, Fail onError) {
    Call(
        "UpdateAvatarUrl", {{"avatarUrl", url}},
        [onUrl](const Json& r) {
            if (onUrl) onUrl(r.value("avatarUrl", ""));
        },
        onError);
}

void BackendClient::Leaderboard(const std::string& call, const Json& body,
                                Ok<std::vector<LeaderboardEntry>> ok, Fail onError) {
    Call(
        call, body,
        [ok](const Json& r) {
            std::vector<LeaderboardEntry> entries;
            for (const auto& e : r.value("leaderboard", Json::array())) {
                if (!e.is_object()) continue;
                entries.push_back({e.value("displayName", ""), e.value("playerId", ""),
                                   e.value("position", 0), e.value("avatarUrl", ""),
                                   e.value("statValue", 0)});
            }
            if (ok) ok(entries);
        },
        onError);
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& statistic, const std::string& playerId,
                                               int maxResults, Ok<std::vector<LeaderboardEntry>> onEntries,
                                               Fail onError) {
    Leaderboard("GetLeaderboardAroundPlayer",
                {{"statisticName", statistic}, {"playerId", playerId}, {"maxResultsCount", maxResults}},
                onEntries, onError);
}

void BackendClient::GetLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                   Ok<std::vector<LeaderboardEntry>> onEntries, Fail onError) {
    Leaderboard(
        "GetLeaderboard",
        {{"statisticName", statistic}, {"startPosition", startPosition}, {"maxResultsCount", maxResults}},
        onEntries, onError);
}

}  // namespace turfswap
