// The menus' side of the interface: it switches between the five windows
// (0 shop, 1 reward wheel, 2 home, 3 campaign map, 4 customizer), each
// window's own screen opened and closed through the hooks the scene gives it,
// the navigation bar told which window is shown; the top bar with the coins
// and tickets; the home window's play button (taking input only while the
// connection is ready for a search, its label white then and grey
// otherwise), the count of players online and the search display while an
// opponent is sought; the profile texts (the character's picture on its
// rarity, the nickname, the trophies, the leaderboard place) and the profile
// window with the games, wins and win rate and the sound, fast-mode and
// filler-match settings, kept in the store.
#pragma once

#include "meta/Navigation.h"
#include "meta/OnlinePlay.h"
#include "meta/RpsDemoConnect.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class Wallet;

class Button;
class CharacterStore;
class CoinsAnimated;
class DebugLog;
class Engine;
class KeyValueStore;
class OnlineProgression;
class SceneObject;
class SpriteRenderer;
class TextLabel;
template <class C>
class ScreenBindings;

// A window's own screen, opened (true) and closed (false) by the menus.
using WindowHook = std::function<void(bool on)>;

struct UIManagerMenusServices {
    KeyValueStore& store;
    DebugLog& log;
    const CharacterStore* characters = nullptr;  // the profile's picture; none: left as drawn
    OnlineProgression* progression = nullptr;    // the trophies; none: the stored rating's 0
    std::array<WindowHook, 5> windows;           // by window index; an empty hook opens nothing
    std::function<void(int32_t)> changeView;     // the navigation bar's chosen window
    std::function<void(bool)> showNavigation;    // the bar shown or hidden
    std::function<bool()> navigationLoading;     // true while the menus still load; none: never
    std::function<void(bool)> speedMode;         // the board's fast mode; none: only stored
    std::function<void(bool)> sound;             // the game's sound on or off; none: only stored
    std::vector<std::string> rarityBackgrounds;  // the picture's background by the character's rarity
    std::function<bool()> covered;               // true while a match covers the menus; none: never
    const CoinsAnimated* flyers = nullptr;       // coins still flying to the top bar
    std::function<void()> music;                 // the menu music in place of the match's; none: silent
    Wallet* wallet = nullptr;                    // the top bar's counters jump and flash; none: still
};

class UIManagerMenus final : public Behaviour, public SearchDisplay, public MenuWindows {
public:
    static inline UIManagerMenus* instance = nullptr;
    static constexpr int32_t kShop = 0, kWheel = 1, kHome = 2, kCampaign = 3, kCustomizer = 4;
    static constexpr int32_t kWindowCount = 5;

    // Bound from the menu screen.
    SceneObject* menuCanvas = nullptr;     // the home window
    SceneObject* profileCanvas = nullptr;  // the profile and settings window
    SceneObject* wallet = nullptr;         // the top bar
    SceneObject* playerInfo = nullptr;     // the home window's profile card
    TextLabel* coinText = nullptr;
    TextLabel* ticketText = nullptr;
    SceneObject* coinGroup = nullptr;    // the coin counter that jumps when a coin lands
    SceneObject* ticketGroup = nullptr;  // the ticket counter, likewise
    Button* playButton = nullptr;
    TextLabel* playLabel = nullptr;
    TextLabel* playerCountText = nullptr;
    SceneObject* connectingSection = nullptr;  // child 0 and child 1: the two variants
    TextLabel* bigInfoText = nullptr;
    std::array<TextLabel*, 2> smallInfoText{};
    std::vector<SpriteRenderer*> menuIcons;  // the rarity background; its first child the character
    std::vector<TextLabel*> menuName;
    std::vector<TextLabel*> menuRank;
    std::vector<TextLabel*> menuOrder;
    TextLabel* totalGamesPlayed = nullptr;
    TextLabel* totalWins = nullptr;
    TextLabel* totalWinPercentage = nullptr;
    SceneObject* audioCheckBox = nullptr;
    SceneObject* fastCheckBox = nullptr;
    SceneObject* fillerCheckBox = nullptr;

    float queueTime = 0;  // unscaled seconds of the current search
    bool inQueue = false;
    bool lateGameUi = false;  // cleared when the home window opens
    int32_t currentWindow = -1;

    // Finds its objects on the menu screen (loading it when it is not yet) and reads the
    // settings; throws DataError naming a missing object.
    UIManagerMenus(Engine& engine, UIManagerMenusServices services);
    ~UIManagerMenus() override;
    UIManagerMenus(const UIManagerMenus&) = delete;
    UIManagerMenus& operator=(const UIManagerMenus&) = delete;

    static const ScreenBindings<UIManagerMenus>& Declaration();

    // The search (none: offline), plugged in by the online side.
    void SetSearch(OnlinePlaySearch* search) { search_ = search; }

    // The start's way in: the home window, or the campaign map while home is still locked.
    void Start();
    void MenuActivated();
    void ActivateMenuCanvas(bool on);
    void ActivateShopCanvas(bool on);
    void ActivateWheel(bool on);
    void ActivateAdventureCanvas(bool on);
    void ActivateConnectCanvas(bool on);
    void ActivateProfileCanvas(bool on);
    // 0 to 4 as above; other indices do nothing.
    void ActivateWindowByIndex(int32_t index) override;
    // A match found online takes the screen: the window shown closes, and the menus wait under
    // the match as they do under a campaign level (the campaign's window, its map closed).
    void MatchStarting();
    // The way back from an online match: the home window, or the map while home is locked.
    void MatchLeft() { Start(); }
    // True while a match covers the menus (the bars are hidden then).
    bool Covered() const { return covered_; }

    // ---- the search display ----
    void EnteredQueue() override;
    void ExitQueue() override;
    void SetConnectInfoText(const std::string&) {}

    void UpdateMenuInfos();
    void ToggleSound();
    void ToggleFastMode();
    void ToggleFillerMatches();
    // True while the menus still load (the welcome or the connection overlay is up).
    bool IsLoading() const override;
    void SetLoading(std::function<bool()> loading) { s_.navigationLoading = std::move(loading); }

    void Update(Engine& engine) override;

private:
    void OpenProfile() { ActivateProfileCanvas(true); }
    void CloseProfile() { ActivateProfileCanvas(false); }
    void PlayOnline();
    void CancelSearch();
    void LoadSettings();
    // Shows or hides a window's own screen through its hook.
    void Window(int32_t index, bool on);
    void ChangeView(int32_t index);
    // The window chosen: the navigation moved to it, home and the other windows closed, the
    // profile card hidden, the top bar shown or not.
    void OnlyWindow(int32_t index, bool wallet);
    void ShowNavigation(bool on);
    // The top bar, shown only while the menus are not covered.
    void ShowWallet(bool on);

    // The profile values shown on the home window's card and in the profile window.
    SpriteRenderer *cardIcon_ = nullptr, *profileIcon_ = nullptr;
    TextLabel *cardName_ = nullptr, *profileName_ = nullptr;
    TextLabel *cardRank_ = nullptr, *profileRank_ = nullptr;
    TextLabel *cardOrder_ = nullptr, *profileOrder_ = nullptr;
    TextLabel *smallFull_ = nullptr, *smallCompact_ = nullptr;

    Engine& engine_;
    UIManagerMenusServices s_;
    OnlinePlaySearch* search_ = nullptr;
    bool covered_ = false;
    bool walletWanted_ = false;
    bool navigationWanted_ = true;
    Color labelColor_;
    Vec2 coinRest_{1, 1}, ticketRest_{1, 1};  // the counters' scales at rest
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
