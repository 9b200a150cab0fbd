/*
 * Sends the player's requests to the backend and handles the answers in callbacks, which write to
 * the key-value store or the log. The callbacks capture this object, so it must still exist when
 * an answer arrives. Display names and avatars are read from the store at sending time, so a new
 * value has to be stored before the call. Tick has to run regularly, because it is what lets
 * avatar updates through again after a burst.
 */
#include "meta/CloudCalls.h"

#include "profile/Prefs.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

#include <charconv>
#include <cmath>

namespace turfswap {

using Json = nlohmann::json;

namespace {
using Key = BackendWire::Key;
using Function = BackendWire::Function;
// A display name refused for a reason other than being taken is tried again
// under a made-up name; this many times in a row at most.
constexpr int kNameTries = 5;

std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int: "-5" is read, while "12x", "+5" and an
    // empty text are refused.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}
}  // namespace

CloudCalls* CloudCalls::instance = nullptr;

std::optional<OwnRecords> OwnRecords::Read(const std::string& text) {
    std::string_view rest = text;
    int fields[3];
    // "1200/7/3" gives 1200, 7 and 3. "1200/7" fails for want of a second slash, and "1/2/3/4"
    // fails because the last field is everything left, "3/4".
    for (int i = 0; i < 3; ++i) {
        std::size_t cut = i < 2 ? rest.find('/') : rest.size();
        if (cut == std::string_view::npos) return std::nullopt;
        auto n = Number(rest.substr(0, cut));
        if (!n) return std::nullopt;
        fields[i] = *n;
        rest = i < 2 ? rest.substr(cut + 1) : std::string_view();
    }
    return OwnRecords{fields[0], fields[1], fields[2]};
}

int OwnRecords::WinPercentage() const {
    const long games = long(wins) + losses;
    // Without any games the division below would be by zero. Otherwise the share is rounded to the
    // nearest whole number: 2 wins and 1 loss give 67.
    if (games <= 0) return 0;
    return static_cast<int>(std::lround(double(wins) / double(games) * 100.0));
}

CloudCalls::CloudCalls(CloudServices services) : services_(services) {
    if (!instance) instance = this;
}

CloudCalls::~CloudCalls() {
    if (instance == this) instance = nullptr;
}

void CloudCalls::StartStatGetter() {
    if (!services_.backend.IsLoggedIn()) return;
    services_.backend.ExecuteCloudFunction(
        Function::kGetOwnRecords, Json::object(), true,
        [this](const CloudResult& r) {
            services_.log.Log("getOwnRecords: " + r.result.dump());
            auto it = r.result.find(Key::kMessageValue);
            if (it != r.result.end() && it->is_string()) UpdateStatText(it->get<std::string>());
        },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

void CloudCalls::UpdateStatText(const std::string& info) {
    auto records = OwnRecords::Read(info);
    // Returns before any write, so an answer that cannot be read leaves all four stored values as
    // they were.
    if (!records) return services_.log.LogError("own records not understood: " + info);
    KeyValueStore& store = services_.store;
    store.SetInt(Prefs::OwnElo, records->elo);
    store.SetInt(Prefs::TotalWins, records->wins);
    store.SetInt(Prefs::TotalGames, records->wins + records->losses);
    store.SetInt(Prefs::TotalWinPercentage, records->WinPercentage());
}

void CloudCalls::StartDeclare(const std::optional<std::string>& room, int winner,
                              const std::string& fillerOpponentId, const std::optional<FillerMatch>& filler) {
    // With a room, its id names the game, and the filler data and opponent id are dropped. Without
    // one, the player's own backendId stands in as the game id and the filler details go along.
    const std::string idGame = room ? *room : services_.store.GetString(Prefs::backendId);
    const std::string opponentId = room ? std::string() : fillerOpponentId;
    services_.backend.ExecuteCloudFunction(
        Function::kDeclareResult,
        BackendClient::DeclareArguments(idGame, winner, opponentId, room ? std::nullopt : filler), true,
        [this](const CloudResult& r) { services_.log.Log("declareResult: " + r.result.dump()); },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

void CloudCalls::Call(const char* function, const Json& args, bool splitValue) {
    std::string name = function;
    services_.backend.ExecuteCloudFunction(
        function, args, true,
        [this, name, splitValue](const CloudResult& r) {
            std::string logs;
            for (const auto& line : r.logs) logs += line;
            auto it = r.result.find(Key::kMessageValue);
            const std::string value = it != r.result.end() && it->is_string() ? it->get<std::string>() : "";
            services_.log.Log(name + ": " + r.result.dump() + " " + logs + " " + value);
            if (!splitValue) return;
            // Logs each part between semicolons on its own line. The condition includes the end of
            // the text, so "a;" logs "a" and an empty line, and an empty value logs one empty
            // line.
            for (std::size_t start = 0; start <= value.size();) {
                std::size_t cut = value.find(';', start);
                if (cut == std::string::npos) cut = value.size();
                services_.log.Log(value.substr(start, cut - start));
                start = cut + 1;
            }
        },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

void CloudCalls::StartRoomDataGetter(const std::string& idGame) {
    Call(Function::kGetRoomData, {{Key::kIdGame, idGame}}, false);
}

void CloudCalls::StartRuler(const std::string& idGame) {
    Call(Function::kRequestRuleCheck, {{Key::kIdGame, idGame}}, true);
}

void CloudCalls::StartDataTester(const std::string& idGame) {
    Call(Function::kTestData, {{Key::kIdGame, idGame}}, true);
}

std::string CloudCalls::NumberSuffix() {
    return std::to_string(services_.random.Range(0, 9999));
}

void CloudCalls::UpdateDisplayName() {
    const std::string name = services_.store.GetString(Prefs::OwnNickName);
    services_.backend.UpdateDisplayName(
        name,
        [this](const std::string& sent) {
            nameTries_ = 0;
            services_.log.Log("The player's display name is now: " + sent);
            services_.store.SetInt(Prefs::NickNameSent, 1);
        },
        [this, name](const BackendError& e) {
            services_.log.LogError(e.Report());
            // Unreachable: the name goes again at the next sign-in.
            if (e.status == 0 || ++nameTries_ > kNameTries) {
                nameTries_ = 0;
                return;
            }
            const bool taken = e.message == BackendWire::kNameNotAvailableMessage;
            // Stored before the repeat, because UpdateDisplayName reads the name from there.
            // Digits pile up on a taken name: "Ann" may become "Ann42" and then "Ann427".
            services_.store.SetString(Prefs::OwnNickName,
                                      (taken ? name : std::string("Matcher")) + NumberSuffix());
            UpdateDisplayName();
        });
}

void CloudCalls::UpdateAvatar() {
    // Calls over the limit are dropped, not queued; the avatar stays in the store for a later call
    // to send.
    if (charUpdatesCount >= kAvatarBurst) return;
    charUpdatesCount += 1;
    services_.backend.UpdateAvatarUrl(
        std::to_string(services_.store.GetInt(Prefs::CurrentAvatar)),
        [this](const std::string& url) { services_.log.Log("The player's avatar name is now: " + url); },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

void CloudCalls::Tick(float seconds) {
    // The count drains with time and stops at zero, so a long quiet spell does not earn a burst
    // larger than kAvatarBurst.
    charUpdatesCount = std::max(0.0f, charUpdatesCount - kAvatarCooling * seconds);
}

}  // namespace turfswap
