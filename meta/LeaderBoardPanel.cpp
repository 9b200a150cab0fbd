/*
 * Shows the leaderboard by polling: while the panel is open, each update compares the boards'
 * reply counters with those the rows were built from and rebuilds a list only when its counter has
 * changed. Rows are copies of one hidden template, filled from the looks that LeaderBoardRows
 * works out. The same refresh then picks which state to show, so it must run after the rows are
 * built. Scrolling to the player's row is put off to a later update, when the new rows have been
 * laid out.
 */
#include "meta/LeaderBoardPanel.h"

#include "meta/CharacterStore.h"
#include "meta/LeaderBoards.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

LeaderBoardPanel* LeaderBoardPanel::instance = nullptr;

namespace {
// Null when the row has no such child or the child lacks the component; MakeRow then skips that
// part.
template <class T>
T* Part(SceneObject& row, const char* name) {
    SceneObject* o = row.Find(name);
    return o ? o->Get<T>() : nullptr;
}
}  // namespace

// Each path is built from the given root, so "Adventure/Leaderboard" puts the rows' parent at
// "Adventure/Leaderboard/Box/View/Content". The child names under "Row" must agree with those
// MakeRow looks up in its copies.
ScreenBindings<LeaderBoardPanel> LeaderBoardPanel::DeclarationOn(const std::string& screen,
                                                                 const std::string& root) {
    ScreenBindings<LeaderBoardPanel> d("LeaderBoardPanel", screen);
    const std::string box = root + "/Box/";
    d.Bind(root, &LeaderBoardPanel::root)
        .Bind(box + "View", &LeaderBoardPanel::view)
        .Bind(box + "View/Content", &LeaderBoardPanel::content)
        .Bind(box + "Top3", &LeaderBoardPanel::top3)
        .Bind(box + "Info/Trophys", &LeaderBoardPanel::trophyInfo)
        .Bind(box + "Info/Rank", &LeaderBoardPanel::orderInfo)
        .Bind(box + "State/Offline", &LeaderBoardPanel::offlineState)
        .Bind(box + "State/SigningIn", &LeaderBoardPanel::signingInState)
        .Bind(box + "State/Loading", &LeaderBoardPanel::loadingState)
        .Bind(box + "State/Empty", &LeaderBoardPanel::emptyState)
        .Bind(box + "Row", &LeaderBoardPanel::rowTemplate)
        .Bind(box + "Row/Name", &LeaderBoardPanel::rowName)
        .Bind(box + "Row/Rank", &LeaderBoardPanel::rowRank)
        .Bind(box + "Row/Order", &LeaderBoardPanel::rowOrder)
        .Bind(box + "Row/Avatar", &LeaderBoardPanel::rowAvatar)
        .Bind(box + "Row/Bg", &LeaderBoardPanel::rowBg)
        .Bind(box + "Row/TopTrophy", &LeaderBoardPanel::rowTrophy)
        .Bind(box + "Looks/BgLight", &LeaderBoardPanel::bgLight)
        .Bind(box + "Looks/BgDark", &LeaderBoardPanel::bgDark)
        .Bind(box + "Looks/BgOwn", &LeaderBoardPanel::bgOwn)
        .Bind(box + "Looks/BgGold", &LeaderBoardPanel::bgGold)
        .Bind(box + "Looks/BgSilver", &LeaderBoardPanel::bgSilver)
        .Bind(box + "Looks/BgBronze", &LeaderBoardPanel::bgBronze)
        .Bind(box + "Looks/TrophyGold", &LeaderBoardPanel::trophyGold)
        .Bind(box + "Looks/TrophySilver", &LeaderBoardPanel::trophySilver)
        .Bind(box + "Looks/TrophyBronze", &LeaderBoardPanel::trophyBronze)
        .Operation("LeaderBoards.EnableBoards", &LeaderBoardPanel::EnableBoards)
        .Operation("LeaderBoards.DisableBoards", &LeaderBoardPanel::DisableBoards)
        .Operation("LeaderBoards.CloseLeaderboardPanel", &LeaderBoardPanel::CloseLeaderboardPanel);
    return d;
}

const ScreenBindings<LeaderBoardPanel>& LeaderBoardPanel::Declaration() {
    static const ScreenBindings<LeaderBoardPanel> declaration =
        DeclarationOn("campaign", "Adventure/Leaderboard");
    return declaration;
}

LeaderBoardPanel::LeaderBoardPanel(Engine& engine, const CharacterStore& characters, DebugLog& log,
                                   const ScreenBindings<LeaderBoardPanel>& declaration)
    : engine_(engine), characters_(characters), log_(log) {
    // The first panel made keeps this pointer while it lives; a later one does not replace it, and
    // the destructor clears it only for the panel that holds it.
    if (!instance) instance = this;
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    // Reads the bound sprites, so it must follow Resolve. The order is the meaning of BoardRow's
    // bg index: light 0, dark 1, own 2, then gold, silver and bronze.
    itemBgSprites = {bgLight->image, bgDark->image,   bgOwn->image,
                     bgGold->image,  bgSilver->image, bgBronze->image};
    topTrophys = {trophyGold->image, trophySilver->image, trophyBronze->image};
    // The row height comes from the template, and the default stays when the template has no rect.
    if (rowTemplate->rect) rowHeight = rowTemplate->rect->sizeDelta.y;
    rowTemplate->activeSelf = false;
    // Must be filled before DisableBoards, which hides just what is listed here.
    disactivatables = {root};
    DisableBoards();
    Refresh();
    behaviour_ = engine.AddBehaviour(*this);
}

LeaderBoardPanel::~LeaderBoardPanel() {
    if (instance == this) instance = nullptr;
}

void LeaderBoardPanel::SetBoards(LeaderBoards* boards) {
    boards_ = boards;
    // No count of replies is -1, so the refresh below builds both lists for the new boards even if
    // their counters equal the old ones.
    shownAround_ = shownTop_ = -1;
    Clear(rows_);
    Clear(topRows_);
    Refresh();
}

void LeaderBoardPanel::EnableBoards() {
    for (SceneObject* o : disactivatables) o->activeSelf = true;
    if (boards_) boards_->GetTopLeaderboard();
    // Set on each opening, so a reopened panel starts at the player's row again even when no new
    // reply has come.
    scrollPending_ = true;
    Refresh();
}

void LeaderBoardPanel::DisableBoards() {
    for (SceneObject* o : disactivatables) o->activeSelf = false;
}

bool LeaderBoardPanel::IsOpen() const {
    return root->activeSelf;
}

void LeaderBoardPanel::Update(Engine&) {
    if (!IsOpen()) return;
    // The rows as the last frame laid them out: the player's row in the middle of the
    // view, as far as the rows reach.
    if (scrollPending_ && root->ActiveInHierarchy()) {
        // This runs before Refresh, so rows rebuilt in this update are scrolled to in the next one
        // at the earliest.
        scrollPending_ = false;
        const float viewHeight = view->Owner().RectMax().y - view->Owner().RectMin().y;
        // Centres the row: with rows 56 high, a top at 504 and a view of 280, the offset is 504 +
        // 28 - 140 = 392. Near the top of the list the result would be negative and is held at 0.
        view->ScrollTo(std::max(0.0f, ownTop_ + rowHeight / 2 - viewHeight / 2));
    }
    Refresh();
}

void LeaderBoardPanel::Refresh() {
    if (boards_ && boards_->aroundReplies != shownAround_) BuildAround();
    if (boards_ && boards_->topReplies != shownTop_) BuildTop();
    // The first case that fits wins. Signing in shows only before the first reply, so rows already
    // received stay up if the sign-in is lost later.
    if (!boards_)
        state = State::Offline;
    else if (!boards_->SignedIn() && boards_->aroundReplies == 0)
        state = State::SigningIn;
    else if (boards_->aroundReplies == 0)
        state = State::Loading;
    else if (rows_.empty())
        state = State::Empty;
    else
        state = State::Rows;
    offlineState->activeSelf = state == State::Offline;
    signingInState->activeSelf = state == State::SigningIn;
    loadingState->activeSelf = state == State::Loading;
    emptyState->activeSelf = state == State::Empty;
    // The Elo and rank texts are filled only when the player has a row, so they stay hidden
    // otherwise instead of showing old values.
    const bool own = boards_ && boards_->ownRow && state == State::Rows;
    trophyInfo->Owner().activeSelf = own;
    orderInfo->Owner().activeSelf = own;
}

void LeaderBoardPanel::Clear(std::vector<SceneObject*>& rows) {
    if (Scene* scene = engine_.SceneOf(*root))
        for (SceneObject* row : rows) scene->Destroy(*row);
    // Emptied even when the root has no scene, so no pointers to old rows are kept.
    rows.clear();
}

// Copies the hidden template under the parent and fills in the copy. Returns null when the parent
// belongs to no scene, and the callers then leave the row out.
SceneObject* LeaderBoardPanel::MakeRow(const BoardRow& look, SceneObject& parent) {
    Scene* scene = engine_.SceneOf(parent);
    if (!scene) return nullptr;
    SceneObject& row = scene->Instantiate(*rowTemplate, parent);
    row.activeSelf = true;
    row.name = "Row" + look.order;
    if (row.rect) row.rect->position = {look.x, look.y};
    if (auto* t = Part<TextLabel>(row, "Name")) t->text = look.name;
    if (auto* t = Part<TextLabel>(row, "Rank")) t->text = look.rank;
    if (auto* t = Part<TextLabel>(row, "Order")) {
        t->text = look.order;
        // A trophy takes the place of the order number: index 0 to 2 shows a trophy, a negative
        // one the number.
        t->Owner().activeSelf = look.trophy < 0;
    }
    if (auto* s = Part<SpriteRenderer>(row, "Bg"))
        s->image = itemBgSprites[static_cast<std::size_t>(look.bg)];
    if (auto* s = Part<SpriteRenderer>(row, "TopTrophy")) {
        s->Owner().activeSelf = look.trophy >= 0;
        if (look.trophy >= 0) s->image = topTrophys[static_cast<std::size_t>(look.trophy)];
    }
    if (look.avatarError) log_.Log(*look.avatarError);
    // With a negative avatar index the copy keeps the template's own picture.
    if (auto* s = Part<SpriteRenderer>(row, "Avatar"); s && look.avatar >= 0)
        s->image = characters_.GetItemSprite(0, look.avatar);
    return &row;
}

void LeaderBoardPanel::BuildAround() {
    // Noted first, so one change of the counter leads to one build, even when the board turns out
    // empty.
    shownAround_ = boards_->aroundReplies;
    Clear(rows_);
    const auto looks =
        LeaderBoardRows::Around(boards_->rows, boards_->ownRow, characters_.CharacterCount(), rowHeight);
    // The content is sized for the full list, which gives the view its scrolling range.
    if (content->rect) content->rect->sizeDelta.y = LeaderBoardRows::ContentHeight(looks.size(), rowHeight);
    float ownTop = 0;
    for (const BoardRow& look : looks) {
        if (SceneObject* row = MakeRow(look, *content)) rows_.push_back(row);
        // Heights count upwards and look.y is the row's lower edge, so y = -560 with a height of
        // 56 puts the top 504 below the content's top.
        if (look.own) ownTop = -(look.y + rowHeight);
    }
    // The own row is an index into the boards' rows and must lie within them.
    if (boards_->ownRow) {
        const LeaderboardEntry& own = boards_->rows[static_cast<std::size_t>(*boards_->ownRow)];
        trophyInfo->text = LeaderBoardRows::TrophyInfo(own.value);
        orderInfo->text = LeaderBoardRows::OrderInfo(own.position);
    }
    ownTop_ = ownTop;
    // Stays set while the panel is closed, as Update returns early then.
    scrollPending_ = true;
}

// Rebuilds the top three on their own counter, leaving the other rows and the scroll position as
// they are.
void LeaderBoardPanel::BuildTop() {
    shownTop_ = boards_->topReplies;
    Clear(topRows_);
    if (top3->rect)
        top3->rect->sizeDelta = {LeaderBoardRows::kTopWidth, LeaderBoardRows::TopHeight(rowHeight)};
    for (const BoardRow& look : LeaderBoardRows::Top(boards_->top3, characters_.CharacterCount(), rowHeight))
        if (SceneObject* row = MakeRow(look, *top3)) topRows_.push_back(row);
}

}  // namespace turfswap
