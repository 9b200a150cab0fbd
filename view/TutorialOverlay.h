// The tutorial layer on the match screen: the instruction line and the
// pulsing hint line over the board, the parts of the match screen the
// tutorial reveals board by board (uiElements, numbered as the tutorial
// counts them), and the looping hint finger, a copy of the screen's
// "TutorialFinger" template. It is the tutorial's TutorialScreen; everything
// it shows is bound once from the "match" screen (Declaration()) and every
// line comes from the text table.
#pragma once

#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "view/TutorialScreen.h"

#include <array>
#include <string>
#include <vector>

namespace turfswap {

class Engine;
class SceneObject;
class TextLabel;

class TutorialOverlay final : public TutorialScreen {
public:
    // The parts of the match screen the tutorial can reveal.
    static constexpr int32_t kElements = 12;
    // The template the finger is copied from.
    static constexpr const char* kFingerTemplate = "TutorialFinger";

    // Binds the "match" screen, which must be loaded; the layer starts hidden.
    explicit TutorialOverlay(Engine& engine);

    // The screen and the objects bound in it.
    static const ScreenBindings<TutorialOverlay>& Declaration();

    // ---- TutorialScreen ----
    void SetLayerActive(bool on) override;
    void SetInfoText(const std::string& key) override;
    void SetInfoScale(float scale) override;
    void SetHintText(const std::string& key) override;
    void SetHintScale(float scale) override;
    int32_t ElementCount() const override { return kElements; }
    void SetElementShown(int32_t element, bool shown) override;
    float MakeFinger() override;
    void PlaceFinger(Vec2 position, float scale) override;
    void RemoveFinger() override;

    // ---- the screen's objects (bound by Declaration) ----
    SceneObject* layer = nullptr;  // the whole tutorial layer
    SceneObject* infoBox = nullptr;
    TextLabel* infoText = nullptr;
    SceneObject* hintBox = nullptr;
    TextLabel* extraInfoText = nullptr;
    std::array<SceneObject*, kElements> uiElements{};
    SceneObject* finger = nullptr;  // the finger while it is shown

private:
    std::string Text(const std::string& key) const;

    Engine& engine_;
    // Whether each part was on as the screen was loaded: what the layer leaves behind when it goes.
    std::array<bool, kElements> loaded_{};
    // The revealed parts, bound one by one and gathered in uiElements.
    SceneObject* grey_ = nullptr;
    SceneObject* timer_ = nullptr;
    SceneObject* otherCount_ = nullptr;
    SceneObject* ownCount_ = nullptr;
    SceneObject* race_ = nullptr;
    SceneObject* info_ = nullptr;
    SceneObject* otherName_ = nullptr;
    SceneObject* otherCharacter_ = nullptr;
    SceneObject* emotes_ = nullptr;
    SceneObject* top_ = nullptr;
    SceneObject* leave_ = nullptr;
    SceneObject* target_ = nullptr;
};

}  // namespace turfswap
