/*
 * Runs the match HUD: it binds scene objects to fields once, dresses them when a match starts, and
 * then eases them each frame towards what the board view and match controller report. Match events
 * set a state, such as a lit side, a notice or an enlarged counter, and the frame update fades or
 * shrinks it back. The bindings must be resolved before anything else touches the fields, and the
 * scene's own colours and sizes are read before the first match changes them. Left and right are
 * display slots; players are numbered from 1 and mapped onto the slots through the own player's
 * type.
 */
#include "match/UIManager.h"

#include "match/CampaignLevels.h"
#include "match/HudRules.h"
#include "match/MatchCampaign.h"
#include "match/MatchTowns.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "match/WinScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

UIManager* UIManager::instance = nullptr;

namespace {

// The tutorial's first two steps show no turn notice.
constexpr int32_t kTutorialQuietSteps = 2;
// The turn lights' clip when they come on.
constexpr const char* kLightOnClip = "LightOn";
// The colouring bar's lightning, played from its start at every strike.
constexpr const char* kLightningClip = "lightnin";

const std::string kQuit = "match.quit";
const std::string kConcede = "match.concede";
const std::string kToWin = "match.toWin";
const std::string kEasy = "match.easy";
const std::string kMedium = "match.medium";
const std::string kHard = "match.hard";
// The notices the match controller asks for by key.
const std::string kTurnPasses = "notice.turnPasses";
const std::string kNoSwapsLeft = "notice.noSwapsLeft";

// Falls back when the key is missing, is not a string or does not parse as a colour, so a scene
// may leave out any style value.
Color ColorValue(const SceneObject& o, const char* key, Color fallback) {
    if (!o.values.contains(key) || !o.values[key].is_string()) return fallback;
    return Color::Parse(o.values[key].get<std::string>()).value_or(fallback);
}

float NumberValue(const SceneObject& o, const char* key, float fallback) {
    return o.values.contains(key) && o.values[key].is_number() ? o.values[key].get<float>() : fallback;
}

// Blends linearly per channel, alpha included: t 0 gives a and t 1 gives b, so from 1.0 to 0.5 at
// t 0.25 gives 0.875. The factor is not clamped.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void SetActive(SceneObject* o, bool active) {
    if (o) o->activeSelf = active;
}

}  // namespace

// Built on the first call and shared from then on. The constructor uses it twice, to register the
// operations and to resolve the paths, so a renamed scene object needs its path changed here only.
const ScreenBindings<UIManager>& UIManager::Declaration() {
    static const ScreenBindings<UIManager> declaration = [] {
        ScreenBindings<UIManager> d("UIManager", "match");
        d.Bind("Canvas/Hud", &UIManager::matchScreen)
            .Bind("Canvas/Hud/Top/LeftName", &UIManager::leftName)
            .Bind("Canvas/Hud/Top/RightName", &UIManager::rightName)
            .Bind("Canvas/Hud/Top/LeftElo", &UIManager::leftRankGroup)
            .Bind("Canvas/Hud/Top/RightElo", &UIManager::rightRankGroup)
            .Bind("Canvas/Hud/Top/LeftElo/Value", &UIManager::leftRank)
            .Bind("Canvas/Hud/Top/RightElo/Value", &UIManager::rightRank)
            .Bind("Canvas/Hud/Top/LeftBadge", &UIManager::leftBadge)
            .Bind("Canvas/Hud/Top/RightBadge", &UIManager::rightBadge)
            .Bind("Canvas/Hud/Top/LeftBadge/Count", &UIManager::leftCountText)
            .Bind("Canvas/Hud/Top/RightBadge/Count", &UIManager::rightCountText)
            .Bind("Canvas/Hud/Top/LeftLight", &UIManager::ownTurnLight)
            .Bind("Canvas/Hud/Top/RightLight", &UIManager::otherTurnLight)
            .Bind("Canvas/Hud/Top/Race/LeftBar", &UIManager::leftBar_)
            .Bind("Canvas/Hud/Top/Race/RightBar", &UIManager::rightBar_)
            .Bind("Canvas/Hud/Top/Race/LeftBar/Fill", &UIManager::leftFill_)
            .Bind("Canvas/Hud/Top/Race/RightBar/Fill", &UIManager::rightFill_)
            .Bind("Canvas/Hud/Top/Target/Value", &UIManager::lateGameCounter)
            .Bind("Canvas/Hud/Top/Colouring", &UIManager::earlyGameCounterObj)
            .Bind("Canvas/Hud/Top/Colouring/Bar", &UIManager::tessaroSlider)
            .Bind("Canvas/Hud/Top/Colouring/Tile/Count", &UIManager::tessaroCountText)
            .Bind("Canvas/Hud/Bottom/TurnNotice", &UIManager::turnChangeNotification)
            .Bind("Canvas/Hud/Bottom/TurnNotice/Box/WinCounter", &UIManager::winCounter)
            .Bind("Canvas/Hud/Bottom/Timer", &UIManager::timerGroup)
            .Bind("Canvas/Hud/Bottom/Timer/Value", &UIManager::timerText)
            .Bind("Canvas/Hud/Bottom/LeaveButton/Label", &UIManager::menuButtonConcedeText)
            .Bind("Canvas/Hud/Bottom/InfoButton", &UIManager::infoButton)
            .Bind("Canvas/Hud/Rules", &UIManager::inGameRuleText)
            .Bind("Canvas/Hud/Rules/Header/Title", &UIManager::ruleTitle)
            .Bind("Canvas/Hud/Rules/Body", &UIManager::ruleBody)
            .Bind("Canvas/Hud/Notice", &UIManager::notice)
            .Bind("Canvas/Hud/Notice/Text", &UIManager::noticeText)
            .Bind("BoardWorld", &UIManager::boardWorld)
            .Bind("BoardWorld/Shade", &UIManager::shade)
            .Bind("BoardWorld/TopEdge", &UIManager::topEdge)
            .Bind("BoardWorld/BottomEdge", &UIManager::bottomEdge)
            .Bind("BoardWorld/Centre", &UIManager::centreMark)
            .Bind("End", &UIManager::winCanvas)
            .Bind("BoardWorld/BottomEdge/LeftCharacter", &UIManager::leftCharacter_)
            .Bind("BoardWorld/BottomEdge/RightCharacter", &UIManager::rightCharacter_)
            .Bind("BoardWorld/Emotes", &UIManager::topUi)
            .Bind("Backdrop/Far", &UIManager::farBackground_)
            .Bind("Backdrop/Near", &UIManager::nearBackground_)
            .Bind("Canvas/Hud/Bottom/EmoteButton", &UIManager::emojiButton)
            .Bind("Canvas/Hud/Bottom/EmoteTray", &UIManager::emoteTray)
            .Bind("Canvas/Hud/Bottom/EmoteTray/Slot0/Icon", &UIManager::emoteIcon0_)
            .Bind("Canvas/Hud/Bottom/EmoteTray/Slot1/Icon", &UIManager::emoteIcon1_)
            .Bind("Canvas/Hud/Bottom/EmoteTray/Slot2/Icon", &UIManager::emoteIcon2_)
            .Bind("Canvas/Hud/Bottom/EmoteTray/Slot3/Icon", &UIManager::emoteIcon3_)
            .Bind("Canvas/Hud/Bottom/EmoteTray/Slot4/Icon", &UIManager::emoteIcon4_)
            .Bind("BoardWorld/BottomEdge/Sleep", &UIManager::sleepEffect)
            .Bind("Canvas/Hud/Top/Colouring/Bar/Fill/Lightning1", &UIManager::lightning1)
            .Bind("Canvas/Hud/Top/Colouring/Bar/Fill/Lightning2", &UIManager::lightning2)
            .Bind("Canvas/Hud/Top/Colouring/Bar/Fill/Lightning1/Bolt", &UIManager::bolt1)
            .Bind("Canvas/Hud/Top/Colouring/Bar/Fill/Lightning2/Bolt", &UIManager::bolt2)
            .Operation("UIManager.ToggleEmotes", &UIManager::ToggleEmotes)
            .Operation("UIManager.Emote0", &UIManager::Emote0)
            .Operation("UIManager.Emote1", &UIManager::Emote1)
            .Operation("UIManager.Emote2", &UIManager::Emote2)
            .Operation("UIManager.Emote3", &UIManager::Emote3)
            .Operation("UIManager.Emote4", &UIManager::Emote4)
            .CodeOperation("UIManager.SpawnFirstCharacter", &UIManager::SpawnFirstCharacter)
            .CodeOperation("UIManager.SpawnSecondCharacter", &UIManager::SpawnSecondCharacter)
            .Operation("UIManager.Leave", &UIManager::Leave)
            .Operation("UIManager.ShowRules", &UIManager::ShowRules)
            .Operation("UIManager.HideRules", &UIManager::HideRules);
        return d;
    }();
    return declaration;
}

const std::vector<std::string>& UIManager::TextKeys() {
    static const std::vector<std::string> keys = {
        kQuit, kConcede, kToWin, kEasy, kMedium, kHard, std::string(kYouKey)};
    return keys;
}

// The order matters: Resolve fills the bound pointers, and the arrays, the emotes, the backgrounds
// and the style below it read them.
UIManager::UIManager(Engine& engine, UIManagerServices services) : engine_(engine), s_(services) {
    const ScreenBindings<UIManager>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    // Bindings fill single fields; the arrays gather them so later code can index by side, 0 for
    // left and 1 for right.
    domSliders = {leftBar_, rightBar_};
    domFills = {leftFill_, rightFill_};
    emoteIcons = {emoteIcon0_, emoteIcon1_, emoteIcon2_, emoteIcon3_, emoteIcon4_};
    // A slot has no binding of its own: it is found as the parent of its icon.
    for (size_t i = 0; i < kTraySlots; ++i) emoteSlots[i] = emoteIcons[i]->Owner().Parent();
    // Built here and not in the initializer list, because it takes objects that exist only after
    // Resolve.
    emotes_.emplace(engine, s_.store, s_.characters,
                    EmoteBubbles::Objects{topUi, emojiButton, emoteTray, emoteSlots, emoteIcons});
    characters = {leftCharacter_, rightCharacter_};
    backgrounds = {farBackground_, nearBackground_};
    // The prison pictures are listed on the parent of the far layer. Without a parent or an array
    // the list stays empty, and entries that are not strings are skipped.
    if (const SceneObject* backdrop = farBackground_->Owner().Parent();
        backdrop && backdrop->values.contains("prisonBgs") && backdrop->values["prisonBgs"].is_array())
        for (const auto& art : backdrop->values["prisonBgs"])
            if (art.is_string()) prisonBgs.push_back(art.get<std::string>());
    ShowBackgrounds(false, -1);  // none until a match starts
    ReadStyle();
    // Frame updates are asked for only after the fields they use are filled.
    behaviour_ = engine.AddBehaviour(*this);
    // The first manager built becomes the shared one; a later one leaves it in place, and the
    // destructor clears it only if it is its own.
    if (!instance) instance = this;
}

UIManager::~UIManager() {
    if (instance == this) instance = nullptr;
}

// Each field is passed as its own fallback, so a value the scene does not give keeps its default.
// Must run before GameStarted and LightSide, which overwrite the sizes and colours read here.
void UIManager::ReadStyle() {
    activeText_ = ColorValue(*matchScreen, "activeText", activeText_);
    idleText_ = ColorValue(*matchScreen, "idleText", idleText_);
    idleGrey_ = ColorValue(*matchScreen, "idleGrey", idleGrey_);
    idleMix_ = NumberValue(*matchScreen, "idleMix", idleMix_);
    p1shadeColor = ColorValue(shade->Owner(), "p1shadeColor", p1shadeColor);
    p2shadeColor = ColorValue(shade->Owner(), "p2shadeColor", p2shadeColor);
    // How much taller the shade is than the gap between the edges. A shade of 12 with edges at 5
    // and -5 gives a margin of 2; a board reaching from -4 to 4 then gets a shade of 10.
    shadeMargin_ = shade->Owner().size.y - (topEdge->position.y - bottomEdge->position.y);
    // The colours as the scene has them are the lit state; they are kept because LightSide changes
    // the live ones.
    badgeColors_ = {leftBadge->color, rightBadge->color};
    fillColors_ = {domFills[0]->color, domFills[1]->color};
}

std::string UIManager::Text(const std::string& key) const {
    return engine_.Texts().Get(key);
}

// ---- the match screen ----

void UIManager::GameStarted() {
    // May be null: the layout below still works, with the match treated as offline and the bars
    // left alone.
    MoveManager* match = MoveManager::instance;
    SetActive(matchScreen, true);
    SetActive(winCanvas, false);
    SetActive(earlyGameCounterObj, true);
    if (s_.sounds) s_.sounds->GameMusic();
    // The bars hug the board as built, whatever its size.
    const std::array<float, 2> extent = s_.view.BoardExtent();
    // The extent holds the board's bottom edge first and its top edge second.
    const float middle = (extent[0] + extent[1]) / 2;
    topEdge->position.y = extent[1];
    bottomEdge->position.y = extent[0];
    centreMark->position.y = middle;
    shade->Owner().position.y = middle;
    // The tint covers the board as built: a small board gets a small tint.
    shade->Owner().size.y = extent[1] - extent[0] + shadeMargin_;
    const TileCount counts = s_.view.GetTileCounts();
    // The uncoloured tiles at the start are the whole of the colouring bar, so this is taken
    // before any play.
    startEmptyCount = static_cast<float>(counts[2]);
    const bool online = match && match->isOnline;
    menuButtonConcedeText->text = Text(online ? kConcede : kQuit);
    DressCharacters(online);
    // Without a board the level is -1, which shows no campaign background.
    ShowBackgrounds(online, Grid::instance ? Grid::instance->adventureIndex : -1);
    ArmTester();
    // An overlay left from an earlier match is used again. A new one starts fully transparent and
    // is darkened by Tick; if the template is missing, the match runs without the fade.
    if (!turnFade) {
        turnFade = engine_.CurrentScene().Instantiate("TurnFade", *boardWorld);
        if (turnFade) {
            if (auto* sprite = turnFade->Get<SpriteRenderer>()) sprite->color = Color{0, 0, 0, 0};
        } else {
            engine_.LogError("UIManager: the match screen has no \"TurnFade\" template");
        }
    }
    // The bars start where the match stands, not where the last one ended.
    if (match && match->winIntCond > 0) {
        // Player types start at 1 and the counts at 0, hence the minus one. The left bar takes the
        // own player's share whichever type that is: 10 tiles of a target of 40 set it to 0.25.
        const int32_t own = match->OwnPlayerType();
        const float target = static_cast<float>(match->winIntCond);
        domSliders[0]->SetValue(static_cast<float>(counts[own - 1]) / target);
        domSliders[1]->SetValue(static_cast<float>(counts[OtherPlayer(own) - 1]) / target);
    }
    // Clears enlargements that were still easing back when the last match ended.
    earlyGameCounterObj->scale = {1, 1};
    leftCountText->Owner().scale = rightCountText->Owner().scale = {1, 1};
    shade->color = Color{1, 1, 1, 0};
    // Lights the side that begins, through the same path as a later turn change, so it comes after
    // the resets above.
    TurnChangeCompleted();
}

// Slot 1 is left and 2 is right. The idle colours are mixed from the kept lit ones, not from what
// is on screen, so dimming a side twice does not make it greyer.
void UIManager::LightSide(int32_t slot, bool active) {
    const size_t side = static_cast<size_t>(slot - 1);
    TextLabel* name = slot == 1 ? leftName : rightName;
    TextLabel* count = slot == 1 ? leftCountText : rightCountText;
    SpriteRenderer* badge = slot == 1 ? leftBadge : rightBadge;
    name->color = count->color = active ? activeText_ : idleText_;
    badge->color = active ? badgeColors_[side] : Mix(badgeColors_[side], idleGrey_, idleMix_);
    domFills[side]->color = active ? fillColors_[side] : Mix(fillColors_[side], idleGrey_, idleMix_);
}

// With a trigger the animator's own state machine is driven; with null the light-on clip is played
// directly. The object is activated first in both cases.
void UIManager::ShowLight(Animator& light, const char* trigger) {
    light.Owner().activeSelf = true;
    if (trigger)
        light.SetTrigger(engine_, trigger);
    else
        light.Play(engine_, kLightOnClip);
}

void UIManager::CloseLight(Animator& light) {
    light.SetTrigger(engine_, "close");
}

// Lights the mover's side and dims the other. It does nothing once the game is over, so a delayed
// turn change cannot bring the notice back over the result.
void UIManager::TurnChangeCompleted() {
    MoveManager* match = MoveManager::instance;
    if (!match || match->gameOver) return;
    const int32_t turn = match->Turn();
    const int32_t own = match->OwnPlayerType();
    // The slot depends on the flipped view as well as on the turn, so the turn number alone does
    // not tell which side to light.
    const int32_t slot = HudRules::MoverSlot(turn, s_.view.Flipped());
    LightSide(slot, true);
    LightSide(slot == 1 ? 2 : 1, false);
    engine_.Log("turn change compl " + std::to_string(turn) + " " + std::to_string(own));
    if (slot == 1) {
        // Steps 0 and 1 of the tutorial are quiet; from step 2 on the notice appears.
        const bool quietTutorial = match->IsTutorial() && Grid::Tutorial().Current() < kTutorialQuietSteps;
        if (!quietTutorial && !match->SwapStarterInFiller() && Grid::instance) {
            const int32_t ownTiles = Grid::instance->GetRealTileCount()[static_cast<size_t>(own - 1)];
            winCounter->text = HudRules::Fill(
                Text(kToWin), std::to_string(HudRules::TilesToWin(match->winIntCond, ownTiles)));
            turnChangeNotification->activeSelf = true;
            // Starts the pop: UpdateNotices eases the scale to 1 and hides the notice once its age
            // reaches the limit.
            turnChangeNotification->scale = {kPopScale, kPopScale};
            turnNoticeAge_ = 0;
        }
        ShowLight(*ownTurnLight, nullptr);
        CloseLight(*otherTurnLight);
    } else {
        HideTurnNotice();
        CloseLight(*ownTurnLight);
        ShowLight(*otherTurnLight, "right");
    }
}

void UIManager::TurnChanged() {
    HideTurnNotice();
}

bool UIManager::TurnNoticeShowing() const {
    return turnChangeNotification->activeSelf;
}

void UIManager::HideTurnNotice() {
    turnChangeNotification->activeSelf = false;
}

// Takes a text key or finished text: a known key is looked up, anything else is shown as it
// stands. A new notice replaces the one showing and restarts its age, and the next UpdateNotices
// then sets it back to full opacity.
void UIManager::ShowNotice(const std::string& text) {
    noticeText->text = engine_.Texts().Has(text) ? Text(text) : text;
    notice->activeSelf = true;
    notice->scale = {kPopScale, kPopScale};
    noticeAge_ = 0;
}

// ---- the rules panel ----

std::array<std::string, 2> UIManager::GetRuleText(int32_t adventure) const {
    // The level number is part of the key, so each level has its own count for the title.
    const std::string wins = std::string(Prefs::ChallengeProgresses) + std::to_string(adventure);
    const std::optional<LevelBoard> board = s_.levels.Board(adventure);
    // A level without a rule set plays the classic rules: it shows their text.
    const int32_t ruleSet = board ? std::max(0, board->ruleSet) : 0;
    return {HudRules::RuleTitle(s_.levels.Name(adventure), s_.store.GetInt(wins), Text(kEasy), Text(kMedium),
                                Text(kHard)),
            HudRules::RuleLines(s_.levels.RuleText(ruleSet))};
}

// Prepares the rules for a level without opening them. Rules and emotes exclude each other: a
// level with a board gets the info button and loses the emote tray, while a negative or unknown
// level gets the reverse.
void UIManager::ToggleRulesIngame(int32_t adventure) {
    ruleTextShown_ = adventure >= 0 && s_.levels.Board(adventure).has_value();
    emotes_->ShowTray(!ruleTextShown_);
    if (ruleTextShown_) {
        const std::array<std::string, 2> text = GetRuleText(adventure);
        ruleTitle->text = text[0];
        ruleBody->text = text[1];
    } else {
        ruleTitle->text.clear();
        ruleBody->text.clear();
    }
    inGameRuleText->activeSelf = false;
    // The rules of a campaign level stay one press away.
    infoButton->activeSelf = ruleTextShown_;
}

void UIManager::ClearRuleText() {
    // -1 fails the level test and so takes the clearing branch, which also brings the emote tray
    // back.
    ToggleRulesIngame(-1);
}

// Unlike ClearRuleText this keeps the texts and does not touch the emote tray. With the flag off,
// ShowRules no longer opens the panel.
void UIManager::HideRuleText() {
    ruleTextShown_ = false;
    inGameRuleText->activeSelf = false;
    infoButton->activeSelf = false;
}

void UIManager::ShowRules() {
    // A toggle, so a second press on the same button closes the panel; without prepared rules a
    // press does nothing.
    if (ruleTextShown_) inGameRuleText->activeSelf = !inGameRuleText->activeSelf;
}

void UIManager::HideRules() {
    inGameRuleText->activeSelf = false;
}

// Lasts only while no online match is running, since Tick writes the timer anew each frame.
void UIManager::ClearEndTurnTimeText() {
    timerText->text.clear();
    timerGroup->activeSelf = false;
}

// ---- the end screen (WinScript fills it) ----

void UIManager::LaunchWinCanvas(bool won) {
    // A second call while the end screen is up is ignored, so the first result stands.
    if (winCanvas->ActiveInHierarchy()) return;
    HideTurnNotice();
    HideRules();
    notice->activeSelf = false;
    // The sleeper wakes up to the result.
    sleepEffect->activeSelf = false;
    winCanvas->activeSelf = true;
    if (WinScript::instance) WinScript::instance->SetUpWinScreen(won);
    // The overlay goes with the match, so a darkened opponent's turn does not stay over the
    // result.
    DestroyTurnFade();
}

void UIManager::Leave() {
    MoveManager* match = MoveManager::instance;
    if (!match) return;
    // Taken before Concede, so the choice below does not depend on what conceding does to the
    // match.
    const bool offline = !match->isOnline;
    // A conceded online match stores no reward.
    if (!offline && WinScript::instance) WinScript::instance->skipRewards = true;
    match->Concede();
    // A level left goes back to the campaign's map; without one there is nowhere to go back
    // to: the game ends, the level is saved and resumes at the next start.
    if (offline && !(s_.campaign && s_.campaign->BackToMap())) engine_.Quit();
}

// Picks one set of pictures and deals it out to the layers, far first. A layer without a picture
// is hidden: a set of one shows the far layer and hides the near one. Offline with level -1 the
// set is empty, which the constructor uses to hide both.
void UIManager::ShowBackgrounds(bool online, int32_t level) {
    std::vector<std::string> set;
    if (!online && level >= 0 && s_.campaign)
        set = s_.levels.BotType(level) == kPrisonBot ? prisonBgs : s_.campaign->Backgrounds();
    else if (online && s_.towns)
        set = s_.towns->OnlineBackgrounds();
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const bool shown = i < set.size() && !set[i].empty();
        backgrounds[i]->Owner().activeSelf = shown;
        if (shown) backgrounds[i]->image = set[i];
    }
}

// Puts the screen back to its state between matches. GameStarted turns on again what is hidden
// here and makes a new turn overlay.
void UIManager::ResetSceneObjs() {
    SetActive(matchScreen, false);
    SetActive(winCanvas, false);
    notice->activeSelf = false;
    HideTurnNotice();
    HideRules();
    shade->color = Color{1, 1, 1, 0};
    DestroyTurnFade();
    HideCharacters();
    if (WinScript::instance) WinScript::instance->HideCharacter();
}

void UIManager::DestroyTurnFade() {
    if (!turnFade) return;
    if (Scene* scene = engine_.SceneOf(*turnFade)) scene->Destroy(*turnFade);
    // Cleared even if no scene holds the object, so Tick stops using it and the next GameStarted
    // makes a new one.
    turnFade = nullptr;
}

// ---- the colouring bar's lightning ----

void UIManager::AnimateLightning(int32_t type, bool specialsExploded) {
    // Type 1 strikes with the first lightning, any other value with the second. The bolt is
    // switched before the clip starts, so it shows only on strikes where specials exploded.
    Animator& lightning = type == 1 ? *lightning1 : *lightning2;
    (type == 1 ? bolt1 : bolt2)->activeSelf = specialsExploded;
    lightning.Play(engine_, kLightningClip);
}

// ---- bumps ----

void UIManager::BumpCounter() {
    // The scale is set, not multiplied, so bumps in quick succession restart the effect and do not
    // add up. EaseBumps brings it back to 1.
    earlyGameCounterObj->scale = {kGroupBump, kGroupBump};
}

void UIManager::BumpOwnScore() {
    leftCountText->Owner().scale = {kCounterBump, kCounterBump};
}

void UIManager::BumpOtherScore() {
    rightCountText->Owner().scale = {kCounterBump, kCounterBump};
}

// ---- each frame ----

void UIManager::Update(Engine& engine) {
    // Unscaled time keeps the HUD moving when the game's time is slowed or stopped.
    Tick(engine.Clock().UnscaledDeltaTime());
}

void UIManager::Tick(float dt) {
    // Notices and emotes come before the match check, so they still run out when no match is
    // started.
    UpdateNotices(dt);
    emotes_->Update(dt);
    MoveManager* match = MoveManager::instance;
    if (!match || !match->gameStarted) return;

    // The filler game keeps its time in seconds as a float, other online matches in milliseconds:
    // 12500 becomes 12.5. Offline the text stays empty, which hides the timer group.
    const std::string timer =
        match->isOnline
            ? HudRules::TimerText(match->InFillerGame() ? match->fillerTurnTimeLeft
                                                        : static_cast<float>(match->SecondsLeft()) / 1000.0f)
            : std::string();
    timerText->text = timer;
    timerGroup->activeSelf = !timer.empty();

    // The fade waits until the turn notice is gone, then eases the overlay's alpha to 0 on the own
    // turn and to its dark value on the other's. It follows the visible turn, which can lag behind
    // the match's.
    if (turnFade && !TurnNoticeShowing()) {
        if (auto* sprite = turnFade->Get<SpriteRenderer>()) {
            const bool ownTurn = s_.view.VisualTurn() == match->OwnPlayerType();
            sprite->color = HudRules::Approach(sprite->color, Color{0, 0, 0, ownTurn ? 0.0f : kTurnFadeAlpha},
                                               kTurnFadeRate, dt);
        }
    }
    UpdateCounters(dt);
    TestEmote();
    EaseBumps(dt);
}

void UIManager::UpdateNotices(float dt) {
    auto pop = [dt](SceneObject& o) {
        // Only x is read and both axes are set from it, so the object must be scaled evenly.
        const float s = HudRules::Approach(o.scale.x, 1.0f, kPopRate, dt);
        o.scale = {s, s};
    };
    if (turnChangeNotification->activeSelf) {
        pop(*turnChangeNotification);
        turnNoticeAge_ += dt;
        if (turnNoticeAge_ >= kTurnNoticeSeconds) HideTurnNotice();
    }
    if (!notice->activeSelf) return;
    pop(*notice);
    noticeAge_ += dt;
    // Stays 0 until the notice has stood for its full time, then climbs to 1 over the fade time.
    // Picture and text get the same alpha, and at 1 the notice is switched off.
    const float fade = std::clamp((noticeAge_ - kNoticeSeconds) / kNoticeFadeSeconds, 0.0f, 1.0f);
    if (auto* sprite = notice->Get<SpriteRenderer>()) sprite->color.a = 1.0f - fade;
    noticeText->color.a = 1.0f - fade;
    if (fade >= 1.0f) notice->activeSelf = false;
}

void UIManager::UpdateCounters(float dt) {
    // Not checked here: Tick returns before this call when there is no match.
    MoveManager& match = *MoveManager::instance;
    const int32_t own = match.OwnPlayerType();
    const int32_t other = OtherPlayer(own);
    const TileCount counts = s_.view.GetTileCounts();
    const int32_t ownFlying = s_.view.OwnTileFlyers();
    const int32_t otherFlying = s_.view.EnemyTileFlyers();
    // The view's counts include tiles whose flight has not ended. With 12 counted and 2 flying the
    // badge shows 10, and it rises as they land.
    const int32_t ownCount = counts[static_cast<size_t>(own - 1)] - ownFlying;
    const int32_t otherCount = counts[static_cast<size_t>(other - 1)] - otherFlying;
    leftCountText->text = std::to_string(ownCount);
    rightCountText->text = std::to_string(otherCount);
    // At least 1, so a match without a target does not divide by zero below.
    const float target = static_cast<float>(std::max(1, match.winIntCond));
    // Moves from the bar's present value towards the new share, so a large gain slides and does
    // not jump.
    domSliders[0]->SetValue(
        HudRules::Approach(domSliders[0]->Value(), static_cast<float>(ownCount) / target, kSliderRate, dt));
    domSliders[1]->SetValue(
        HudRules::Approach(domSliders[1]->Value(), static_cast<float>(otherCount) / target, kSliderRate, dt));

    // Tiles in flight are not yet anybody's: they come off the shares too.
    const std::array<float, 2> dominance = s_.view.GetDominance();
    // Held at 0, since the flyers can outweigh the share: 0.25 with 12 flying tiles and a target
    // of 40 would give -0.05.
    const float ownShare =
        std::max(0.0f, dominance[static_cast<size_t>(own - 1)] - static_cast<float>(ownFlying) / target);
    const float otherShare =
        std::max(0.0f, dominance[static_cast<size_t>(other - 1)] - static_cast<float>(otherFlying) / target);
    shade->color = HudRules::ShadeColor(ownShare, otherShare, match.WinCondition(), counts[2] > 0,
                                        p1shadeColor, p2shadeColor);

    // Tiles in flight still count as uncoloured. From 20 at the start, 3 left and 2 flying make 5,
    // so the bar stands at 0.75. A board that began without any shows a full bar, and at zero the
    // number is blank.
    const int32_t grey = counts[2] + s_.view.TileFlyers();
    tessaroSlider->SetValue(startEmptyCount > 0 ? 1.0f - static_cast<float>(grey) / startEmptyCount : 1.0f);
    tessaroCountText->text = grey > 0 ? std::to_string(grey) : std::string();
    lateGameCounter->text = std::to_string(match.winIntCond);
}

// Pulls the bumped objects back to normal size, the colouring group at its own rate. It runs each
// frame of a started match and changes nothing visible once a scale has reached 1.
void UIManager::EaseBumps(float dt) {
    auto ease = [dt](SceneObject& o, float rate) {
        const float s = HudRules::Approach(o.scale.x, 1.0f, rate, dt);
        o.scale = {s, s};
    };
    ease(*earlyGameCounterObj, kGroupEaseRate);
    ease(leftCountText->Owner(), kCounterEaseRate);
    ease(rightCountText->Owner(), kCounterEaseRate);
}

}  // namespace turfswap
