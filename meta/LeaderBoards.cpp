/*
 * Asks the backend for the leaderboard and keeps what comes back for the screens. PopulateBoards
 * sends the around-player request, whose reply passes through AroundArrived and is split by Cut
 * into visible rows and the opponent pool; GetTopLeaderboard fills the top three separately.
 * Without a sign-in neither sends anything, and a failed request is logged and leaves the earlier
 * data in place. The reply callbacks use this object, so it must still exist when they run.
 */
#include "meta/LeaderBoards.h"

#include "profile/Prefs.h"
#include "protocol/BackendWire.h"
#include "rules/Services.h"

namespace turfswap {

namespace {
constexpr std::size_t kOpenWindow = 10;  // rows before the window may close
constexpr std::size_t kKeptRows = 20;
constexpr int kBelowOwn = 4;
constexpr int kMadeUpElo = 1200;
}  // namespace

LeaderBoards* LeaderBoards::instance = nullptr;

// Rows are added until the window closes, while the pool goes on collecting to the end of the
// reply. With the player at index 20, the window closes at index 25 with 26 rows; the first 6 are
// dropped and the player ends up at row 14. With the player at index 2, it stays open until 11
// rows are in. If the player is not found, the last 20 entries remain.
LeaderBoards::Window LeaderBoards::Cut(const std::vector<LeaderboardEntry>& entries,
                                       const std::string& backendId, const std::string& nickname) {
    Window w;
    bool open = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LeaderboardEntry& e = entries[i];
        if (open) w.rows.push_back(e);
        const bool mine = backendId.empty() ? e.displayName == nickname : e.playerId == backendId;
        // The player's own entry never enters the pool, and nameless entries are left out too,
        // though they can still be shown as rows.
        if (mine) {
            if (open) w.own = static_cast<int>(i);  // the window starts at the first entry while open
        } else if (!e.displayName.empty()) {
            w.pool.push_back({e.displayName, e.value, e.avatarUrl, e.playerId});
        }
        const bool pastOwn = w.own && open && static_cast<int>(i) > *w.own + kBelowOwn;
        if (w.rows.size() > kOpenWindow && (pastOwn || i + 1 == entries.size())) {
            if (open && w.rows.size() > kKeptRows) {
                const std::size_t drop = w.rows.size() - kKeptRows;
                w.rows.erase(w.rows.begin(), w.rows.begin() + static_cast<std::ptrdiff_t>(drop));
                // The player's row is among the last ones: the window closes a few rows after it.
                if (w.own) *w.own -= static_cast<int>(drop);
            }
            open = false;
        }
    }
    return w;
}

LeaderBoards::LeaderBoards(LeaderBoardServices services) : services_(std::move(services)) {
    if (!instance) instance = this;
}

LeaderBoards::~LeaderBoards() {
    if (instance == this) instance = nullptr;
}

void LeaderBoards::PopulateBoards() {
    if (!services_.backend.IsLoggedIn()) return;
    services_.backend.GetLeaderboardAroundPlayer(
        BackendWire::kStatistic, services_.backend.PlayerId(), kAroundCount,
        [this](const std::vector<LeaderboardEntry>& entries) { AroundArrived(entries); },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

void LeaderBoards::AroundArrived(const std::vector<LeaderboardEntry>& entries) {
    Window w = Cut(entries, services_.store.GetString(Prefs::backendId),
                   services_.store.GetString(Prefs::OwnNickName));
    otherPlayers = std::move(w.pool);
    rows = std::move(w.rows);
    ownRow = w.own;
    // When the player is not in the reply, the stored position and trophys keep their previous
    // values. Positions count from 0 in the entry and from 1 in the store.
    if (ownRow) {
        const LeaderboardEntry& own = rows[static_cast<std::size_t>(*ownRow)];
        services_.store.SetInt(Prefs::OwnBoardPosition, own.position + 1);
        trophys = own.value;
    }
    // Counted after the fields are filled, so a screen that notices the change reads the new data.
    ++aroundReplies;
    if (services_.ready) services_.ready();
}

void LeaderBoards::GetTopLeaderboard() {
    if (!services_.backend.IsLoggedIn()) return;
    services_.backend.GetLeaderboard(
        BackendWire::kStatistic, 0, kTopCount,
        [this](const std::vector<LeaderboardEntry>& entries) {
            // A board with fewer than three players gives a shorter list.
            top3.assign(entries.begin(),
                        entries.begin() + std::min<std::ptrdiff_t>(kTopCount, entries.size()));
            ++topReplies;
        },
        [this](const BackendError& e) { services_.log.LogError(e.Report()); });
}

PlayerData LeaderBoards::GetRandomOther() {
    if (!otherPlayers.empty())
        return otherPlayers[static_cast<std::size_t>(
            services_.random.Range(0, static_cast<int>(otherPlayers.size())))];
    return {"Matcher" + std::to_string(services_.random.Range(0, 9999)), kMadeUpElo, "1", ""};
}

}  // namespace turfswap
