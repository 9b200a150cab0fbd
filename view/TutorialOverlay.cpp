/*
 * Drives the tutorial layer by changing flags, texts and scales on objects of the loaded match
 * screen. The constructor resolves the bindings first, then gathers the revealable parts by number
 * and records their starting flags, which SetLayerActive(false) later puts back. The finger alone
 * is created and destroyed while the tutorial runs, so its pointer is null whenever there is none.
 */
#include "view/TutorialOverlay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TextLabel.h"

namespace turfswap {

// The lambda runs on the first call only; later calls return the same table.
const ScreenBindings<TutorialOverlay>& TutorialOverlay::Declaration() {
    static const ScreenBindings<TutorialOverlay> declaration = [] {
        ScreenBindings<TutorialOverlay> d("TutorialOverlay", "match");
        d.Bind("Tutorial", &TutorialOverlay::layer)
            .Bind("Tutorial/Info", &TutorialOverlay::infoBox)
            .Bind("Tutorial/Info/Text", &TutorialOverlay::infoText)
            .Bind("Tutorial/Hint", &TutorialOverlay::hintBox)
            .Bind("Tutorial/Hint/Text", &TutorialOverlay::extraInfoText)
            // The parts revealed, in the tutorial's numbering.
            .Bind("Canvas/Hud/Top/Colouring", &TutorialOverlay::grey_)
            .Bind("Canvas/Hud/Bottom/Timer", &TutorialOverlay::timer_)
            .Bind("Canvas/Hud/Top/RightBadge", &TutorialOverlay::otherCount_)
            .Bind("Canvas/Hud/Top/LeftBadge", &TutorialOverlay::ownCount_)
            .Bind("Canvas/Hud/Top/Race", &TutorialOverlay::race_)
            .Bind("Canvas/Hud/Bottom/InfoButton", &TutorialOverlay::info_)
            .Bind("Canvas/Hud/Top/RightName", &TutorialOverlay::otherName_)
            .Bind("BoardWorld/BottomEdge/RightCharacter", &TutorialOverlay::otherCharacter_)
            .Bind("Canvas/Hud/Bottom/EmoteButton", &TutorialOverlay::emotes_)
            .Bind("Canvas/Hud/Top", &TutorialOverlay::top_)
            .Bind("Canvas/Hud/Bottom/LeaveButton", &TutorialOverlay::leave_)
            .Bind("Canvas/Hud/Top/Target", &TutorialOverlay::target_);
        return d;
    }();
    return declaration;
}

TutorialOverlay::TutorialOverlay(Engine& engine) : engine_(engine) {
    Declaration().Resolve(engine, *this);
    // The position in this list is the number SetElementShown takes: 0 is grey_, 9 is top_, 11 is
    // target_. Reordering the list changes which part a number reveals; reordering the bindings
    // above does not.
    uiElements = {grey_,      timer_,          otherCount_, ownCount_, race_,  info_,
                  otherName_, otherCharacter_, emotes_,     top_,      leave_, target_};
    // Has to be read before anything calls SetElementShown, or the tutorial's own changes would be
    // restored as the screen's state.
    for (size_t i = 0; i < uiElements.size(); ++i) loaded_[i] = uiElements[i]->activeSelf;
    layer->activeSelf = false;
}

std::string TutorialOverlay::Text(const std::string& key) const {
    return key.empty() ? std::string() : engine_.Texts().Get(key);
}

// Switching on leaves the parts as they are. Switching off also removes the finger and restores
// the recorded flags, so a part that was hidden at loading is hidden again.
void TutorialOverlay::SetLayerActive(bool on) {
    layer->activeSelf = on;
    if (on) return;
    RemoveFinger();
    for (size_t i = 0; i < uiElements.size(); ++i) uiElements[i]->activeSelf = loaded_[i];
}

// The box follows the text found, not the key, so a key whose text is empty hides it too.
void TutorialOverlay::SetInfoText(const std::string& key) {
    infoText->text = Text(key);
    infoBox->activeSelf = !infoText->text.empty();
}

void TutorialOverlay::SetInfoScale(float scale) {
    infoBox->scale = {scale, scale};
}

void TutorialOverlay::SetHintText(const std::string& key) {
    extraInfoText->text = Text(key);
    hintBox->activeSelf = !extraInfoText->text.empty();
}

void TutorialOverlay::SetHintScale(float scale) {
    hintBox->scale = {scale, scale};
}

void TutorialOverlay::SetElementShown(int32_t element, bool shown) {
    // Tested before the cast, since -1 as size_t would become a huge index.
    if (element < 0 || element >= kElements) return;
    uiElements[static_cast<size_t>(element)]->activeSelf = shown;
}

float TutorialOverlay::MakeFinger() {
    // Keeps at most one finger: without this, a second call would lose the pointer to the first.
    RemoveFinger();
    Scene& scene = engine_.CurrentScene();
    finger = scene.Instantiate(kFingerTemplate, scene.Root());
    if (!finger) {
        engine_.LogError(std::string("TutorialOverlay: the match screen has no \"") + kFingerTemplate +
                         "\" template");
        return 1;
    }
    // Read before the scale is zeroed, as the caller needs it to size the finger. The copy stays
    // at zero size until PlaceFinger gives it a scale.
    const float full = finger->scale.x;
    finger->scale = {0, 0};
    return full;
}

void TutorialOverlay::PlaceFinger(Vec2 position, float scale) {
    if (!finger) return;
    finger->position = position;
    finger->scale = {scale, scale};
}

void TutorialOverlay::RemoveFinger() {
    if (!finger) return;
    // A finger already marked destroyed is not destroyed again, only forgotten.
    if (!finger->Destroyed()) engine_.CurrentScene().Destroy(*finger);
    finger = nullptr;
}

}  // namespace turfswap
