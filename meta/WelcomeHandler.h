// The first-run welcome, after the tutorial: the player picks a nickname (a
// generated one is proposed and used when nothing is typed) and one of the
// two starting characters, which becomes the only starter owned and the one
// worn; the screen lists what is wrong with the entries and the continue
// control is usable only while nothing is. The stored nickname is what the
// connection waits for. The screen also offers the terms and privacy pages,
// and lists the room service's regions, nearest first, as it reports them
// (the region pinned at start-up alone until then, or when it cannot be
// asked); the game connects to the pinned region whatever is chosen there.
#pragma once

#include "meta/StartupData.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/net/BackendClient.h"
#include "rules/Services.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class Button;
class CharacterStore;
class Dropdown;
class Engine;
class SceneObject;
class SpriteRenderer;
class TextInput;
class TextLabel;

struct WelcomeServices {
    KeyValueStore& store;
    NicknameWords words;
    CharacterStore* characters = nullptr;  // dresses the player's characters; none leaves them
    std::function<void()> continued;       // the player went on with valid entries
    // Asks for the room service's regions once the screen is first shown; the answer comes
    // through RegionsFetched. None: the pinned region alone.
    std::function<void()> fetchRegions;
};

class WelcomeHandler {
public:
    static WelcomeHandler* instance;
    // The starting characters on offer, by character number.
    static constexpr int32_t kStarters = 2;

    SceneObject* welcomeCanvas = nullptr;  // the whole screen
    TextInput* nameInput = nullptr;
    Button* continueButton = nullptr;
    TextLabel* continueLabel = nullptr;  // the continue control's label
    TextLabel* errorInfoText = nullptr;  // the problems, one a line
    SpriteRenderer* icon0 = nullptr;     // one icon per starter
    SpriteRenderer* icon1 = nullptr;
    TextLabel* name0 = nullptr;
    TextLabel* name1 = nullptr;
    Color disColor{1, 1, 1, 0.45f};  // the other starters' icons
    Color chosenColor{1, 1, 1, 1};   // the chosen starter's icon
    Color usableLabel{1, 1, 1, 1};
    Color unusableLabel{0.54f, 0.58f, 0.67f, 1};
    int32_t chosen = -1;  // the chosen starter, -1 for none
    bool nameSolid = false;
    bool privacyAccepted = false;
    SceneObject* privacyTick = nullptr;
    SceneObject* nameNotiParent = nullptr;  // hint badges beside the name, the characters and the terms
    SceneObject* characterNotiParent = nullptr;
    SceneObject* termsNotiParent = nullptr;
    Dropdown* dropdown = nullptr;     // the region list
    std::vector<RegionPing> regions;  // the room service's available regions, nearest first

    // Binds the welcome screen of the loaded main scene; the screen stays hidden until Show.
    WelcomeHandler(Engine& engine, WelcomeServices services);
    ~WelcomeHandler();
    WelcomeHandler(const WelcomeHandler&) = delete;
    WelcomeHandler& operator=(const WelcomeHandler&) = delete;

    static const ScreenBindings<WelcomeHandler>& Declaration();

    // Shows the screen; the first time, fills it (the proposed nickname, starter 0, the check).
    void Show();
    bool Shown() const;

    void ChooseChar(int32_t index);
    void nameInputChanged();
    void CheckIfPassable();
    void AcceptTermsAndPrivacy();
    void CleanNotis();
    // Fills the region list: the regions sorted by ascending ping (ties as given), one option
    // each; an empty list leaves the pinned region alone.
    void RegionsFetched(std::vector<RegionPing> available);
    // An option of the list: the code in upper case, a space, the ping and "ms".
    static std::string RegionOption(const RegionPing& region);

    // The nickname the check judges: the typed one, or the proposed one when nothing is typed.
    std::string CheckedName() const;

private:
    void ChooseChar0() { ChooseChar(0); }
    void ChooseChar1() { ChooseChar(1); }
    // The continue control: the hints go, the screen hides and the game goes on.
    void Continue();
    // The region pinned at start-up, alone in the list.
    void PinnedRegion();

    Engine& engine_;
    WelcomeServices services_;
    bool filled_ = false;

    std::vector<Registration> operations_;
    Registration continueClick_;
};

}  // namespace turfswap
