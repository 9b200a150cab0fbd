/*
 * Polls the connection and turns its answers into the state of the online panel. The constructor
 * binds the panel's objects and saves two of their authored values before Refresh first overwrites
 * anything. From then on Update calls Refresh every frame, so a change of connection needs no
 * callback. Play and Cancel forward to the plugged-in search, while EnteredQueue and ExitQueue,
 * called from outside, open and close the waiting display through inQueue.
 */
#include "meta/OnlinePlay.h"

#include "meta/TimeText.h"

#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"

namespace turfswap {

OnlinePlay* OnlinePlay::instance = nullptr;

namespace {
constexpr Color kGreyLabel{0.62f, 0.66f, 0.74f, 1};
}

const ScreenBindings<OnlinePlay>& OnlinePlay::Declaration() {
    static const ScreenBindings<OnlinePlay> declaration = [] {
        ScreenBindings<OnlinePlay> d("OnlinePlay", "campaign");
        d.Bind("Adventure/Online", &OnlinePlay::panel)
            .Bind("Adventure/Online/Play", &OnlinePlay::playButton)
            .Bind("Adventure/Online/Play/Label", &OnlinePlay::playLabel)
            .Bind("Adventure/Online/State/Offline", &OnlinePlay::offlineState)
            .Bind("Adventure/Online/State/SigningIn", &OnlinePlay::signingInState)
            .Bind("Adventure/Online/Search", &OnlinePlay::searchDisplay)
            .Bind("Adventure/Online/Search/Big", &OnlinePlay::bigInfoText)
            .Bind("Adventure/Online/Search/Small", &OnlinePlay::smallInfoText)
            .Bind("Adventure/Online/Size7/Mark", &OnlinePlay::size7Mark)
            .Bind("Adventure/Online/Size8/Mark", &OnlinePlay::size8Mark)
            .Bind("Adventure/Online/Size9/Mark", &OnlinePlay::size9Mark)
            .Operation("OnlinePlay.Play", &OnlinePlay::Play)
            .Operation("OnlinePlay.Cancel", &OnlinePlay::Cancel)
            .Operation("OnlinePlay.Size7", &OnlinePlay::Size7)
            .Operation("OnlinePlay.Size8", &OnlinePlay::Size8)
            .Operation("OnlinePlay.Size9", &OnlinePlay::Size9);
        return d;
    }();
    return declaration;
}

OnlinePlay::OnlinePlay(Engine& engine) {
    if (!instance) instance = this;
    const ScreenBindings<OnlinePlay>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    // Resolve fills the bound pointers, so it must come before the reads of the label text and
    // colour below.
    declaration.Resolve(engine, *this);
    searching_ = smallInfoText->text;
    labelColor_ = playLabel->color;
    searchDisplay->activeSelf = false;
    Refresh();
    behaviour_ = engine.AddBehaviour(*this);
}

OnlinePlay::~OnlinePlay() {
    if (instance == this) instance = nullptr;
}

void OnlinePlay::SetSearch(OnlinePlaySearch* search) {
    search_ = search;
    Refresh();
}

void OnlinePlay::Play() {
    if (search_ && search_->ReadyForSearch()) search_->StartSearch(gridSize);
}

// Closes the display itself rather than waiting for the search to answer, so it also works with no
// search plugged in.
void OnlinePlay::Cancel() {
    if (search_) search_->CancelSearch();
    ExitQueue();
}

void OnlinePlay::ChooseSize(int32_t size) {
    // A size outside kSizes, such as 6, leaves the earlier choice standing.
    for (int32_t s : kSizes)
        if (s == size) gridSize = size;
    Refresh();
}

void OnlinePlay::EnteredQueue() {
    inQueue = true;
    queueTime = 0;
    // Drops the time left over from an earlier search, which would otherwise show until the next
    // Update.
    smallInfoText->text = searching_;
    searchDisplay->activeSelf = true;
}

void OnlinePlay::ExitQueue() {
    inQueue = false;
    searchDisplay->activeSelf = false;
}

void OnlinePlay::Refresh() {
    // Without a search this is false by short circuit, so the button is off and the offline line
    // shows.
    const bool ready = search_ && search_->ReadyForSearch();
    playButton->interactable = ready;
    playLabel->color = ready ? labelColor_ : kGreyLabel;
    offlineState->activeSelf = !search_;
    signingInState->activeSelf = search_ && !search_->SignedIn();
    size7Mark->activeSelf = gridSize == 7;
    size8Mark->activeSelf = gridSize == 8;
    size9Mark->activeSelf = gridSize == 9;
}

void OnlinePlay::Update(Engine& engine) {
    Refresh();
    if (!inQueue) return;
    queueTime += engine.Clock().UnscaledDeltaTime();
    // Built from the saved words each frame; appending to the label's own text would pile up
    // times.
    smallInfoText->text = searching_ + " " + TimeToString(queueTime);
}

}  // namespace turfswap
