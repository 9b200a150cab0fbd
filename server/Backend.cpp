#include "Backend.h"

#include "Elo.h"
#include "JsonFields.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

namespace turfswap::server {

namespace {
using Json = nlohmann::json;

constexpr const char* kSessionPurpose = "session";
constexpr const char* kRoomPurpose = "room";
constexpr const char* kStatistic = "Elo";
constexpr std::size_t kMaxCustomId = 100;
constexpr std::size_t kMinName = 3;
constexpr std::size_t kMaxName = 25;
constexpr std::size_t kMaxAvatar = 256;
constexpr std::size_t kMaxGameId = 64;
constexpr std::size_t kMaxFunctionName = 64;
constexpr std::size_t kMaxTitleKeys = 64;
constexpr int kMaxResults = 100;
constexpr int kFillerElo = 1200;  // a made-up filler opponent's rating
constexpr double kSecondsPerMinute = 60.0;
constexpr std::int64_t kMsPerSecond = 1000;

// A request the backend refuses, with the error's short name and text.
struct Refusal {
    int status;
    std::string error;
    std::string message;
};

BackendReply Error(int status, const std::string& error, const std::string& message) {
    return {status, JsonFields::Dump(Json{{"code", status}, {"error", error}, {"errorMessage", message}})};
}
BackendReply Ok(const Json& data) {
    return {200, JsonFields::Dump(data)};
}

bool Printable(const std::string& s) {
    return JsonFields::Printable(s);
}

std::string Text(const Json& obj, const char* field, std::size_t minLen, std::size_t maxLen,
                 bool required = true) {
    return JsonFields::Text(obj, field, minLen, maxLen, required);
}

std::int64_t Int(const Json& obj, const char* field, std::int64_t lo, std::int64_t hi,
                 std::int64_t fallback) {
    return JsonFields::Int(obj, field, lo, hi, fallback);
}

Refusal Bad(const std::string& message) {
    return {400, "InvalidParams", message};
}

std::string NameKey(const std::string& name) {
    std::string key;
    for (unsigned char c : name) key += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    return key;
}

std::string Records(const Account& a) {
    return std::to_string(a.elo) + "/" + std::to_string(a.wins) + "/" + std::to_string(a.losses);
}

Json CloudReply(const std::string& function, const std::string& messageValue,
                const std::vector<std::string>& logs) {
    Json logList = Json::array();
    for (const auto& l : logs) logList.push_back({{"level", "Info"}, {"message", l}});
    return {
        {"functionName", function}, {"functionResult", {{"messageValue", messageValue}}}, {"logs", logList}};
}
}  // namespace

Backend::Backend(const ServerSettings& settings, std::unique_ptr<Storage> storage, Clock clock)
    : settings_(settings),
      storage_(std::move(storage)),
      clock_(std::move(clock)),
      signer_(settings.Text("token-secret")),
      loginLimit_(static_cast<double>(settings.Int("login-rate")) / kSecondsPerMinute,
                  static_cast<double>(settings.Int("login-burst"))),
      cloudLimit_(static_cast<double>(settings.Int("cloud-rate")),
                  static_cast<double>(settings.Int("cloud-burst"))) {
    storage_->SetTitleValue("version", settings.Text("title-version"));
    storage_->ForEachRating([this](std::int64_t row, int elo) { board_.Set(row, elo); });
    spdlog::info("backend: {} storage, schema {}, {} ranked players", storage_->Kind(),
                 storage_->SchemaVersion(), board_.Size());
}

std::int64_t Backend::NowMs() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> Backend::SessionPlayer(const std::string& ticket) const {
    return signer_.Verify(kSessionPurpose, ticket, NowMs() / kMsPerSecond);
}

BackendReply Backend::Handle(const std::string& path, const std::string& body,
                             const std::string& authorization) {
    return Guard(path, [&] { return Dispatch(path, body, authorization); });
}

std::vector<BackendReply> Backend::HandleBatch(const std::vector<BackendRequest>& batch) {
    std::vector<BackendReply> replies;
    if (batch.size() == 1 || !storage_->GroupsCommits()) {
        for (const auto& r : batch) replies.push_back(Handle(r.path, r.body, r.authorization));
        return replies;
    }
    try {
        storage_->InTransaction([&] {
            for (const auto& r : batch) {
                replies.push_back(Guard(r.path, [&] {
                    BackendReply out;
                    storage_->InTransaction([&] { out = Dispatch(r.path, r.body, r.authorization); });
                    return out;
                }));
            }
        });
    } catch (const std::exception& e) {
        spdlog::error("backend: a batch of {} calls could not be committed: {}", batch.size(), e.what());
        replies.assign(batch.size(), Error(500, "InternalError", "the backend could not store the call"));
    }
    return replies;
}

BackendReply Backend::Guard(const std::string& path, const std::function<BackendReply()>& call) {
    try {
        return call();
    } catch (const Refusal& r) {
        return Error(r.status, r.error, r.message);
    } catch (const FieldError& e) {
        return Error(400, "InvalidParams", e.what());
    } catch (const Json::exception& e) {
        return Error(400, "InvalidJson", std::string("the body is not valid JSON: ") + e.what());
    } catch (const std::exception& e) {
        spdlog::error("backend: {} failed: {}", path, e.what());
        return Error(500, "InternalError", "the backend could not complete the call");
    }
}

BackendReply Backend::Dispatch(const std::string& path, const std::string& body,
                               const std::string& authorization) {
    {
        Json req = body.empty() ? Json::object() : Json::parse(body);
        if (!req.is_object()) throw Bad("the body must be a JSON object");
        if (path == "/api/LoginWithCustomId") return Login(req);
        if (path == "/api/GetTitleData") return TitleData(req);

        static const std::string kBearer = "Bearer ";
        std::optional<std::string> player;
        if (authorization.rfind(kBearer, 0) == 0)
            player = SessionPlayer(authorization.substr(kBearer.size()));
        bool known = path == "/api/GetRoomToken" || path == "/api/ExecuteCloudFunction" ||
                     path == "/api/UpdateDisplayName" || path == "/api/UpdateAvatarUrl" ||
                     path == "/api/GetLeaderboardAroundPlayer" || path == "/api/GetLeaderboard";
        if (!known) return Error(404, "NotFound", "no such call: " + path);
        if (!player)
            return Error(401, "NotAuthenticated", "a valid session ticket is required; log in first");
        auto me = storage_->GetAccount(*player);
        if (!me) return Error(401, "NotAuthenticated", "the session's account no longer exists");

        if (path == "/api/GetRoomToken") return RoomToken(*me);
        if (path == "/api/UpdateDisplayName") return DisplayName(*me, req);
        if (path == "/api/UpdateAvatarUrl") return AvatarUrl(*me, req);
        if (path == "/api/GetLeaderboardAroundPlayer") return LeaderboardAround(*me, req);
        if (path == "/api/GetLeaderboard") return LeaderboardTop(req);
        if (!cloudLimit_.Allow(me->playerId, NowMs()))
            return Error(429, "TooManyRequests", "too many cloud calls; try again in a moment");
        return Cloud(*me, req);
    }
}

BackendReply Backend::Login(const Json& req) {
    std::string customId = Text(req, "customId", 1, kMaxCustomId);
    auto create = req.value("createAccount", false);
    std::string deviceHash = TokenSigner::Sha256Hex(customId);
    if (!loginLimit_.Allow(deviceHash, NowMs()))
        return Error(429, "TooManyRequests", "too many logins from this device; try again later");
    bool created = false;
    auto account = storage_->LoginDevice(deviceHash, create, static_cast<int>(settings_.Int("start-elo")),
                                         NowMs() / kMsPerSecond, created);
    if (!account)
        return Error(404, "AccountNotFound", "no account for this device and createAccount is false");
    if (created) board_.Set(account->row, account->elo);
    std::int64_t expires = NowMs() / kMsPerSecond + settings_.Int("session-ttl");
    return Ok({{"playerId", account->playerId},
               {"sessionTicket", signer_.Issue(kSessionPurpose, account->playerId, expires)},
               {"newlyCreated", created},
               {"displayName", account->displayName}});
}

BackendReply Backend::RoomToken(const Account& me) {
    std::int64_t expires = NowMs() / kMsPerSecond + settings_.Int("token-ttl");
    return Ok({{"username", me.playerId},
               {"token", signer_.Issue(kRoomPurpose, me.playerId, expires)},
               {"expiresAt", expires}});
}

BackendReply Backend::TitleData(const Json& req) {
    auto all = storage_->TitleData();
    Json data = Json::object();
    auto keys = req.find("keys");
    if (keys == req.end() || keys->is_null()) {
        for (const auto& [k, v] : all) data[k] = v;
    } else {
        if (!keys->is_array() || keys->size() > kMaxTitleKeys)
            throw Bad("field \"keys\" must be a list of texts");
        for (const auto& k : *keys) {
            if (!k.is_string()) throw Bad("field \"keys\" must be a list of texts");
            if (auto it = all.find(k.get<std::string>()); it != all.end()) data[it->first] = it->second;
        }
    }
    return Ok({{"data", data}});
}

BackendReply Backend::DisplayName(const Account& me, const Json& req) {
    std::string name = Text(req, "displayName", 0, SIZE_MAX);
    if (name.size() < kMinName || name.size() > kMaxName || !Printable(name))
        return Error(400, "InvalidDisplayName",
                     "a display name has " + std::to_string(kMinName) + " to " + std::to_string(kMaxName) +
                         " printable characters");
    switch (storage_->SetDisplayName(me.playerId, name, NameKey(name))) {
        case NameResult::Ok:
            return Ok({{"displayName", name}});
        case NameResult::Taken:
            return Error(409, "NameNotAvailable", "Name not available");
        case NameResult::NoAccount:
            break;
    }
    return Error(404, "AccountNotFound", "no such player");
}

BackendReply Backend::AvatarUrl(const Account& me, const Json& req) {
    std::string url = Text(req, "avatarUrl", 0, kMaxAvatar);
    storage_->SetAvatarUrl(me.playerId, url);
    return Ok({{"avatarUrl", url}});
}

BackendReply Backend::Entries(const std::vector<Leaderboard::Entry>& entries) {
    std::vector<std::int64_t> rows;
    for (const auto& e : entries) rows.push_back(e.account);
    std::unordered_map<std::int64_t, Account> byRow;
    for (auto& a : storage_->GetAccounts(rows)) byRow.emplace(a.row, std::move(a));
    // Written directly: this reply is the hot path of a large leaderboard.
    auto quoted = [](const std::string& s) { return JsonFields::Dump(Json(s)); };
    std::string body = R"({"leaderboard":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const Account& a = byRow[e.account];
        if (i) body += ',';
        body += R"({"displayName":)" + quoted(a.displayName) + R"(,"playerId":)" + quoted(a.playerId) +
                R"(,"position":)" + std::to_string(e.position) + R"(,"avatarUrl":)" + quoted(a.avatarUrl) +
                R"(,"statValue":)" + std::to_string(e.value) + "}";
    }
    return {200, body + "]}"};
}

BackendReply Backend::LeaderboardAround(const Account& me, const Json& req) {
    if (Text(req, "statisticName", 1, kMaxFunctionName) != kStatistic)
        return Error(404, "StatisticNotFound", "the only leaderboard is \"Elo\"");
    auto count = Int(req, "maxResultsCount", 1, kMaxResults, kMaxResults);
    std::string playerId = Text(req, "playerId", 1, kMaxGameId, false);
    std::int64_t row = me.row;
    if (!playerId.empty() && playerId != me.playerId) {
        auto other = storage_->GetAccount(playerId);
        if (!other) return Error(404, "AccountNotFound", "no such player");
        row = other->row;
    }
    return Entries(board_.Around(row, count));
}

BackendReply Backend::LeaderboardTop(const Json& req) {
    if (Text(req, "statisticName", 1, kMaxFunctionName) != kStatistic)
        return Error(404, "StatisticNotFound", "the only leaderboard is \"Elo\"");
    auto start = Int(req, "startPosition", 0, INT32_MAX, 0);
    auto count = Int(req, "maxResultsCount", 1, kMaxResults, kMaxResults);
    return Entries(board_.Range(start, count));
}

BackendReply Backend::Cloud(const Account& me, const Json& req) {
    std::string function = Text(req, "functionName", 1, kMaxFunctionName);
    Json args = req.value("functionParameter", Json::object());
    if (!args.is_object()) throw Bad("field \"functionParameter\" must be a JSON object");
    if (function == "getOwnRecords") return Ok(CloudReply(function, Records(me), {}));
    if (function == "declareResult") return Declare(me, args);
    if (function == "getRoomData" || function == "requestRuleCheck" || function == "testData")
        return GameDiagnostics(function, me, args);
    return Error(404, "CloudFunctionNotFound", "no cloud function named \"" + function + "\"");
}

BackendReply Backend::Declare(const Account& me, const Json& args) {
    std::string idGame = Text(args, "idGame", 1, kMaxGameId);
    int winner = static_cast<int>(Int(args, "winner", 1, 2, 0));
    if (winner == 0) throw Bad("missing field \"winner\"");
    std::string opponentId = Text(args, "opponentId", 0, kMaxGameId, false);

    if (idGame == me.playerId) {
        // A filler match: it counts for the declaring player (player 1) only.
        if (opponentId == me.playerId) throw Bad("a filler opponent cannot be the declaring player");
        int opponentElo = kFillerElo;
        if (!opponentId.empty()) {
            auto opponent = storage_->GetAccount(opponentId);
            if (!opponent) return Error(404, "AccountNotFound", "no such filler opponent");
            opponentElo = opponent->elo;
        }
        Account after = me;
        if (winner == 1) {
            after.elo = Elo::Update(me.elo, opponentElo).winner;
            ++after.wins;
        } else {
            after.elo = Elo::Update(opponentElo, me.elo).loser;
            ++after.losses;
        }
        storage_->UpdateRecord(after);
        board_.Set(after.row, after.elo);
        return Ok(CloudReply("declareResult", Records(after), {"filler result counted"}));
    }

    std::optional<Account> winnerAfter, loserAfter;
    bool counted = false;
    storage_->InTransaction([&] {
        auto game = storage_->GetGame(idGame);
        if (!game) throw Refusal{404, "GameNotFound", "no game named \"" + idGame + "\""};
        if (me.playerId != game->player1 && me.playerId != game->player2)
            throw Refusal{403, "NotAPlayer", "only a player of this game may declare its result"};
        if (!storage_->ClaimGame(idGame, winner, me.playerId)) return;
        auto w = storage_->GetAccount(winner == 1 ? game->player1 : game->player2);
        auto l = storage_->GetAccount(winner == 1 ? game->player2 : game->player1);
        if (!w || !l) throw Refusal{404, "AccountNotFound", "a player of this game no longer exists"};
        auto elo = Elo::Update(w->elo, l->elo);
        w->elo = elo.winner;
        ++w->wins;
        l->elo = elo.loser;
        ++l->losses;
        storage_->UpdateRecord(*w);
        storage_->UpdateRecord(*l);
        winnerAfter = w;
        loserAfter = l;
        counted = true;
    });
    if (!counted) return Ok(CloudReply("declareResult", "already counted", {"result was declared before"}));
    board_.Set(winnerAfter->row, winnerAfter->elo);
    board_.Set(loserAfter->row, loserAfter->elo);
    const Account& mine = winnerAfter->playerId == me.playerId ? *winnerAfter : *loserAfter;
    return Ok(CloudReply("declareResult", Records(mine), {"result counted"}));
}

BackendReply Backend::GameDiagnostics(const std::string& function, const Account& me, const Json& args) {
    std::string idGame = Text(args, "idGame", 1, kMaxGameId);
    if (function == "testData") {
        std::ostringstream v;
        v << "player " << me.playerId << ";records " << Records(me) << ";storage " << storage_->Kind()
          << ";time " << NowMs() << ";game " << idGame;
        return Ok(CloudReply(function, v.str(), {"test data"}));
    }
    auto game = storage_->GetGame(idGame);
    if (!game) return Error(404, "GameNotFound", "no game named \"" + idGame + "\"");
    if (me.playerId != game->player1 && me.playerId != game->player2)
        return Error(403, "NotAPlayer", "only a player of this game may read it");
    std::vector<std::string> moves;
    for (std::istringstream in(game->moves); !in.eof();) {
        std::string m;
        std::getline(in, m, ';');
        if (!m.empty()) moves.push_back(m);
    }
    std::ostringstream v;
    if (function == "getRoomData") {
        v << "players " << game->player1 << "," << game->player2 << ";gridsize " << game->gridSize
          << ";winner " << game->winner << ";moves " << moves.size();
        return Ok(CloudReply(function, v.str(), {"room data of " + idGame}));
    }
    // requestRuleCheck: every relayed move must be a move message on the board.
    int bad = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::vector<int> bytes;
        std::istringstream in(moves[i]);
        for (std::string b; std::getline(in, b, ',');) bytes.push_back(std::atoi(b.c_str()));
        if (bytes.empty() || bytes[0] != 2) continue;  // emotes are not moves
        bool ok = bytes.size() == 5;
        for (std::size_t k = 1; ok && k < 5; ++k) ok = bytes[k] >= 0 && bytes[k] < game->gridSize;
        if (ok) ok = std::abs(bytes[1] - bytes[3]) + std::abs(bytes[2] - bytes[4]) == 1;
        if (!ok) {
            ++bad;
            v << "bad move " << i << ": " << moves[i] << ";";
        }
    }
    v << "moves " << moves.size() << ";bad " << bad << ";winner " << game->winner;
    return Ok(CloudReply(function, v.str(), {"rule check of " + idGame}));
}

void Backend::RecordGame(const GameRecord& game) {
    try {
        storage_->RecordGame(game);
    } catch (const std::exception& e) {
        spdlog::error("backend: cannot record game {}: {}", game.idGame, e.what());
    }
}

void Backend::StoreMoves(const std::string& idGame, const std::string& moves) {
    try {
        storage_->StoreMoves(idGame, moves);
    } catch (const std::exception& e) {
        spdlog::error("backend: cannot store moves of {}: {}", idGame, e.what());
    }
}

}  // namespace turfswap::server
