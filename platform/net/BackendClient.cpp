/*
 * Sends backend calls as JSON posts and turns each reply into a typed value or a BackendError. A
 * public method gives Call a body and a reader; Call posts it with a handler from Reply, which
 * runs on the network thread and only queues the work in inbox_. Poll drains that queue, and there
 * the reply is parsed, read and passed to the caller's callback, so nothing is delivered unless
 * Poll is called regularly. A successful LoginWithCustomId sets session_, which later requests
 * made through Call carry.
 */
#include "platform/net/BackendClient.h"

#include "platform/net/HttpConnection.h"
#include "platform/net/ReplyReader.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"

#include <algorithm>
#include <chrono>

namespace turfswap {

using Json = nlohmann::json;

namespace {
using Wire = BackendWire;
using Key = BackendWire::Key;

// The reader of a reply whose answer is one text member.
BackendClient::Read<std::string> TextMember(const char* key) {
    // The lambda keeps the pointer, not a copy of the text, so the key must outlive the request,
    // as the wire constants do.
    return [key](ReplyReader& r) {
        r.Require(key);
        return r.Text(key);
    };
}
}  // namespace

// A lost connection with the message "timed out" reads "ConnectionFailed (no connection): timed
// out"; an empty error with status 500 reads "BackendError (HTTP 500)".
std::string BackendError::Report() const {
    std::string line = error.empty() ? "BackendError" : error;
    line += " (" + (status == 0 ? std::string("no connection") : "HTTP " + std::to_string(status)) + ")";
    if (!message.empty()) line += ": " + message;
    return line;
}

BackendClient::BackendClient(NetLoop& loop, const std::string& host, std::uint16_t port)
    : http_(HttpConnection::Create(loop, host, port)) {}

BackendClient::BackendClient(std::shared_ptr<HttpConnection> http) : http_(std::move(http)) {}

BackendClient::~BackendClient() = default;

// The callbacks given to this client's calls run inside this one, on the caller's thread.
int BackendClient::Poll() {
    return inbox_->Drain();
}

template <class T>
void BackendClient::Call(const std::string& call, const Json& body, Read<T> read, Ok<T> ok, Fail onError) {
    // Before a login the authorization text is empty. The session is read when the request is
    // made, so a later login does not affect requests already sent.
    std::string auth = session_.empty() ? "" : Wire::kBearer + session_;
    http_->Post(Endpoints::kApi + call, body.dump(), auth,
                Reply<T>(call, std::move(read), std::move(ok), std::move(onError)));
}

// Builds the handler for one request. It works on captured copies and never on the client itself,
// because it runs on the network thread.
template <class T>
std::function<void(int, std::string)> BackendClient::Reply(const std::string& call, Read<T> read, Ok<T> ok,
                                                           Fail onError) {
    // A weak pointer lets a reply that arrives after the queue is gone be dropped quietly.
    std::weak_ptr<MainThreadQueue> inbox = inbox_;
    LogSink log = log_;
    return [inbox, call, log, read = std::move(read), ok = std::move(ok), onError = std::move(onError)](
               int status, std::string text) {
        auto q = inbox.lock();
        if (!q) return;
        q->Push([call, log, status, text = std::move(text), read, ok, onError] {
            // Parsing without exceptions yields a discarded value for bad JSON, which is no object
            // and so ends in the last branch below when the status is an error. With status 0 the
            // text is a reason for the failure, not a reply, and is not parsed.
            Json reply = status == 0 ? Json() : Json::parse(text, nullptr, false);
            BackendError e;
            e.status = status;
            if (status == Wire::kOk) {
                ReplyReader r(reply, call);
                // The reader notes problems as it goes, so read runs to its end even on a bad
                // reply. Its value counts only if Good() holds afterwards; otherwise it is
                // discarded and the caller gets BadReply.
                T value = read(r);
                if (r.Good()) {
                    if (ok) ok(value);
                    return;
                }
                e.error = "BadReply";
                e.message = r.Problem();
                if (log) log("backend: dropped a bad reply: " + r.Problem());
            } else if (status == 0) {
                e.error = "ConnectionFailed";
                e.message = text;
            } else if (reply.is_object()) {
                ReplyReader r(reply, call);
                e.error = r.Text(Key::kError);
                e.message = r.Text(Key::kErrorMessage);
                // An error reply that is itself malformed keeps its HTTP status but is reported as
                // BadReply.
                if (!r.Good()) e = {status, "BadReply", r.Problem()};
            } else {
                e.error = "BadReply";
                e.message = "the backend's reply is not JSON";
            }
            if (onError) onError(e);
        });
    };
}

void BackendClient::LoginWithCustomId(const std::string& customId, bool createAccount,
                                      Ok<std::string> onPlayerId, Fail onError) {
    // Both members are required, so a reply lacking either one leaves session_ and playerId_ as
    // they were.
    struct Login {
        std::string session, playerId;
    };
    Call<Login>(
        Wire::Call::kLoginWithCustomId, {{Key::kCustomId, customId}, {Key::kCreateAccount, createAccount}},
        [](ReplyReader& r) {
            r.Require(Key::kSessionTicket);
            r.Require(Key::kPlayerId);
            return Login{r.Text(Key::kSessionTicket), r.Text(Key::kPlayerId)};
        },
        [this, onPlayerId](const Login& login) {
            // The session is stored before the callback runs, so the callback can start calls that
            // need it straight away.
            session_ = login.session;
            playerId_ = login.playerId;
            if (onPlayerId) onPlayerId(playerId_);
        },
        onError);
}

void BackendClient::GetRoomToken(Ok<std::string> onToken, Fail onError) {
    Call<std::string>(Wire::Call::kGetRoomToken, Json::object(), TextMember(Key::kToken), std::move(onToken),
                      onError);
}

void BackendClient::GetTitleData(Ok<std::map<std::string, std::string>> onData, Fail onError) {
    Call<std::map<std::string, std::string>>(
        Wire::Call::kGetTitleData, Json::object(),
        [](ReplyReader& r) {
            std::map<std::string, std::string> data;
            // The object needs a name of its own: items() refers to it for the whole loop and
            // would dangle on a temporary.
            const Json all = r.Object(Key::kData);
            ReplyReader values = r.Inner(all, Key::kData);
            for (const auto& [k, v] : all.items()) data[k] = values.Text(k.c_str());
            // Reply checks only r, so problems found by the inner reader have to be merged for a
            // bad value to reject the reply.
            r.Merge(values);
            return data;
        },
        std::move(onData), onError);
}

// Asks for the regions twice in a row and times only the second request, so any setup cost of the
// first stays out of the ping. Only one reply reaches the caller: the second, or the first if that
// one failed. Neither request carries a session.
void BackendClient::GetRegions(Ok<std::vector<RegionPing>> onRegions, Fail onError) {
    using Clock = std::chrono::steady_clock;
    const std::string path = std::string(Endpoints::kApi) + Wire::Call::kGetRegions;
    const std::string body = Json::object().dump();
    // The reader is created before the time is known, so it shares this value with the handler
    // that measures it.
    auto ping = std::make_shared<int>(1);  // written on the network thread before the reply is queued
    auto reply = Reply<std::vector<RegionPing>>(
        Wire::Call::kGetRegions,
        [ping](ReplyReader& r) {
            std::vector<RegionPing> regions;
            r.Require(Key::kRegions);
            for (const Json& code : r.List(Key::kRegions)) {
                // The reader looks values up by key, so each bare list element is wrapped in an
                // object with one member to get the same type check.
                const Json member = {{Key::kRegions, code}};
                ReplyReader item = r.Inner(member, Key::kRegions);
                std::string text = item.Text(Key::kRegions);
                r.Merge(item);
                // Empty codes are skipped. The one measured time is given to every region in the
                // list.
                if (!text.empty()) regions.push_back({std::move(text), *ping});
            }
            return regions;
        },
        std::move(onRegions), std::move(onError));
    // The pending handler belongs to the connection's own request; holding the connection strongly
    // there could keep it alive through itself.
    std::weak_ptr<HttpConnection> http = http_;
    http_->Post(path, body, "", [http, path, body, ping, reply](int status, std::string text) {
        auto connection = http.lock();
        // If the connection has gone after a good first reply, that reply is still delivered, with
        // the ping left at 1.
        if (status != Wire::kOk || !connection) return reply(status, std::move(text));
        const Clock::time_point sent = Clock::now();
        connection->Post(path, body, "", [ping, reply, sent](int status, std::string text) {
            // Rounds up to whole milliseconds with a minimum of 1: 2300 microseconds become (2300
            // + 999) / 1000 = 3.
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
            *ping = std::max(1, static_cast<int>((micros.count() + 999) / 1000));
            reply(status, std::move(text));
        });
    });
}

Json BackendClient::DeclareArguments(const std::string& idGame, int winner, const std::string& opponentId,
                                     const std::optional<FillerMatch>& filler) {
    Json args = {{Key::kIdGame, idGame}, {Key::kWinner, winner}, {Key::kOpponentId, opponentId}};
    // Without a filler match the arguments stop at the three members above, and the match key is
    // absent, not null.
    if (!filler) return args;
    Json moves = Json::array();
    // An absent move is sent as an empty array, so every later move keeps its index in the list.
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
    Call<CloudResult>(
        Wire::Call::kExecuteCloudFunction,
        {{Key::kFunctionName, name},
         {Key::kFunctionParameter, args},
         {Key::kGeneratePlayStreamEvent, generateEvent}},
        [](ReplyReader& r) {
            CloudResult c;
            c.result = r.Object(Key::kFunctionResult);
            ReplyReader result = r.Inner(c.result, Key::kFunctionResult);
            // The text is read only for the check: a value of the wrong kind marks the reader, and
            // the merge then fails the whole call.
            result.Text(Key::kMessageValue);
            r.Merge(result);
            const Json logs = r.List(Key::kLogs);
            for (const auto& l : logs) {
                ReplyReader line = r.Inner(l, Key::kLogs);
                // Log lines keep the order of the reply.
                c.logs.push_back(line.Text(Key::kMessage));
                r.Merge(line);
            }
            return c;
        },
        std::move(onResult), onError);
}

void BackendClient::UpdateDisplayName(const std::string& name, Ok<std::string> onName, Fail onError) {
    Call<std::string>(Wire::Call::kUpdateDisplayName, {{Key::kDisplayName, name}},
                      TextMember(Key::kDisplayName), std::move(onName), onError);
}

void BackendClient::UpdateAvatarUrl(const std::string& url, Ok<std::string> onUrl, Fail onError) {
    Call<std::string>(Wire::Call::kUpdateAvatarUrl, {{Key::kAvatarUrl, url}}, TextMember(Key::kAvatarUrl),
                      std::move(onUrl), onError);
}

// Shared by both leaderboard requests, which differ only in call name and body. One malformed row
// rejects the whole list, so callers never get a partial one.
void BackendClient::Leaderboard(const std::string& call, const Json& body,
                                Ok<std::vector<LeaderboardEntry>> ok, Fail onError) {
    Call<std::vector<LeaderboardEntry>>(
        call, body,
        [](ReplyReader& r) {
            std::vector<LeaderboardEntry> entries;
            r.Require(Key::kLeaderboard);
            const Json rows = r.List(Key::kLeaderboard);
            for (const auto& e : rows) {
                ReplyReader row = r.Inner(e, Key::kLeaderboard);
                // The values follow the field order of LeaderboardEntry; reordering that struct
                // would silently swap fields of the same type.
                entries.push_back({row.Text(Key::kDisplayName), row.Text(Key::kPlayerId),
                                   row.SmallInt(Key::kPosition), row.Text(Key::kAvatarUrl),
                                   row.SmallInt(Key::kStatValue)});
                r.Merge(row);
            }
            return entries;
        },
        std::move(ok), onError);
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

Json BackendClient::EventsBody(const std::string& install, const std::vector<ProgressEvent>& events) {
    // Made an array explicitly, because a default Json is null and would be sent as null when
    // there are no events.
    Json list = Json::array();
    for (const auto& e : events)
        list.push_back({{Key::kSequence, e.seq},
                        {Key::kName, e.name},
                        {Key::kValue, e.value},
                        {Key::kStatus, e.status}});
    return {{Key::kInstall, install}, {Key::kEvents, list}};
}

void BackendClient::WriteEvents(const std::string& install, const std::vector<ProgressEvent>& events,
                                Ok<int> onStored, Fail onError) {
    Call<int>(
        Wire::Call::kWriteEvents, EventsBody(install, events),
        [](ReplyReader& r) {
            // Required, so that a reply without the count goes to onError and is not taken for a
            // number of stored events.
            r.Require(Key::kStored);
            return r.SmallInt(Key::kStored);
        },
        std::move(onStored), onError);
}

}  // namespace turfswap
