/*
 * Drives the menu screen by turning a window change into hook calls, canvas switches and a view
 * change for the navigation bar. The shop, wheel, map and customizer open through OnlyWindow,
 * which closes the rest before the caller opens its own window; home opens through MenuActivated.
 * Both bars keep the last requested state beside a covered flag, so Update can hide them under a
 * match and restore them afterwards. Update also polls the store, wallet and search, so counters
 * and play button follow without notifications. The bound objects must be resolved in the
 * constructor before these methods run.
 */
#include "meta/UIManagerMenus.h"

#include "match/WinScript.h"
#include "meta/CharacterStore.h"
#include "meta/CoinsAnimated.h"
#include "meta/ShopList.h"
#include "meta/TimeText.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "rules/Services.h"

namespace turfswap {

namespace {
constexpr Color kGreyLabel{0.62f, 0.66f, 0.74f, 1};
constexpr std::string_view kFinding = "finding match...";
// The trailing newline puts the running time on a line of its own, while kSearchingTime ends in a
// space to keep it on the same line.
constexpr std::string_view kSearchingLines = "Searching for an opponent\n";
constexpr std::string_view kSearching = "Searching for an opponent";
constexpr std::string_view kSearchingTime = "Searching for an opponent ";
constexpr std::string_view kPlayersOnline = " players online";

// Accepts null, so optional objects can be switched without a check at the call.
void SetActive(SceneObject* o, bool on) {
    if (o) o->activeSelf = on;
}
}  // namespace

const ScreenBindings<UIManagerMenus>& UIManagerMenus::Declaration() {
    // Built once on first use and shared by later calls; it holds member pointers rather than
    // objects, so it does not depend on a particular instance.
    static const ScreenBindings<UIManagerMenus> declaration = [] {
        ScreenBindings<UIManagerMenus> d("UIManagerMenus", "menu");
        d.Bind("Home", &UIManagerMenus::menuCanvas)
            .Bind("Profile", &UIManagerMenus::profileCanvas)
            .Bind("TopBar", &UIManagerMenus::wallet)
            .Bind("TopBar/Coins/Count", &UIManagerMenus::coinText)
            .Bind("TopBar/Tickets/Count", &UIManagerMenus::ticketText)
            .Bind("TopBar/Coins", &UIManagerMenus::coinGroup)
            .Bind("TopBar/Tickets", &UIManagerMenus::ticketGroup)
            .Bind("Home/Card", &UIManagerMenus::playerInfo)
            .Bind("Home/Card/Icon", &UIManagerMenus::cardIcon_)
            .Bind("Home/Card/Name", &UIManagerMenus::cardName_)
            .Bind("Home/Card/Rank/Count", &UIManagerMenus::cardRank_)
            .Bind("Home/Card/Order/Count", &UIManagerMenus::cardOrder_)
            .Bind("Home/Play", &UIManagerMenus::playButton)
            .Bind("Home/Play/Label", &UIManagerMenus::playLabel)
            .Bind("Home/PlayersOnline", &UIManagerMenus::playerCountText)
            .Bind("Home/Search", &UIManagerMenus::connectingSection)
            .Bind("Home/Search/Full/Big", &UIManagerMenus::bigInfoText)
            .Bind("Home/Search/Full/Small", &UIManagerMenus::smallFull_)
            .Bind("Home/Search/Compact/Small", &UIManagerMenus::smallCompact_)
            .Bind("Profile/Box/Icon", &UIManagerMenus::profileIcon_)
            .Bind("Profile/Box/Name", &UIManagerMenus::profileName_)
            .Bind("Profile/Box/Rank/Count", &UIManagerMenus::profileRank_)
            .Bind("Profile/Box/Order/Count", &UIManagerMenus::profileOrder_)
            .Bind("Profile/Box/Games/Count", &UIManagerMenus::totalGamesPlayed)
            .Bind("Profile/Box/Wins/Count", &UIManagerMenus::totalWins)
            .Bind("Profile/Box/Percent/Count", &UIManagerMenus::totalWinPercentage)
            .Bind("Profile/Box/Sound/Check", &UIManagerMenus::audioCheckBox)
            .Bind("Profile/Box/Fast/Check", &UIManagerMenus::fastCheckBox)
            .Bind("Profile/Box/Filler/Check", &UIManagerMenus::fillerCheckBox)
            .Operation("UIManager.OpenProfile", &UIManagerMenus::OpenProfile)
            .Operation("UIManager.CloseProfile", &UIManagerMenus::CloseProfile)
            .Operation("UIManager.ToggleSound", &UIManagerMenus::ToggleSound)
            .Operation("UIManager.ToggleFastMode", &UIManagerMenus::ToggleFastMode)
            .Operation("UIManager.ToggleFillerMatches", &UIManagerMenus::ToggleFillerMatches)
            .Operation("UIManager.PlayOnline", &UIManagerMenus::PlayOnline)
            .Operation("UIManager.CancelSearch", &UIManagerMenus::CancelSearch);
        return d;
    }();
    return declaration;
}

UIManagerMenus::UIManagerMenus(Engine& engine, UIManagerMenusServices services)
    : engine_(engine), s_(std::move(services)) {
    // The first instance claims the global pointer; a later one leaves it alone, and the
    // destructor clears it only for the instance that holds it.
    if (!instance) instance = this;
    const ScreenBindings<UIManagerMenus>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    // The home card and the profile window show the same values, so their labels are paired here
    // and UpdateMenuInfos fills both in one loop. This has to follow Resolve, which sets the
    // single pointers being copied.
    menuIcons = {cardIcon_, profileIcon_};
    menuName = {cardName_, profileName_};
    menuRank = {cardRank_, profileRank_};
    menuOrder = {cardOrder_, profileOrder_};
    smallInfoText = {smallFull_, smallCompact_};
    // The colour and scales drawn in the scene are read before Update can alter them; they are the
    // values it returns to.
    labelColor_ = playLabel->color;
    coinRest_ = coinGroup->scale;
    ticketRest_ = ticketGroup->scale;
    SetActive(connectingSection, false);
    SetActive(profileCanvas, false);
    SetActive(menuCanvas, false);
    ShowWallet(false);
    LoadSettings();
    // Added last, so that Update is registered only once the pointers, rest scales and settings
    // are in place.
    behaviour_ = engine.AddBehaviour(*this);
}

UIManagerMenus::~UIManagerMenus() {
    if (instance == this) instance = nullptr;
}

void UIManagerMenus::Start() {
    // Runs even when home is locked, because it also resets the profile window, the search
    // variant, the music and the bars; the map then replaces home through OnlyWindow.
    MenuActivated();
    if (s_.store.GetInt(Prefs::Key(Prefs::UiAreasLocked, kHome)) == 1) ActivateAdventureCanvas(true);
}

void UIManagerMenus::Window(int32_t index, bool on) {
    // Both the range and the hook are checked, so an index such as -1 or 5, or a window without a
    // hook, is ignored.
    if (index >= 0 && index < kWindowCount && s_.windows[static_cast<size_t>(index)])
        s_.windows[static_cast<size_t>(index)](on);
}

void UIManagerMenus::ChangeView(int32_t index) {
    currentWindow = index;
    if (s_.changeView) s_.changeView(index);
}

void UIManagerMenus::ShowNavigation(bool on) {
    // The request is stored even while covered, since Update passes it back in when the cover
    // goes. Asking for true during a match therefore hides the bar now and shows it afterwards.
    navigationWanted_ = on;
    if (s_.showNavigation) s_.showNavigation(on && !covered_);
}

void UIManagerMenus::ShowWallet(bool on) {
    walletWanted_ = on;
    SetActive(wallet, on && !covered_);
}

void UIManagerMenus::MatchStarting() {
    ActivateProfileCanvas(false);
    ExitQueue();
    // OnlyWindow skips the index it is given, so the map's own hook still needs the explicit close
    // that follows. The view stays at 3 with no window open.
    OnlyWindow(kCampaign, false);
    Window(kCampaign, false);
}

void UIManagerMenus::MenuActivated() {
    ActivateProfileCanvas(false);
    // The hooks are called directly instead of through the Activate methods, so the navigation
    // hears of one change, the one to home made in ActivateMenuCanvas.
    Window(kShop, false);
    Window(kCampaign, false);
    Window(kWheel, false);
    Window(kCustomizer, false);
    ActivateMenuCanvas(true);
    UpdateMenuInfos();
    lateGameUi = false;
    SetActive(playerInfo, true);
    // Both children are indexed below, so the variants are switched only if at least two exist.
    // EnteredQueue and Update write the texts of both variants, whichever is visible.
    if (connectingSection && connectingSection->Children().size() >= 2) {
        connectingSection->Children()[0]->activeSelf = false;
        connectingSection->Children()[1]->activeSelf = true;
    }
    ShowWallet(true);
    if (s_.music) s_.music();
    ShowNavigation(true);
}

void UIManagerMenus::ActivateMenuCanvas(bool on) {
    // Read before the canvas is switched, because it decides whether the home hook gets a close.
    // Moving from shop to wheel finds home already off and sends it nothing, whereas opening calls
    // the hook every time.
    const bool wasOn = menuCanvas->activeSelf;
    SetActive(menuCanvas, on);
    SetActive(playerInfo, on);
    if (on) {
        ShowWallet(true);
        UpdateMenuInfos();
        ChangeView(kHome);
        Window(kHome, true);
    } else if (wasOn) {
        Window(kHome, false);
    }
}

void UIManagerMenus::OnlyWindow(int32_t index, bool wallet) {
    // Closing the profile first matters because ActivateProfileCanvas(false) asks for the
    // navigation bar again. The caller opens its own window only after this method returns, so the
    // old windows are closed by then. For the wheel, index 1, the hooks 0, 3 and 4 receive false,
    // and home receives it only if it was open.
    ActivateProfileCanvas(false);  // the bar shows again with it
    ChangeView(index);
    ActivateMenuCanvas(false);
    for (int32_t other : {kShop, kWheel, kCampaign, kCustomizer})
        if (other != index) Window(other, false);
    SetActive(playerInfo, false);
    ShowWallet(wallet);
}

// The shop, the wheel and the map show the coins in strips of their own; the customizer under the top bar.
void UIManagerMenus::ActivateShopCanvas(bool on) {
    if (on) OnlyWindow(kShop, false);
    // With false, only this hook and the profile card change; currentWindow stays as it was, and
    // choosing the next window is left to the caller.
    Window(kShop, on);
    SetActive(playerInfo, !on);
}

void UIManagerMenus::ActivateWheel(bool on) {
    if (on) OnlyWindow(kWheel, false);
    Window(kWheel, on);
}

void UIManagerMenus::ActivateAdventureCanvas(bool on) {
    SetActive(playerInfo, !on);
    if (on) OnlyWindow(kCampaign, false);
    Window(kCampaign, on);
}

void UIManagerMenus::ActivateConnectCanvas(bool on) {
    // The only caller that passes true for the wallet, which keeps the top bar visible over this
    // window.
    if (on) OnlyWindow(kCustomizer, true);
    Window(kCustomizer, on);
}

void UIManagerMenus::ActivateProfileCanvas(bool on) {
    // The texts are refreshed before the window appears. The profile lies over the current window,
    // so currentWindow and the window hooks are left untouched.
    if (on) UpdateMenuInfos();
    SetActive(profileCanvas, on);
    ShowNavigation(!on);
}

void UIManagerMenus::ActivateWindowByIndex(int32_t index) {
    switch (index) {
        case kShop:
            return ActivateShopCanvas(true);
        case kWheel:
            return ActivateWheel(true);
        case kHome:
            return MenuActivated();
        case kCampaign:
            return ActivateAdventureCanvas(true);
        case kCustomizer:
            return ActivateConnectCanvas(true);
        default:
            return;
    }
}

void UIManagerMenus::EnteredQueue() {
    inQueue = true;
    // The time restarts at zero for each search, and the small texts are reset too so that the
    // previous search's time does not show until the next Update.
    queueTime = 0;
    bigInfoText->text = kFinding;
    smallInfoText[0]->text = kSearchingLines;
    smallInfoText[1]->text = kSearching;
    SetActive(connectingSection, true);
    SetActive(playButton ? &playButton->Owner() : nullptr, false);
}

void UIManagerMenus::ExitQueue() {
    // Sets fixed states only, so calling it again, or without a search running, does no harm;
    // MatchStarting and CancelSearch rely on that.
    inQueue = false;
    SetActive(connectingSection, false);
    SetActive(playButton ? &playButton->Owner() : nullptr, true);
}

void UIManagerMenus::PlayOnline() {
    // Checked again here because the button's state dates from the last Update and the connection
    // may have changed since.
    if (!search_ || !search_->ReadyForSearch()) return;
    // Without an OnlinePlay instance the last entry of kSizes is used as the grid size.
    search_->StartSearch(OnlinePlay::instance ? OnlinePlay::instance->gridSize : OnlinePlay::kSizes.back());
}

void UIManagerMenus::CancelSearch() {
    if (search_) search_->CancelSearch();
    ExitQueue();
}

void UIManagerMenus::UpdateMenuInfos() {
    const int32_t character = s_.store.GetInt(Prefs::CurrentCharacter);
    if (s_.characters) {
        const int32_t rarity = s_.characters->GetItemRarity(0, character);
        const std::string face = s_.characters->GetItemSprite(0, character);
        for (SpriteRenderer* icon : menuIcons) {
            // A rarity outside the list, including a negative one, leaves the background as it is.
            // With three backgrounds, rarities 0 to 2 are accepted.
            if (rarity >= 0 && static_cast<size_t>(rarity) < s_.rarityBackgrounds.size())
                icon->image = s_.rarityBackgrounds[static_cast<size_t>(rarity)];
            if (!icon->Owner().Children().empty())
                if (auto* sprite = icon->Owner().Children()[0]->Get<SpriteRenderer>()) sprite->image = face;
        }
    }
    const std::string nickname = s_.store.GetString(Prefs::OwnNickName);
    for (TextLabel* t : menuName) t->text = nickname;
    const int32_t trophies = s_.progression ? s_.progression->GetCurrentTownProgression(0) : 0;
    for (TextLabel* t : menuRank) t->text = ShopList::PriceText(trophies);
    const int32_t place = s_.store.GetInt(Prefs::OwnBoardPosition);
    // A stored place of 0 or less counts as no place and shows a dash.
    for (TextLabel* t : menuOrder) t->text = place > 0 ? ShopList::PriceText(place) : "-";
    totalWins->text = std::to_string(s_.store.GetInt(Prefs::TotalWins));
    totalGamesPlayed->text = std::to_string(s_.store.GetInt(Prefs::TotalGames));
    // The percentage is shown as stored and is not worked out from the two totals above.
    totalWinPercentage->text = std::to_string(s_.store.GetInt(Prefs::TotalWinPercentage)) + "%";
}

void UIManagerMenus::LoadSettings() {
    // The store holds the muted state while the hook and check box take the opposite, so a stored
    // 0 means sound on and a ticked box.
    const bool soundOn = s_.store.GetInt(Prefs::AudioMuted) == 0;
    if (s_.sound) s_.sound(soundOn);
    SetActive(audioCheckBox, soundOn);
    const bool fast = s_.store.GetInt(Prefs::FastModeOn) != 0;
    if (s_.speedMode) s_.speedMode(fast);
    SetActive(fastCheckBox, fast);
    SetActive(fillerCheckBox, s_.store.GetInt(Prefs::FillerMatchesDisabled) != 1);
}

void UIManagerMenus::ToggleSound() {
    // The old muted state is also the new sound state: a stored 1 becomes 0, and the hook and
    // check box both receive true.
    const bool wasMuted = s_.store.GetInt(Prefs::AudioMuted) == 1;
    s_.store.SetInt(Prefs::AudioMuted, wasMuted ? 0 : 1);
    if (s_.sound) s_.sound(wasMuted);
    SetActive(audioCheckBox, wasMuted);
}

void UIManagerMenus::ToggleFastMode() {
    const bool on = s_.store.GetInt(Prefs::FastModeOn) != 1;
    s_.store.SetInt(Prefs::FastModeOn, on ? 1 : 0);
    if (s_.speedMode) s_.speedMode(on);
    SetActive(fastCheckBox, on);
}

void UIManagerMenus::ToggleFillerMatches() {
    // The key records that filler matches are disabled, so the box shows its inverse: a stored 0
    // becomes 1 and the tick disappears.
    const bool wasDisabled = s_.store.GetInt(Prefs::FillerMatchesDisabled) == 1;
    s_.store.SetInt(Prefs::FillerMatchesDisabled, wasDisabled ? 0 : 1);
    SetActive(fillerCheckBox, wasDisabled);
}

bool UIManagerMenus::IsLoading() const {
    return s_.navigationLoading && s_.navigationLoading();
}

void UIManagerMenus::Update(Engine& engine) {
    const bool covered = s_.covered && s_.covered();
    // The bars are touched only when the cover changes. Passing the wanted values back in keeps
    // them unchanged while the new covered_ flag is applied.
    if (covered != covered_) {
        covered_ = covered;
        ShowNavigation(navigationWanted_);
        ShowWallet(walletWanted_);
    }
    // Coins still flying to the bar count once they land on it.
    const int32_t coinsInAir = s_.flyers ? s_.flyers->CoinsInAir() : 0;
    // Widened to 64 bits before subtracting, so the difference cannot overflow. With 500 coins
    // stored and 30 in the air, the bar shows 470.
    coinText->text = ShopList::PriceText(static_cast<int64_t>(s_.store.GetInt(Prefs::coins)) - coinsInAir);
    ticketText->text = ShopList::PriceText(s_.store.GetInt(Prefs::tickets));
    if (s_.wallet) {
        // A landing coin or ticket makes its counter jump, spending flashes its number; both ease back.
        s_.wallet->Update(engine.Clock().UnscaledDeltaTime());
        // The factor multiplies the rest scale, not the current one, so the jump does not build up
        // over frames: 1.2 on a rest scale of 0.5 gives 0.6 however often it is applied.
        coinGroup->scale = coinRest_ * s_.wallet->coinParent.scale;
        ticketGroup->scale = ticketRest_ * s_.wallet->ticketParent.scale;
        coinText->color = s_.wallet->coinText.color;
        ticketText->color = s_.wallet->ticketText.color;
    }

    const bool ready = search_ && search_->ReadyForSearch();
    playButton->interactable = ready;
    playLabel->color = ready ? labelColor_ : kGreyLabel;

    // While signed out the label keeps its last text.
    if (search_ && search_->SignedIn())
        playerCountText->text = std::to_string(search_->PlayersOnline()) + std::string(kPlayersOnline);

    if (inQueue) {
        // Unscaled time keeps the wait in real seconds if the game's time scale changes. Only the
        // small texts carry the time; the big one keeps what EnteredQueue wrote.
        queueTime += engine.Clock().UnscaledDeltaTime();
        const std::string time = TimeToString(queueTime);
        smallInfoText[0]->text = std::string(kSearchingLines) + time;
        smallInfoText[1]->text = std::string(kSearchingTime) + time;
    }
}

}  // namespace turfswap
