/*
 * Runs the welcome form, where the player picks a name, a starter and a region. Show fills the
 * form once; after that, name and starter choices are written to the store as they are made, not
 * on Continue. Changes to either end up in CheckIfPassable, which rebuilds the error text and
 * decides whether Continue can be pressed. The region list starts with a single pinned entry and
 * is replaced when RegionsFetched delivers measured ones.
 */
#include "meta/WelcomeHandler.h"

#include "meta/CharacterStore.h"
#include "meta/NicknameRules.h"
#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "protocol/RoomWire.h"

#include <algorithm>
#include <cctype>

namespace turfswap {

WelcomeHandler* WelcomeHandler::instance = nullptr;

namespace {
std::string Upper(std::string text) {
    // The cast to unsigned char is required because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

const ScreenBindings<WelcomeHandler>& WelcomeHandler::Declaration() {
    static const ScreenBindings<WelcomeHandler> declaration = [] {
        ScreenBindings<WelcomeHandler> d("WelcomeHandler", "match");
        d.Bind("Welcome", &WelcomeHandler::welcomeCanvas)
            .Bind("Welcome/Card/Name/Input", &WelcomeHandler::nameInput)
            .Bind("Welcome/Card/Name/Hint", &WelcomeHandler::nameNotiParent)
            .Bind("Welcome/Card/Errors", &WelcomeHandler::errorInfoText)
            .Bind("Welcome/Card/Starters/Starter0/Icon", &WelcomeHandler::icon0)
            .Bind("Welcome/Card/Starters/Starter1/Icon", &WelcomeHandler::icon1)
            .Bind("Welcome/Card/Starters/Starter0/Name", &WelcomeHandler::name0)
            .Bind("Welcome/Card/Starters/Starter1/Name", &WelcomeHandler::name1)
            .Bind("Welcome/Card/Starters/Hint", &WelcomeHandler::characterNotiParent)
            .Bind("Welcome/Card/Terms/Tick/Check", &WelcomeHandler::privacyTick)
            .Bind("Welcome/Card/Terms/Hint", &WelcomeHandler::termsNotiParent)
            .Bind("Welcome/Card/Continue", &WelcomeHandler::continueButton)
            .Bind("Welcome/Card/Continue/Label", &WelcomeHandler::continueLabel)
            .Bind("Welcome/Card/Region/Choice", &WelcomeHandler::dropdown)
            .Operation("WelcomeHandler.ChooseChar0", &WelcomeHandler::ChooseChar0)
            .Operation("WelcomeHandler.ChooseChar1", &WelcomeHandler::ChooseChar1)
            .Operation("WelcomeHandler.nameInputChanged", &WelcomeHandler::nameInputChanged)
            .Operation("WelcomeHandler.AcceptTermsAndPrivacy", &WelcomeHandler::AcceptTermsAndPrivacy)
            .Operation("WelcomeHandler.CleanNotis", &WelcomeHandler::CleanNotis);
        return d;
    }();
    return declaration;
}

WelcomeHandler::WelcomeHandler(Engine& engine, WelcomeServices services)
    : engine_(engine), services_(std::move(services)) {
    const ScreenBindings<WelcomeHandler>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    welcomeCanvas->activeSelf = false;
    // Continue is attached to the button in code, unlike the other actions, which the declaration
    // registers by name.
    continueClick_ = continueButton->OnClick([this] { Continue(); });
    if (!instance) instance = this;
}

WelcomeHandler::~WelcomeHandler() {
    if (instance == this) instance = nullptr;
}

bool WelcomeHandler::Shown() const {
    return welcomeCanvas->ActiveInHierarchy();
}

void WelcomeHandler::Show() {
    welcomeCanvas->activeSelf = true;
    // A second call only shows the canvas again, so the typed name and chosen starter survive.
    if (filled_) return;
    filled_ = true;
    if (services_.characters) {
        // The starters' own icons and names, from the catalogue.
        SpriteRenderer* icons[] = {icon0, icon1};
        TextLabel* names[] = {name0, name1};
        for (int32_t i = 0; i < kStarters; ++i)
            if (const CharacterData* c = services_.characters->Character(i)) {
                // A starter missing from the catalogue keeps the icon and name drawn in the scene.
                icons[i]->image = c->iconSprite;
                names[i]->text = c->name;
            }
    }
    nameInput->text = services_.store.GetString(Prefs::OwnNickName);
    // Text and placeholder must both be set before ChooseChar below, whose check reads them
    // through CheckedName.
    nameInput->placeholder = NicknameRules::Propose(
        services_.words, [this](int32_t min, int32_t max) { return engine_.RandomRange(min, max); });
    ChooseChar(0);
    // Has to follow ChooseChar, which hides this hint; starter 0 is preselected, yet the player is
    // still prompted to choose.
    characterNotiParent->activeSelf = true;
    // Whoever types nothing plays under the proposed name (a stored one is kept).
    if (nameInput->text.empty()) services_.store.SetString(Prefs::OwnNickName, nameInput->placeholder);
    CheckIfPassable();
    // Gives the list an entry before the fetch is started, so it is not empty while the regions
    // are awaited.
    PinnedRegion();
    if (services_.fetchRegions) services_.fetchRegions();
}

void WelcomeHandler::PinnedRegion() {
    const std::string pinned = services_.store.GetString(Prefs::BestRegion);
    // Cleared because the single option has no measured region behind it; an empty list here means
    // that the pinned or default region is shown.
    regions.clear();
    dropdown->options = {Upper(pinned.empty() ? RoomWire::kDefaultRegion : pinned)};
    dropdown->value = 0;
}

std::string WelcomeHandler::RegionOption(const RegionPing& region) {
    // A region with code "eu" and ping 42 becomes "EU 42ms".
    return Upper(region.code) + " " + std::to_string(region.ping) + "ms";
}

void WelcomeHandler::RegionsFetched(std::vector<RegionPing> available) {
    // An empty result falls back to the pinned entry instead of leaving a list without options.
    if (available.empty()) return PinnedRegion();
    // Lowest ping first, with equal pings left in the order received: 80, 35, 50 becomes 35, 50,
    // 80, so value 0 below selects the 35.
    std::stable_sort(available.begin(), available.end(),
                     [](const RegionPing& a, const RegionPing& b) { return a.ping < b.ping; });
    regions = std::move(available);
    // Closed before its options are replaced, so that an open list does not change under the
    // player.
    dropdown->Close(engine_);
    dropdown->options.clear();
    // Options are added in the order of regions, so an option's index is also its index in
    // regions; keep the two in step.
    for (const RegionPing& region : regions) dropdown->options.push_back(RegionOption(region));
    dropdown->value = 0;
}

void WelcomeHandler::ChooseChar(int32_t index) {
    SpriteRenderer* icons[] = {icon0, icon1};
    // The arrays hold two icons, so kStarters must not exceed 2 unless they grow with it.
    for (int32_t i = 0; i < kStarters; ++i) icons[i]->color = i == index ? chosenColor : disColor;
    chosen = index;
    KeyValueStore& store = services_.store;
    store.SetInt(Prefs::ChatIcon, index);
    // Only the chosen starter is owned.
    for (int32_t i = 0; i < kStarters; ++i)
        store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, i), 0);
    // Must come after the loop, which clears this key as well. Switching from 0 to 1 sets both to
    // 0 and then 1 back to 1.
    store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, index), 1);
    store.SetInt(Prefs::CurrentCharacter, index);
    if (services_.characters) services_.characters->ApplyCharacter(index);
    store.SetInt(Prefs::CurrentAvatar, index);
    CheckIfPassable();
    characterNotiParent->activeSelf = false;
}

std::string WelcomeHandler::CheckedName() const {
    return nameInput->text.empty() ? nameInput->placeholder : nameInput->text;
}

void WelcomeHandler::nameInputChanged() {
    // Stored on each change, even when the name is faulty or empty; Continue replaces an empty
    // one.
    services_.store.SetString(Prefs::OwnNickName, nameInput->text);
    CheckIfPassable();
    // Depends on nameSolid, which CheckIfPassable has just updated; in the reverse order the hint
    // would lag one change behind.
    nameNotiParent->activeSelf = !nameSolid;
}

void WelcomeHandler::CheckIfPassable() {
    const std::string name = CheckedName();
    // Two separate checks: the name together with the starter decides the button and error text,
    // while the name alone decides nameSolid and so the name hint.
    const std::string problems = NicknameRules::Problems(name, chosen);
    errorInfoText->text = problems;
    nameSolid = NicknameRules::NameProblems(name).empty();
    continueButton->interactable = problems.empty();
    continueLabel->color = problems.empty() ? usableLabel : unusableLabel;
}

void WelcomeHandler::AcceptTermsAndPrivacy() {
    privacyTick->activeSelf = true;
    // One-way: calling it again leaves the tick and the flag set.
    privacyAccepted = true;
    termsNotiParent->activeSelf = false;
    CheckIfPassable();
}

void WelcomeHandler::CleanNotis() {
    nameNotiParent->activeSelf = false;
    characterNotiParent->activeSelf = false;
    termsNotiParent->activeSelf = false;
}

void WelcomeHandler::Continue() {
    // An emptied field stored no name; the player goes on under the proposed one.
    if (services_.store.GetString(Prefs::OwnNickName).empty())
        services_.store.SetString(Prefs::OwnNickName, CheckedName());
    // The name is settled and the canvas hidden before the hook runs, so whatever continues from
    // here finds both done.
    welcomeCanvas->activeSelf = false;
    if (services_.continued) services_.continued();
}

}  // namespace turfswap
