/*
 * Answers the game's HTTP-style calls, each a path with a JSON body, and keeps ratings in step
 * with match results. A call passes through Guard, which turns exceptions into error replies, and
 * Dispatch, which checks the session and picks the handler. Storage holds the lasting state; the
 * leaderboard is a copy of its ratings and is updated after storage. Ratings change in two ways: a
 * room's board decides a human match through GameDecided, or a player declares a filler match that
 * is replayed first. The latest board verdicts and the times of filler results live only in
 * memory.
 */
#include "server/Backend.h"

#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "protocol/JsonFields.h"
#include "protocol/RoomWire.h"
#include "server/Elo.h"
#include "server/FillerReplay.h"
#include "server/LeaderboardTree.h"
#include "server/NameText.h"
#include "server/NodePlace.h"
#include "server/Refusal.h"
#include "server/SharedLeaderboard.h"
#include "server/SharedLimits.h"

#include <spdlog/spdlog.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

namespace turfswap::server {

namespace {
using Json = nlohmann::json;
using Wire = BackendWire;
using Key = BackendWire::Key;
using Call = BackendWire::Call;
using Function = BackendWire::Function;

constexpr int kFillerElo = 1200;  // a made-up filler opponent's rating
constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr std::int64_t kMsPerSecond = 1000;

BackendReply Error(const BackendErrorKind& kind, const std::string& message) {
    return Backend::ErrorReply(kind, message);
}
BackendReply Ok(const Json& data) {
    return {Wire::kOk, JsonFields::Dump(data)};
}

// The path of a call.
std::string Path(const char* call) {
    return Endpoints::kApi + std::string(call);
}

// Made to be thrown: Guard catches it and answers with invalid parameters, so a handler can give
// up at any depth without passing a reply back.
Refusal<BackendErrorKind> Bad(const std::string& reason) {
    return {Wire::kInvalidParams, reason};
}

// True when a leaderboard request names the one statistic there is.
bool IsStatistic(const Json& req) {
    return JsonFields::Text(req, Wire::kStatisticName) == Wire::kStatistic;
}
std::string StatisticRefusal() {
    return std::string("the only leaderboard is \"") + Wire::kStatistic + "\"";
}

// A refusal over a rate limit, with the whole seconds to wait.
BackendReply TooMany(const std::string& message, std::int64_t waitMs) {
    BackendReply r = Backend::ErrorReply(Wire::kTooManyRequests, message);
    // Rounded up so that a client which waits as told does not come back too early: 1001 ms gives
    // 2 seconds. The floor of 1 keeps a wait of 0 ms from being sent as no wait.
    r.retryAfter = static_cast<int>(std::max<std::int64_t>(1, (waitMs + kMsPerSecond - 1) / kMsPerSecond));
    return r;
}

// Rating, wins and losses in that order, such as "1200/3/1".
std::string Records(const Account& a) {
    return std::to_string(a.elo) + "/" + std::to_string(a.wins) + "/" + std::to_string(a.losses);
}

Json CloudReply(const std::string& function, const std::string& messageValue,
                const std::vector<std::string>& logs) {
    Json logList = Json::array();
    for (const auto& l : logs) logList.push_back({{Key::kLevel, Wire::kLogLevel}, {Key::kMessage, l}});
    return {{Key::kFunctionName, function},
            {Key::kFunctionResult, {{Key::kMessageValue, messageValue}}},
            {Key::kLogs, logList}};
}
}  // namespace

// The rules hold rates per second, so the settings given per minute or per hour are divided here:
// a login-rate of 6 becomes 0.1 per second. The cloud rate is used as it is, already per second.
// Each rule carries its own refusal text, which Limit sends to the client.
Backend::Backend(const ServerSettings& settings, std::unique_ptr<Storage> storage, Clock clock)
    : settings_(settings),
      storage_(std::move(storage)),
      clock_(std::move(clock)),
      signer_(settings.Text("token-secret")),
      loginLimit_{"login", static_cast<double>(settings.Int("login-rate")) / kSecondsPerMinute,
                  static_cast<double>(settings.Int("login-burst")),
                  "too many logins from this device; try again later"},
      addressLoginLimit_{"address-login",
                         static_cast<double>(settings.Int("address-login-rate")) / kSecondsPerMinute,
                         static_cast<double>(settings.Int("address-login-burst")),
                         "too many logins from this address; try again later"},
      createLimit_{"create", static_cast<double>(settings.Int("create-rate")) / kSecondsPerHour,
                   static_cast<double>(settings.Int("create-burst")),
                   "too many new accounts from this address; try again later"},
      cloudLimit_{"cloud", static_cast<double>(settings.Int("cloud-rate")),
                  static_cast<double>(settings.Int("cloud-burst")),
                  "too many cloud calls; try again in a moment"},
      eventLimit_{"event", static_cast<double>(settings.Int("event-rate")) / kSecondsPerMinute,
                  static_cast<double>(settings.Int("event-burst")),
                  "too many event batches; try again in a moment"} {
    storage_->SetTitleValue(Wire::kTitleVersion, settings.Text("title-version"));
    // Without Redis this node ranks alone: the tree starts empty at each start and is filled from
    // every stored rating, and the rate limits are counted in this process.
    if (settings.Text("redis").empty()) {
        auto tree = std::make_unique<LeaderboardTree>();
        storage_->ForEachRating([&](std::int64_t row, int elo) { tree->Set(row, elo); });
        board_ = std::move(tree);
        limits_ = std::make_unique<LocalRateLimits>();
    } else {
        // Shared with the other nodes of this Redis; the set is built from storage if it is missing.
        redis_ = std::make_unique<RedisLink>(settings.Text("redis"), settings.Text("redis-password"));
        NodePlace keys;
        keys.prefix = settings.Text("redis-prefix");
        board_ = std::make_unique<SharedLeaderboard>(
            *redis_, keys.Key("lb"), [this](const auto& visit) { storage_->ForEachRating(visit); });
        limits_ = std::make_unique<SharedLimits>(*redis_, keys.prefix);
    }
    spdlog::info("backend: {} storage, schema {}, {} ranked players{}", storage_->Kind(),
                 storage_->SchemaVersion(), board_->Size(), redis_ ? " (shared through Redis)" : "");
}

std::int64_t Backend::NowMs() const {
    return clock_.NowMs();
}

// Checks the ticket under the session purpose, the one Login issues it with. Room tokens come from
// the same signer under a different purpose, so the purpose given here has to match the one in
// Login.
std::optional<std::string> Backend::SessionPlayer(const std::string& ticket) const {
    return signer_.Verify(Wire::kSessionPurpose, ticket, clock_.NowSeconds());
}

BackendReply Backend::ErrorReply(const BackendErrorKind& kind, const std::string& message) {
    return {kind.status,
            JsonFields::Dump(
                Json{{Key::kCode, kind.status}, {Key::kError, kind.error}, {Key::kErrorMessage, message}})};
}

BackendReply Backend::Handle(const std::string& path, const std::string& body,
                             const std::string& authorization, const std::string& address) {
    return Guard(path, [&] { return Dispatch(path, body, authorization, address); });
}

// Runs several calls under one outer transaction when the storage can group commits, so that they
// share one commit. A single call, or a storage that cannot group, takes the plain path through
// Handle. Replies come back in the order of the requests.
std::vector<BackendReply> Backend::HandleBatch(const std::vector<BackendRequest>& batch) {
    std::vector<BackendReply> replies;
    if (batch.size() == 1 || !storage_->GroupsCommits()) {
        for (const auto& r : batch) replies.push_back(Handle(r.path, r.body, r.authorization, r.address));
        return replies;
    }
    try {
        storage_->InTransaction([&] {
            for (const auto& r : batch) {
                // Guard sits outside the inner transaction and inside the outer one. An exception
                // thereby leaves the call's own transaction first, and becomes an error reply
                // before it can reach the outer one and end the whole batch.
                replies.push_back(Guard(r.path, [&] {
                    BackendReply out;
                    storage_->InTransaction(
                        [&] { out = Dispatch(r.path, r.body, r.authorization, r.address); });
                    return out;
                }));
            }
        });
    } catch (const std::exception& e) {
        spdlog::error("backend: a batch of {} calls could not be committed: {}", batch.size(), e.what());
        // The calls may already have produced good replies, but nothing they wrote was committed.
        // All replies are replaced, one per request, so that no client is told its call was
        // stored.
        replies.assign(batch.size(), Error(Wire::kInternalError, "the backend could not store the call"));
    }
    return replies;
}

// The order of the handlers matters: JSON exceptions derive from std::exception, so the general
// handler has to come last or it would report a malformed body as an internal error. Only that
// last handler hides the exception's text from the client and writes it to the log instead.
BackendReply Backend::Guard(const std::string& path, const std::function<BackendReply()>& call) {
    try {
        return call();
    } catch (const Refusal<BackendErrorKind>& r) {
        return Error(r.error, r.reason);
    } catch (const FieldError& e) {
        return Error(Wire::kInvalidParams, e.what());
    } catch (const Json::exception& e) {
        return Error(Wire::kInvalidJson, std::string("the body is not valid JSON: ") + e.what());
    } catch (const std::exception& e) {
        spdlog::error("backend: {} failed: {}", path, e.what());
        return Error(Wire::kInternalError, "the backend could not complete the call");
    }
}

// Login, title data and regions are answered before any session check, since a client needs them
// without a ticket. For the rest, the path is checked first, then the ticket, then the account, so
// an unknown path gets "not found" even from a client that is not logged in.
BackendReply Backend::Dispatch(const std::string& path, const std::string& body,
                               const std::string& authorization, const std::string& address) {
    {
        // An empty body counts as an empty object, so calls without parameters need not send one.
        // Other JSON values, such as a list, are refused because the handlers look up fields by
        // name.
        Json req = body.empty() ? Json::object() : Json::parse(body);
        if (!req.is_object()) throw Bad("the body must be a JSON object");
        if (path == Path(Call::kLoginWithCustomId)) return Login(req, address);
        if (path == Path(Call::kGetTitleData)) return TitleData(req);
        if (path == Path(Call::kGetRegions)) return Regions();

        static const std::string kBearer = Wire::kBearer;
        std::optional<std::string> player;
        // Tests that the header starts with the bearer prefix. Without it `player` stays empty and
        // is treated like a ticket that fails the check.
        if (authorization.rfind(kBearer, 0) == 0)
            player = SessionPlayer(authorization.substr(kBearer.size()));
        // This list and the branches below must change together. Whatever is listed here but has
        // no branch of its own falls through to the last line and is run as a cloud function.
        bool known = path == Path(Call::kGetRoomToken) || path == Path(Call::kExecuteCloudFunction) ||
                     path == Path(Call::kUpdateDisplayName) || path == Path(Call::kUpdateAvatarUrl) ||
                     path == Path(Call::kGetLeaderboardAroundPlayer) || path == Path(Call::kGetLeaderboard) ||
                     path == Path(Call::kWriteEvents);
        if (!known) return Error(Wire::kNotFound, "no such call: " + path);
        if (!player)
            return Error(Wire::kNotAuthenticated, "a valid session ticket is required; log in first");
        // A ticket is verified by its signature and can outlive its account, so the account is
        // looked up on each call. The handlers get this copy, read before they run.
        auto me = storage_->GetAccount(*player);
        if (!me) return Error(Wire::kNotAuthenticated, "the session's account no longer exists");

        if (path == Path(Call::kGetRoomToken)) return RoomToken(*me);
        if (path == Path(Call::kUpdateDisplayName)) return DisplayName(*me, req);
        if (path == Path(Call::kUpdateAvatarUrl)) return AvatarUrl(*me, req);
        if (path == Path(Call::kGetLeaderboardAroundPlayer)) return LeaderboardAround(*me, req);
        if (path == Path(Call::kGetLeaderboard)) return LeaderboardTop(req);
        if (path == Path(Call::kWriteEvents)) {
            if (auto refused = Limit({{&eventLimit_, me->playerId}}, true)) return *refused;
            return WriteEvents(*me, req);
        }
        if (auto refused = Limit({{&cloudLimit_, me->playerId}}, true)) return *refused;
        return Cloud(*me, req);
    }
}

// Finds or creates the account of a device, known to storage only by the hash of its id. The
// limits are checked without spending before storage is touched, and spent together once it is
// clear whether an account has to be made. A known device with an address pays two charges, a new
// one that asks for an account pays three.
BackendReply Backend::Login(const Json& req, const std::string& address) {
    std::string customId = JsonFields::Text(req, Wire::kCustomId);
    auto create = req.value(Wire::kCreateAccountFlag.name, Wire::kCreateAccountFlag.fallback);
    std::string deviceHash = TokenSigner::Sha256Hex(customId);
    // Every login counts for its device and its address; a new account also
    // for the address's account creations. Nothing is spent on a refusal.
    std::vector<RateCharge> charges{{&loginLimit_, deviceHash}};
    if (!address.empty()) charges.push_back({&addressLoginLimit_, address});
    if (auto refused = Limit(charges, false)) return *refused;
    bool created = false;
    // Creation is off here, so this call only looks for an existing account; the starting rating
    // of 0 is not used.
    auto account = storage_->LoginDevice(deviceHash, false, 0, clock_.NowSeconds(), created);
    if (!account && create && !address.empty()) charges.push_back({&createLimit_, address});
    // Spent before the account is created, so a refusal by the creation limit leaves no account
    // behind. A login that then finds no account and may not create one has still paid.
    if (auto refused = Limit(charges, true)) return *refused;
    if (!account)
        account = storage_->LoginDevice(deviceHash, create, static_cast<int>(settings_.Int("start-elo")),
                                        clock_.NowSeconds(), created);
    if (!account)
        return Error(Wire::kAccountNotFound,
                     std::string("no account for this device and ") + Key::kCreateAccount + " is false");
    // Only a new account needs a place on the leaderboard; an existing one was ranked when it was
    // created or when the board was built from storage.
    if (created) Rank(account->row, account->elo);
    std::int64_t expires = clock_.NowSeconds() + settings_.Int("session-ttl");
    // A filler match played after this login takes its time from here.
    lastFillerMs_.emplace(account->playerId, NowMs());
    return Ok({{Key::kPlayerId, account->playerId},
               {Key::kSessionTicket, signer_.Issue(Wire::kSessionPurpose, account->playerId, expires)},
               {Key::kNewlyCreated, created},
               {Key::kDisplayName, account->displayName}});
}

// Swallows the leaderboard's failure because callers have already stored the rating. Letting it
// out would turn a counted result or a finished login into an error reply.
void Backend::Rank(std::int64_t row, int elo) {
    // The rating is stored already; a leaderboard that missed it catches up with the next change.
    try {
        board_->Set(row, elo);
    } catch (const std::exception& e) {
        spdlog::error("backend: the leaderboard missed account {} at {}: {}", row, elo, e.what());
    }
}

// An empty result means the call may go on. With `spend` false the charges are only tested, which
// lets Login ask early and pay later. On a refusal, `refused` is the index of the charge that
// failed, and its rule supplies the message.
std::optional<BackendReply> Backend::Limit(const std::vector<RateCharge>& charges, bool spend) {
    const std::int64_t now = NowMs();
    const auto verdict = spend ? limits_->Spend(charges, now) : limits_->Check(charges, now);
    if (verdict.Passed()) return std::nullopt;
    return TooMany(charges[static_cast<std::size_t>(verdict.refused)].rule->refusal, verdict.waitMs);
}

// Signed for the room purpose with a lifetime of its own, `token-ttl`, while the session ticket
// lasts `session-ttl`. The expiry is sent along so that the client can tell when to ask for a new
// token.
BackendReply Backend::RoomToken(const Account& me) {
    std::int64_t expires = clock_.NowSeconds() + settings_.Int("token-ttl");
    return Ok({{Key::kUsername, me.playerId},
               {Key::kToken, signer_.Issue(Wire::kRoomPurpose, me.playerId, expires)},
               {Key::kExpiresAt, expires}});
}

BackendReply Backend::Regions() const {
    return Ok({{Key::kRegions, settings_.Regions()}});
}

BackendReply Backend::TitleData(const Json& req) {
    auto all = storage_->TitleData();
    Json data = Json::object();
    auto keys = req.find(Key::kKeys);
    // A missing or null list asks for every title value. An empty list asks for none and gets an
    // empty object.
    if (keys == req.end() || keys->is_null()) {
        for (const auto& [k, v] : all) data[k] = v;
    } else {
        const std::string refusal = std::string("field \"") + Key::kKeys + "\" must be a list of texts";
        if (!keys->is_array() || keys->size() > Wire::kMaxTitleKeys) throw Bad(refusal);
        for (const auto& k : *keys) {
            if (!k.is_string()) throw Bad(refusal);
            // Unknown keys are left out without an error, and a key named twice appears once, as
            // the reply is an object.
            if (auto it = all.find(k.get<std::string>()); it != all.end()) data[it->first] = it->second;
        }
    }
    return Ok({{Key::kData, data}});
}

BackendReply Backend::DisplayName(const Account& me, const Json& req) {
    const TextField& rule = Wire::kDisplayName;
    // Read with bounds of 0 to SIZE_MAX so that the field reader accepts any length. NameText then
    // applies the real limits, and a bad length is answered as an invalid display name rather than
    // as invalid parameters.
    auto name = NameText::Check(JsonFields::Text(req, {rule.name, 0, SIZE_MAX}), rule.minLen, rule.maxLen);
    if (!name.refusal.empty()) return Error(Wire::kInvalidDisplayName, name.refusal);
    // The key goes to storage beside the text, and storage decides whether the name is taken. The
    // reply carries the checked text, which is the one stored, and not the raw field.
    switch (storage_->SetDisplayName(me.playerId, name.text, name.key)) {
        case NameResult::Ok:
            return Ok({{Key::kDisplayName, name.text}});
        case NameResult::Taken:
            return Error(Wire::kNameNotAvailable, Wire::kNameNotAvailableMessage);
        case NameResult::NoAccount:
            break;
    }
    return Error(Wire::kAccountNotFound, "no such player");
}

BackendReply Backend::AvatarUrl(const Account& me, const Json& req) {
    std::string url = JsonFields::Text(req, Wire::kAvatarUrl);
    if (!NameText::IsAvatar(url))
        throw Bad("an avatar address is an https: address or the number of one of the game's characters");
    storage_->SetAvatarUrl(me.playerId, url);
    return Ok({{Key::kAvatarUrl, url}});
}

// Joins leaderboard entries, which know only account rows, with the names and avatars in storage.
// All accounts are fetched with one call and looked up by row, so the order of the reply follows
// `entries` and not the order storage returns.
BackendReply Backend::Entries(const std::vector<Leaderboard::Entry>& entries) {
    std::vector<std::int64_t> rows;
    for (const auto& e : entries) rows.push_back(e.account);
    std::unordered_map<std::int64_t, Account> byRow;
    for (auto& a : storage_->GetAccounts(rows)) byRow.emplace(a.row, std::move(a));
    // Written directly: this reply is the hot path of a large leaderboard.
    auto quoted = [](const std::string& s) { return JsonFields::Dump(Json(s)); };
    auto member = [&](const char* key) { return quoted(key) + ":"; };
    // These fragments are built on the first call and reused, so later calls only quote the
    // values. Names and addresses still go through `quoted`, which escapes them; numbers need no
    // quoting.
    static const std::string kOpen = "{" + member(Key::kLeaderboard) + "[";
    static const std::string kName = "{" + member(Key::kDisplayName), kId = "," + member(Key::kPlayerId),
                             kPosition = "," + member(Key::kPosition),
                             kAvatar = "," + member(Key::kAvatarUrl), kValue = "," + member(Key::kStatValue);
    std::string body = kOpen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // A row without an account gets a default Account here, so the entry keeps its position in
        // the reply with blank details.
        const Account& a = byRow[e.account];
        if (i) body += ',';
        body += kName + quoted(a.displayName) + kId + quoted(a.playerId) + kPosition +
                std::to_string(e.position) + kAvatar + quoted(a.avatarUrl) + kValue +
                std::to_string(e.value) + "}";
    }
    return {Wire::kOk, body + "]}"};
}

BackendReply Backend::LeaderboardAround(const Account& me, const Json& req) {
    if (!IsStatistic(req)) return Error(Wire::kStatisticNotFound, StatisticRefusal());
    auto count = JsonFields::Int(req, Wire::kMaxResultsCount);
    std::string playerId = JsonFields::Text(req, Wire::kAroundPlayerId);
    std::int64_t row = me.row;
    // An empty id, or the caller's own, means the caller, whose row is already known and needs no
    // second lookup.
    if (!playerId.empty() && playerId != me.playerId) {
        auto other = storage_->GetAccount(playerId);
        if (!other) return Error(Wire::kAccountNotFound, "no such player");
        row = other->row;
    }
    return Entries(board_->Around(row, count));
}

BackendReply Backend::LeaderboardTop(const Json& req) {
    if (!IsStatistic(req)) return Error(Wire::kStatisticNotFound, StatisticRefusal());
    auto start = JsonFields::Int(req, Wire::kStartPosition);
    auto count = JsonFields::Int(req, Wire::kMaxResultsCount);
    return Entries(board_->Range(start, count));
}

BackendReply Backend::Cloud(const Account& me, const Json& req) {
    std::string function = JsonFields::Text(req, Wire::kFunctionName);
    // The default applies only when the field is absent. An explicit null is found, is not an
    // object and is refused.
    Json args = req.value(Key::kFunctionParameter, Json::object());
    if (!args.is_object())
        throw Bad(std::string("field \"") + Key::kFunctionParameter + "\" must be a JSON object");
    if (function == Function::kGetOwnRecords) return Ok(CloudReply(function, Records(me), {}));
    if (function == Function::kDeclareResult) return Declare(me, args);
    if (function == Function::kGetRoomData || function == Function::kRequestRuleCheck ||
        function == Function::kTestData)
        return GameDiagnostics(function, me, args);
    return Error(Wire::kCloudFunctionNotFound, "no cloud function named \"" + function + "\"");
}

// Two kinds of match arrive here. A game id equal to the caller's own player id marks a filler
// match, which is counted on the spot. Any other id names a human match, for which nothing is
// written: the declared winner is only compared with the stored one, so declaring twice changes no
// record.
BackendReply Backend::Declare(const Account& me, const Json& args) {
    std::string idGame = JsonFields::Text(args, Wire::kIdGame);
    int winner = static_cast<int>(JsonFields::Int(args, Wire::kWinner));
    if (winner == 0) throw Bad(std::string("missing field \"") + Key::kWinner + "\"");
    std::string opponentId = JsonFields::Text(args, Wire::kOpponentId);
    if (idGame == me.playerId) return DeclareFiller(me, winner, opponentId, args);

    // A human match counts as its room's board decided it; a declaration only reads it back.
    auto game = storage_->GetGame(idGame);
    if (!game) return Error(Wire::kGameNotFound, "no game named \"" + idGame + "\"");
    if (me.playerId != game->player1 && me.playerId != game->player2)
        return Error(Wire::kNotAPlayer, "only a player of this game may declare its result");
    if (game->winner == 0) {
        spdlog::warn("backend: {} declared player {} the winner of {}, which its board has not decided",
                     me.playerId, winner, idGame);
        return Error(Wire::kResultNotDecided, "the room's board has not decided game \"" + idGame + "\"");
    }
    if (game->winner != winner) {
        spdlog::warn("backend: {} declared player {} the winner of {}; its board says player {}", me.playerId,
                     winner, idGame, game->winner);
        return Error(Wire::kResultDisagrees, "the room's board says player " + std::to_string(game->winner) +
                                                 " won game \"" + idGame + "\"");
    }
    // Read again so that the reply shows the stored ratings as they are now; the copy from
    // Dispatch serves if the account cannot be found.
    auto mine = storage_->GetAccount(me.playerId);
    return Ok(CloudReply(Function::kDeclareResult, Records(mine ? *mine : me), {"result counted"}));
}

BackendReply Backend::DeclareFiller(const Account& me, int winner, const std::string& opponentId,
                                    const Json& args) {
    // A filler match: it counts for the declaring player (player 1) only, once its moves
    // replay to the result and no faster than they can be played.
    if (opponentId == me.playerId) throw Bad("a filler opponent cannot be the declaring player");
    const FillerReplay replay = FillerReplay::Read(args);
    const FillerReplay::Outcome outcome = replay.Replay(layouts_, settings_.Int("filler-move-ms"));
    // The declared winner has to match the replayed one, with one exception: a player may declare
    // a loss (winner 2) while the board has no winner yet. A declared win on such a board is
    // refused.
    const bool replays =
        !outcome.problem && (outcome.winner == winner || (winner == 2 && outcome.winner == 0));
    if (!replays) {
        const std::string why =
            outcome.problem ? *outcome.problem
                            : "the board says " + (outcome.winner == 0
                                                       ? std::string("nobody has won yet")
                                                       : "player " + std::to_string(outcome.winner) + " won");
        spdlog::warn("backend: filler result of {} (winner {}) refused: {}", me.playerId, winner, why);
        return Error(Wire::kResultNotReplayed, "the filler match does not replay to player " +
                                                   std::to_string(winner) + "'s win: " + why);
    }
    const std::int64_t now = NowMs();
    // Matches of one player follow one another: this one took at least its moves' time.
    if (auto last = lastFillerMs_.find(me.playerId);
        last != lastFillerMs_.end() && now - last->second < outcome.leastMs) {
        spdlog::warn("backend: filler result of {} refused: {} moves in {} ms, which take {} ms", me.playerId,
                     replay.moves.size(), now - last->second, outcome.leastMs);
        return Error(Wire::kResultTooFast, "a filler match of " + std::to_string(replay.moves.size()) +
                                               " moves takes " + std::to_string(outcome.leastMs) +
                                               " ms at least, longer than the time since the last result");
    }
    int opponentElo = kFillerElo;
    // The opponent's account only lends its rating to the calculation; its own record is not
    // changed. Without an id the fixed filler rating is used.
    if (!opponentId.empty()) {
        auto opponent = storage_->GetAccount(opponentId);
        if (!opponent) return Error(Wire::kAccountNotFound, "no such filler opponent");
        opponentElo = opponent->elo;
    }
    Account after = me;
    if (winner == 1) {
        // Elo::Update takes the winner's rating first. Here the caller won and comes first; in the
        // other branch the caller comes second and takes the loser's new rating.
        after.elo = Elo::Update(me.elo, opponentElo).winner;
        ++after.wins;
    } else {
        after.elo = Elo::Update(opponentElo, me.elo).loser;
        ++after.losses;
    }
    storage_->UpdateRecord(after);
    Rank(after.row, after.elo);
    // Set only after the record is stored, so a refused or failed declaration does not move the
    // time the next one is measured from.
    lastFillerMs_[me.playerId] = now;
    return Ok(CloudReply(Function::kDeclareResult, Records(after), {"filler result counted"}));
}

// Counts a decided human match once. Claiming the game and updating both records share one
// transaction, so an exception partway does not leave a claimed game with uncounted ratings. The
// two copies set at its end carry the new ratings out, and the leaderboard is touched only after
// the transaction has finished.
void Backend::GameDecided(const std::string& idGame, int winner, const std::string& board) {
    std::optional<Account> winnerAfter, loserAfter;
    try {
        storage_->InTransaction([&] {
            auto game = storage_->GetGame(idGame);
            if (!game) throw std::runtime_error("no game record");
            // A game already claimed ends the transaction early with `winnerAfter` still empty, so
            // a repeated verdict changes neither the ratings nor the kept board.
            if (!storage_->ClaimGame(idGame, winner, winner == 1 ? game->player1 : game->player2)) return;
            auto w = storage_->GetAccount(winner == 1 ? game->player1 : game->player2);
            auto l = storage_->GetAccount(winner == 1 ? game->player2 : game->player1);
            if (!w || !l) throw std::runtime_error("a player of this game no longer exists");
            auto elo = Elo::Update(w->elo, l->elo);
            w->elo = elo.winner;
            ++w->wins;
            l->elo = elo.loser;
            ++l->losses;
            storage_->UpdateRecord(*w);
            storage_->UpdateRecord(*l);
            winnerAfter = w;
            loserAfter = l;
        });
    } catch (const std::exception& e) {
        spdlog::error("backend: cannot count game {} for player {}: {}", idGame, winner, e.what());
        return;
    }
    if (!winnerAfter) return;
    // The first verdict is the one kept.
    boards_[idGame] = board;
    boardOrder_.push_back(idGame);
    // `boardOrder_` lists the games from oldest to newest, and each is added once because only a
    // successful claim gets here. One entry over kKeptBoards drops the oldest from both
    // containers, which must stay in step.
    if (boardOrder_.size() > kKeptBoards) {
        boards_.erase(boardOrder_.front());
        boardOrder_.pop_front();
    }
    Rank(winnerAfter->row, winnerAfter->elo);
    Rank(loserAfter->row, loserAfter->elo);
}

BackendReply Backend::GameDiagnostics(const std::string& function, const Account& me, const Json& args) {
    std::string idGame = JsonFields::Text(args, Wire::kIdGame);
    // Answered before the game lookup, so it works with an id that names no game and merely echoes
    // it.
    if (function == Function::kTestData) {
        std::ostringstream v;
        v << "player " << me.playerId << ";records " << Records(me) << ";storage " << storage_->Kind()
          << ";time " << NowMs() << ";game " << idGame;
        return Ok(CloudReply(function, v.str(), {"test data"}));
    }
    auto game = storage_->GetGame(idGame);
    if (!game) return Error(Wire::kGameNotFound, "no game named \"" + idGame + "\"");
    if (me.playerId != game->player1 && me.playerId != game->player2)
        return Error(Wire::kNotAPlayer, "only a player of this game may read it");
    std::vector<std::string> moves;
    // Splits the stored moves at ';' and drops empty pieces, so "a;b;" counts as two moves and an
    // empty text as none.
    for (std::istringstream in(game->moves); !in.eof();) {
        std::string m;
        std::getline(in, m, ';');
        if (!m.empty()) moves.push_back(m);
    }
    std::ostringstream v;
    if (function == Function::kGetRoomData) {
        v << "players " << game->player1 << "," << game->player2 << ";" << RoomWire::Prop::kGridSize << " "
          << game->gridSize << ";winner " << game->winner << ";moves " << moves.size();
        return Ok(CloudReply(function, v.str(), {"room data of " + idGame}));
    }
    return RuleCheck(*game);
}

BackendReply Backend::RuleCheck(const GameRecord& game) {
    // The room's own board played every move; its verdict is the answer.
    std::ostringstream v;
    // The board text comes from memory, where only the latest decided games are kept, while the
    // winner comes from the stored record.
    auto board = boards_.find(game.idGame);
    if (board == boards_.end())
        v << "board undecided";
    else
        v << "board " << board->second;
    v << ";winner " << game.winner;
    return Ok(CloudReply(Function::kRequestRuleCheck, v.str(), {"rule check of " + game.idGame}));
}

// Returns false instead of throwing, so the caller learns that no record was stored. GameDecided
// depends on that record and counts nothing without it.
bool Backend::RecordGame(const GameRecord& game) {
    try {
        storage_->RecordGame(game);
        return true;
    } catch (const std::exception& e) {
        spdlog::error("backend: cannot record game {}: {}", game.idGame, e.what());
        return false;
    }
}

// A failure is only logged and the caller is not told. The moves feed the diagnostics' move count;
// ratings do not depend on them.
void Backend::StoreMoves(const std::string& idGame, const std::string& moves) {
    try {
        storage_->StoreMoves(idGame, moves);
    } catch (const std::exception& e) {
        spdlog::error("backend: cannot store moves of {}: {}", idGame, e.what());
    }
}

}  // namespace turfswap::server
