/*
 * Runs one online match from sign-in to declared result. SignIn chains a login, a token request
 * and the room connection, while Update polls both network clients each frame, then moves
 * matchmaking and the countdown on. The room reaches the backend through the MatchBackend methods,
 * which become cloud function calls. Calls whose answer the run must wait for are counted in
 * pendingCalls_, and a run that quits after its result holds on until that count is back to zero
 * or its patience ends.
 */
#include "app/turfswap/OnlineMatch.h"

#include "platform/engine/Engine.h"
#include "profile/Prefs.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "rules/Services.h"

#include <charconv>
#include <stdexcept>

namespace turfswap {

namespace {
// The device id this data folder signs in with, made on its first online start.
constexpr std::string_view kDeviceKey = "onlinedevice";
constexpr int32_t kDeviceDigits = 24;
constexpr int32_t kNicknameNumbers = 10000;

using Key = BackendWire::Key;
using Function = BackendWire::Function;

std::string Message(const CloudResult& result) {
    const auto it = result.result.find(Key::kMessageValue);
    // The type is checked first because get<std::string> throws on a JSON value that is not a
    // string; a missing or other value gives an empty text.
    return it != result.result.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The winner of a rule check's "moves M;bad B;winner W" (0 when it says none).
int32_t CheckedWinner(const std::string& message) {
    const std::string word = "winner ";
    const size_t at = message.rfind(word);
    if (at == std::string::npos) return 0;
    int32_t winner = 0;
    const char* begin = message.data() + at + word.size();
    // With "moves 12;bad 0;winner 2" the word is found at 15, so parsing starts at 22 and reads 2.
    // When no number follows, from_chars leaves winner at 0, and a number such as 3 is turned into
    // 0 below.
    std::from_chars(begin, message.data() + message.size(), winner);
    return winner == 1 || winner == 2 ? winner : 0;
}
}  // namespace

namespace {
// Called from the constructor's initializer list, so an unreadable address throws before the
// network clients are built.
ServerAddress Address(const std::string& server) {
    std::string why;
    const std::optional<ServerAddress> address = ServerAddress::Read(server, &why);
    if (!address)
        throw std::runtime_error("cannot read the server address \"" + server + "\" (host:port): " + why);
    return *address;
}
}  // namespace

OnlineMatch::OnlineMatch(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                         PlatformRandom& random, const std::string& server, int32_t gridSize,
                         MatchSceneOptions options)
    : engine_(engine),
      store_(store),
      log_(log),
      gridSize_(gridSize),
      quitAfterResult_(options.quitAfterResult),
      address_(Address(server)),
      pool_(random),
      backend_(loop_, address_.host, address_.port),
      client_(loop_, &matchmaking_),
      matchmaking_(RpsDemoConnectServices{client_, store, log, random, pool_}) {
    client_.SetServer(address_.host, address_.port);
    matchmaking_.Room().SetBackend(this);
    // This object ends the run itself once the backend has heard the result.
    options.quitAfterResult = false;
    // The scene is given matchmaking's room, so matchmaking_ must exist before the scene and
    // outlive it; the member order and the destructor keep to that.
    options.room = &matchmaking_.Room();
    scene_ = std::make_unique<MatchScene>(engine, paths, store, log, random, options);
    matchmaking_.SetMatch(scene_->Board(), scene_->Manager(), nullptr);
    // The record is handed the manager's current events before the next line puts the record in
    // their place.
    filler_ = std::make_unique<FillerRecord>(scene_->Manager().Events());
    scene_->Manager().SetEvents(filler_.get());
    popup_ = std::make_unique<MatchFoundPopup>(engine, matchmaking_);
    // Before the match scene's clock (-1): the room's events come in first.
    behaviour_ = engine.AddBehaviour(*this, -2);
    // Comes last because the sign-in callbacks use the scene and start matchmaking, which must
    // already have its match set.
    SignIn();
}

// The room is left while matchmaking_, which client_ was given, is still alive. The popup and the
// scene then go before the members they were built on.
OnlineMatch::~OnlineMatch() {
    if (client_.InRoom()) client_.LeaveRoom(false);
    popup_.reset();
    scene_.reset();
}

// The device id and the nickname are made only when the store has none, so later starts on the
// same folder keep the same player. The number is not padded: 7 gives "Player7".
void OnlineMatch::SignIn() {
    std::string device = store_.GetString(kDeviceKey);
    if (device.empty()) {
        for (int32_t i = 0; i < kDeviceDigits; ++i)
            device += "0123456789abcdef"[RulesServices::Random().Range(0, 16)];
        store_.SetString(kDeviceKey, device);
    }
    if (store_.GetString(Prefs::OwnNickName).empty())
        store_.SetString(Prefs::OwnNickName,
                         "Player" + std::to_string(RulesServices::Random().Range(0, kNicknameNumbers)));
    // One count covers both chained calls: a successful login leaves it raised, and either the
    // token's arrival or Failed at whichever step broke lowers it once.
    ++pendingCalls_;
    backend_.LoginWithCustomId(
        device, true,
        [this](const std::string& playerId) {
            log_.Log("Signed in as " + playerId);
            backend_.GetRoomToken(
                [this, playerId](const std::string& token) {
                    --pendingCalls_;
                    client_.SetAuthValues(playerId, token);
                    matchmaking_.ConnectToRoom(gridSize_);
                },
                [this](const BackendError& e) { Failed("GetRoomToken", e); });
        },
        [this](const BackendError& e) { Failed("LoginWithCustomId", e); });
}

void OnlineMatch::Failed(const std::string& what, const BackendError& error) {
    --pendingCalls_;
    log_.LogError(what + " failed: " + error.Report());
    // With the sign-in broken no room will be joined, so a run that waits for a result would have
    // nothing to end it. Other runs only log the error and go on.
    if (quitAfterResult_ && !scene_->Manager().gameStarted) engine_.Quit();
}

// The filler's seed and moves are taken here, once, so a repeated declaration sends the same data
// instead of reading the record again. For a match against a person the filler stays empty.
void OnlineMatch::DeclareResult(const std::string& game, int32_t winner, const std::string& opponentId) {
    std::optional<FillerMatch> filler;
    if (scene_->Manager().InFillerGame()) {
        const FillerMoves& kept = filler_->Match();
        filler = FillerMatch{kept.seed, kept.gridSize, kept.swapped, kept.moves};
    }
    Declare({game, winner, opponentId, std::move(filler), 0, {}});
}

void OnlineMatch::Declare(Declaration d) {
    ++pendingCalls_;
    ++d.tries;
    backend_.ExecuteCloudFunction(
        Function::kDeclareResult, BackendClient::DeclareArguments(d.game, d.winner, d.opponentId, d.filler),
        false,
        [this](const CloudResult& result) {
            --pendingCalls_;
            log_.Log("declareResult: " + Message(result));
        },
        [this, d](const BackendError& e) {
            --pendingCalls_;
            // tries was raised before sending, so the first failure sees 1 and the tenth sees 10,
            // which is no longer below kDeclareTries: at most ten sends, at least 300 ms apart.
            // Any other error ends the declaration at once.
            if (e.error == BackendWire::kResultNotDecided.error && d.tries < kDeclareTries) {
                log_.Log("declareResult: the room's board has not decided yet; declaring again");
                Declaration again = d;
                again.at = std::chrono::steady_clock::now() + kDeclareRetry;
                redeclare_ = again;
                ++pendingCalls_;  // the declaration still waits for its answer
                return;
            }
            log_.LogError("declareResult failed: " + e.Report());
        });
}

// Not counted in pendingCalls_, so a run may end before these records arrive.
void OnlineMatch::GetOwnRecords() {
    if (!backend_.IsLoggedIn()) return;
    backend_.ExecuteCloudFunction(
        Function::kGetOwnRecords, nlohmann::json::object(), false,
        [this](const CloudResult& result) { log_.Log("getOwnRecords: " + Message(result)); },
        [this](const BackendError& e) { log_.LogError("getOwnRecords failed: " + e.Report()); });
}

// decided is called on success and on failure alike, with 0 standing for no known winner. The
// count is lowered before that, so a declaration made inside decided is counted afresh.
void OnlineMatch::RequestRuleCheck(const std::string& game, std::function<void(int32_t winner)> decided) {
    ++pendingCalls_;
    backend_.ExecuteCloudFunction(
        Function::kRequestRuleCheck, {{Key::kIdGame, game}}, false,
        [this, decided](const CloudResult& result) {
            --pendingCalls_;
            log_.Log("requestRuleCheck: " + Message(result));
            decided(CheckedWinner(Message(result)));
        },
        [this, decided](const BackendError& e) {
            --pendingCalls_;
            log_.LogError("requestRuleCheck failed: " + e.Report());
            decided(0);
        });
}

void OnlineMatch::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    backend_.Poll();
    client_.Poll();
    if (redeclare_ && std::chrono::steady_clock::now() >= redeclare_->at) {
        // Copied out and cleared before sending, because a failed answer may fill redeclare_
        // again. The count held during the wait is given back here, as Declare adds its own.
        Declaration again = *redeclare_;
        redeclare_.reset();
        --pendingCalls_;
        Declare(again);
    }
    matchmaking_.Update(dt);
    popup_->Update(dt);
    if (!quitAfterResult_) return;
    const MoveManager& manager = scene_->Manager();
    const bool over = manager.gameStarted && manager.gameOver && !scene_->Queue().queueExists();
    // The time restarts from 0 whenever the match is not over or moves are still queued, so the
    // result must stand without a break for the whole delay.
    overFor_ = over ? overFor_ + dt : 0;
    if (overFor_ <= kResultSeconds + MoveManager::kResultDelaySeconds) return;
    const auto now = std::chrono::steady_clock::now();
    if (shownUntil_ == std::chrono::steady_clock::time_point{}) shownUntil_ = now;
    // shownUntil_ was set on the first frame past the delay; from there open calls hold the run
    // for up to ten real seconds.
    if (pendingCalls_ <= 0 || now - shownUntil_ > kBackendPatience) engine.Quit();
}

}  // namespace turfswap
