/*
 * Fills and runs the end screen of a match: the result banner, the final tile counts, the
 * confetti, the rewards and the reaction of the player's own character. SetUpWinScreen holds the
 * end clip at its start, fills in the result through the online or the offline path, and lets the
 * clip run last. An online result also changes the stored rating and the town progress, so
 * settled_ and the kept texts let a second opening show the same values without storing again;
 * Tick clears settled_ once a match is in play. PlayAgain resets the match and leads back to the
 * map or into the same level.
 */
#include "match/WinScript.h"
#include "match/MatchCampaign.h"

#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "match/UIManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <charconv>
#include <cmath>

namespace turfswap {

WinScript* WinScript::instance = nullptr;

namespace {

const std::string kWin = "end.win";
const std::string kLose = "end.lose";
const std::string kYou = "result.you";
const std::string kPlayAgain = "end.playAgain";
const std::string kContinue = "end.continue";

// A rating as the match screen shows it; 0 when the text is no number.
int32_t RatingOf(const TextLabel* label) {
    // The whole text must be one number: an empty label, "12a" or a value too large for int32_t
    // all give 0.
    if (!label) return 0;
    const std::string& text = label->text;
    int32_t rating = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rating);
    return error == std::errc() && end == text.data() + text.size() ? rating : 0;
}

std::string Plus(int32_t amount) {
    return "+" + std::to_string(amount);
}

// Accepts null, so an object that is not there is simply passed over.
void SetActive(SceneObject* o, bool active) {
    if (o) o->activeSelf = active;
}

}  // namespace

// Built once, on the first call. "End" is bound twice, as the scene object and as the animator
// that plays the clip. The operations are reached by their names, so a rename here must be matched
// wherever the name is used.
const ScreenBindings<WinScript>& WinScript::Declaration() {
    static const ScreenBindings<WinScript> declaration = [] {
        ScreenBindings<WinScript> d("WinScript", "match");
        d.Bind("End", &WinScript::winCanvas)
            .Bind("EndStage/Character", &WinScript::character)
            .Bind("End", &WinScript::endAnim)
            .Bind("End/Glow", &WinScript::glow)
            .Bind("End/Banner", &WinScript::banner)
            .Bind("End/Banner/Ribbon", &WinScript::winTextImage)
            .Bind("End/Banner/Ribbon/Title", &WinScript::title)
            .Bind("End/Banner/Crown", &WinScript::crown_)
            .Bind("End/Banner/Own/Name", &WinScript::ownName)
            .Bind("End/Banner/Other/Name", &WinScript::otherName)
            .Bind("End/Banner/Own/Count", &WinScript::ownCount)
            .Bind("End/Banner/Other/Count", &WinScript::otherCount)
            .Bind("End/Banner/Coins", &WinScript::coinGroup)
            .Bind("End/Banner/Coins/Value", &WinScript::coinDeltaText)
            .Bind("End/Banner/Online", &WinScript::onlineGroup)
            .Bind("End/Banner/Online/Trophies", &WinScript::trophyRow)
            .Bind("End/Banner/Online/Trophies/Value", &WinScript::eloDeltaText)
            .Bind("End/Banner/Online/Rank", &WinScript::rankRow)
            .Bind("End/Banner/Online/Rank/Icon", &WinScript::rankTrophy)
            .Bind("End/Banner/Online/Rank/Value", &WinScript::rankText)
            .Bind("End/Banner/Online/Progress", &WinScript::progressRow)
            .Bind("End/Banner/Online/Progress/Value", &WinScript::onlineProgText)
            .Bind("End/Banner/PlayAgain/Label", &WinScript::playAgainLabel)
            .Bind("EndConfetti/Gold", &WinScript::confettiGold_)
            .Bind("EndConfetti/Pink", &WinScript::confettiPink_)
            .Bind("EndConfetti/Blue", &WinScript::confettiBlue_)
            .Operation("WinScript.PlayAgain", &WinScript::PlayAgain)
            .Operation("WinScript.SpawnCharacter", &WinScript::SpawnCharacter)
            .CodeOperation("WinScript.ContinueAnim", &WinScript::ContinueAnim)
            .CodeOperation("WinScript.PauseAnim", &WinScript::PauseAnim)
            .Operation("WinScript.StopAnim", &WinScript::StopAnim);
        return d;
    }();
    return declaration;
}

const std::vector<std::string>& WinScript::TextKeys() {
    static const std::vector<std::string> keys = {kWin, kLose, kYou, kPlayAgain, kContinue};
    return keys;
}

WinScript::WinScript(Engine& engine, WinScriptServices services) : engine_(engine), s_(services) {
    const ScreenBindings<WinScript>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    // crown_ and the three emitters are only set by Resolve, so these groups cannot be gathered
    // any earlier.
    crowns = {crown_};
    // The height as loaded is kept because SetUpWinScreen changes the banner's size; each opening
    // starts again from this value.
    if (banner->rect) bannerHeight_ = banner->rect->sizeDelta.y;
    confetti = {confettiGold_, confettiPink_, confettiBlue_};
    // The screen may replace the default sprites and the reward; a value of the wrong type is
    // ignored and the default stays.
    const nlohmann::json& values = winCanvas->values;
    if (values.contains("winSprite") && values["winSprite"].is_string()) winSprite = values["winSprite"];
    if (values.contains("loseSprite") && values["loseSprite"].is_string()) loseSprite = values["loseSprite"];
    if (values.contains("winReward") && values["winReward"].is_number_integer())
        winReward = values["winReward"];
    behaviour_ = engine.AddBehaviour(*this);
    // The first instance stays the shared one; the destructor clears the pointer only when it is
    // that instance.
    if (!instance) instance = this;
}

WinScript::~WinScript() {
    if (instance == this) instance = nullptr;
}

std::string WinScript::Text(const std::string& key) const {
    return engine_.Texts().Get(key);
}

// The expected score of the first player, between 0 and 1. Equal ratings give 0.5; a player 400
// points below the opponent gets 1 / (10 + 1), about 0.09.
double WinScript::ExpectationToWin(int32_t playerOneRating, int32_t playerTwoRating) {
    const float exponent = static_cast<float>(playerTwoRating - playerOneRating) / 400.0f;
    return 1.0f / (std::pow(10.0f, exponent) + 1.0f);
}

int32_t WinScript::EloDelta(int32_t ownRating, int32_t otherRating, bool won) {
    const float expected = static_cast<float>(ExpectationToWin(ownRating, otherRating));
    // The fraction is cut towards zero, so a change of 7.9 becomes 7 and one of -7.9 becomes -7.
    return static_cast<int32_t>(std::trunc(((won ? 1.0f : 0.0f) - expected) * kEloFactor));
}

// ---- the end screen ----

void WinScript::SetUpWinScreen(bool won) {
    MoveManager* match = MoveManager::instance;
    // The counts of the final board, read before the board view lets go of its objects.
    const int32_t own = match ? match->OwnPlayerType() : 1;
    const TileCount counts = s_.view.GetTileCounts();
    // Player types count from 1 and the counts from 0: for player 2 the own count is at index 1
    // and the other at index 0.
    ownCount->text = std::to_string(counts[static_cast<size_t>(own - 1)]);
    otherCount->text = std::to_string(counts[static_cast<size_t>(OtherPlayer(own) - 1)]);
    ownName->text = Text(kYou);
    // The opponent's name is on the right for both clients, so no check for the master is needed
    // here.
    otherName->text = UIManager::instance ? UIManager::instance->rightName->text : std::string();
    s_.view.CleanViewObjects();
    s_.view.ClearQueue();

    // Rewinds and freezes the clip while the rest is filled in; ContinueAnim at the end releases
    // it.
    ResetWinCanvas();
    // Kept for SpawnCharacter, which runs as its own operation and gets no result passed in.
    didWin = won;
    if (s_.sounds) s_.sounds->PlayNamed(won ? "Win" : "Lose");
    ShowBanner(won);
    StartConfetti(won);
    const bool online = match && match->isOnline;
    if (online)
        SetUpOnline(won);
    else
        SetUpOffline(won);
    // Set only after the online set-up has run, because that reads the flag to tell a first
    // opening from a repeated one.
    settled_ = true;
    if (banner->rect)
        banner->rect->sizeDelta.y = bannerHeight_ - (onlineGroup->activeSelf ? 0 : kOfflineBannerCut);
    // "+0" hides the coins, as after a loss with skipRewards or a win on a level without recorded
    // wins.
    coinGroup->activeSelf = coinDeltaText->text != "+0";

    const Grid* board = Grid::instance;
    // The button offers another game only for an offline campaign level; an online match, the
    // tutorial and a negative level index get the continue text.
    const bool again = !online && board && !board->tutorial && board->adventureIndex >= 0;
    playAgainLabel->text = Text(again ? kPlayAgain : kContinue);
    ContinueAnim();
}

void WinScript::ShowBanner(bool won) {
    winTextImage->image = won ? winSprite : loseSprite;
    title->text = Text(won ? kWin : kLose);
    SetActive(glow, won);
    ActivateCrowns(won);
}

void WinScript::StartConfetti(bool won) {
    for (ParticleEmitter* emitter : confetti) {
        // Pieces left from an earlier opening go first, so a loss shows none of the win's
        // confetti.
        emitter->Clear();
        if (won) emitter->Burst(engine_, kWinConfetti);
    }
    // A loss gets a few slow blue pieces.
    if (!won) confettiBlue_->Burst(engine_, kLoseConfetti);
}

void WinScript::SetUpOnline(bool won) {
    SetActive(onlineGroup, true);
    SetActive(trophyRow, true);
    SetActive(rankRow, true);
    SetActive(progressRow, true);
    eloDeltaText->color = won ? kGainColor : kLossColor;
    if (settled_) {
        // Opened again for the same match: what it showed, nothing stored twice.
        eloDeltaText->text = eloShown_;
        rankText->text = rankShown_;
        coinDeltaText->text = coinsShown_;
        onlineProgText->text = progressShown_;
        // skipRewards counts for one loss. It is used up here too, so that it does not take the
        // rewards of a later one.
        if (!won) skipRewards = false;
        return;
    }
    const UIManager* ui = UIManager::instance;
    const int32_t own = RatingOf(ui ? ui->leftRank : nullptr);
    const int32_t other = RatingOf(ui ? ui->rightRank : nullptr);
    OnlineProgression* towns = s_.progression;
    // The trophies shown are the difference AddProgress makes: 3 before and 5 after give 2. The
    // first reading must therefore come before that call. Without a progression both readings are
    // 0.
    const int32_t trophiesBefore = towns ? towns->GetCurrentTownProgression(0) : 0;
    const int32_t oldElo = s_.store.GetInt(Prefs::OwnElo);
    // The new rating builds on the one shown above the board, while oldElo is the stored one and
    // has to be read before the store is overwritten.
    const int32_t newElo = own + EloDelta(own, other, won);
    s_.store.SetInt(Prefs::OwnElo, newElo);
    if (towns) towns->AddProgress(oldElo);
    const int32_t trophies = (towns ? towns->GetCurrentTownProgression(0) : 0) - trophiesBefore;
    rankText->text = std::to_string(newElo);

    if (won) {
        eloDeltaText->text = Plus(trophies);
        s_.store.SetInt(Prefs::OnlineRewardsTrophys, kWinTrophies);
        coinDeltaText->text = Plus(Prefs::coinsFromOnlineWin);
        s_.store.SetInt(Prefs::OnlineRewardsCoins, Prefs::coinsFromOnlineWin);
        onlineProgText->text = Plus(kWinProgress);
        s_.store.SetInt(Prefs::OnlineRewardsProgresses, kWinProgress);
    } else if (skipRewards) {
        // The rating and the town progress have already changed above; skipRewards only holds back
        // the coins and the progress.
        eloDeltaText->text = std::to_string(trophies);
        coinDeltaText->text = "+0";
        onlineProgText->text = "+0";
        skipRewards = false;
    } else {
        eloDeltaText->text = std::to_string(trophies);
        coinDeltaText->text = Plus(Prefs::coinsFromOnlineLose);
        s_.store.SetInt(Prefs::OnlineRewardsCoins, Prefs::coinsFromOnlineLose);
        onlineProgText->text = Plus(kLoseProgress);
        s_.store.SetInt(Prefs::OnlineRewardsProgresses, kLoseProgress);
    }
    // What a repeated opening shows, since working it out again would move the rating and the
    // progress a second time.
    eloShown_ = eloDeltaText->text;
    rankShown_ = rankText->text;
    coinsShown_ = coinDeltaText->text;
    progressShown_ = onlineProgText->text;
}

void WinScript::SetUpOffline(bool won) {
    // testWin shows the trophy and rank rows without an online match, to look at the screen.
    SetActive(onlineGroup, testWin);
    SetActive(trophyRow, testWin);
    SetActive(rankRow, testWin);
    SetActive(progressRow, false);
    if (!won) {
        coinDeltaText->text = "0";
        return;
    }
    // Shown only: the campaign pays a level's coins itself.
    const Grid* board = Grid::instance;
    const int32_t level = board ? board->adventureIndex : -1;
    // The wins are stored per level, under the prefix followed by the level's index. With a reward
    // of 10 and 3 wins the text is "+30"; without a level it is "+0".
    const int32_t wins =
        level >= 0 ? s_.store.GetInt(std::string(Prefs::ChallengeProgresses) + std::to_string(level)) : 0;
    // The map the level was played from gives the coins per win.
    if (s_.campaign) winReward = s_.campaign->WinReward();
    coinDeltaText->text = Plus(winReward * wins);
}

void WinScript::ActivateCrowns(bool onoff) {
    for (SceneObject* crown : crowns) SetActive(crown, onoff);
}

// ---- the clip ----

void WinScript::ResetWinCanvas() {
    endAnim->Play(engine_, kEndClip);
    // Must follow Play, so that the clip just started stands still until ContinueAnim.
    endAnim->speed = 0;
}

void WinScript::ContinueAnim() {
    endAnim->speed = 1;
}

void WinScript::PauseAnim() {
    endAnim->speed = 0;
}

void WinScript::StopAnim() {
    endAnim->speed = 0;
}

// Brings in the end screen's own character, dressed as the local player, with the pose and the
// trigger chosen by didWin. SetUpWinScreen has to run first; without the dressing service the
// character still appears and reacts.
void WinScript::SpawnCharacter() {
    if (!character) return;
    character->activeSelf = true;
    if (s_.characters) {
        s_.characters->DressOwn(*character);
        s_.characters->SetPose(*character, didWin ? kWinPose : kLosePose);
    }
    if (auto* animator = character->Get<Animator>()) animator->SetTrigger(engine_, didWin ? "win" : "lose");
}

void WinScript::HideCharacter() {
    SetActive(character, false);
}

// ---- leaving ----

void WinScript::PlayAgain() {
    MoveManager* match = MoveManager::instance;
    if (!match) return;
    Grid* board = Grid::instance;
    const int32_t level = board ? board->adventureIndex : -1;
    // Decided before ResetGame, so it rests on the match that has just ended.
    const bool again = !match->isOnline && !match->IsTutorial() && level >= 0;
    match->ResetGame();
    HideCharacter();
    // A level played from the campaign's map goes back to it.
    if (again && s_.campaign && s_.campaign->BackToMap()) return;
    // Reached when there is no campaign or it does not go back to the map: the same level starts
    // again directly. An online match or the tutorial ends with the reset alone.
    if (again && board && !board->GameSetup(false, level))
        engine_.LogError("WinScript: level " + std::to_string(level) + " could not start again");
}

// ---- each frame ----

void WinScript::Update(Engine& engine) {
    Tick(engine.Clock().UnscaledDeltaTime());
}

void WinScript::Tick(float unscaledDt) {
    const MoveManager* match = MoveManager::instance;
    // A match in play is a new match: its end has stored nothing yet.
    if (match && match->gameStarted && !match->gameOver) settled_ = false;
    // Turned by unscaled time, so the glow keeps its pace whatever the game's time scale is.
    if (glow && winCanvas->ActiveInHierarchy()) glow->rotation -= kGlowDegreesPerSecond * unscaledDt;
    if (testWin) {
        if (UIManager::instance) UIManager::instance->LaunchWinCanvas(true);
        // Cleared after the launch, so that the flag is still set while the screen opens and the
        // launch happens only once.
        testWin = false;
    }
}

}  // namespace turfswap
