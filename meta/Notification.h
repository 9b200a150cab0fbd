// A badge on a screen: the component "notification" on an object whose first
// child is the badge's picture and whose animator maps the triggers "spawn"
// (the picture pops in) and "close" (it shrinks away). Placed in a screen with
// its path it is kept for good; copied from the badge template it is made for
// a moment. The badges' controller (Notifications) switches it.
//
//     "notification": {"path": [3, 0]}
//
// The badge template's entry leaves the path out: the code that copies it gives it.
#pragma once

#include "meta/Notifications.h"
#include "platform/engine/Component.h"

namespace turfswap {

class Animator;
class JsonReader;
class SceneLoader;

class Notification final : public Component, public Badge {
public:
    static constexpr const char* kKind = "notification";
    static constexpr const char* kSpawn = "spawn";
    static constexpr const char* kClose = "close";

    std::unique_ptr<Component> Clone() const override;
    // The engine it animates with; handed in when the screen's badges are gathered or the badge is
    // made, and taken from its first frame otherwise.
    void SetEngine(Engine& engine) { engine_ = &engine; }
    void Update(Engine& engine) override;

    // ---- Badge ----
    bool isActive() const override { return on_; }
    bool Gone() const override;
    SceneObject* Node() override { return &Owner(); }
    void Activate() override;
    void Disable() override;
    void Close2() override;
    void Destroy() override;

private:
    void ShowPicture(bool shown);
    Animator* Animation() const;

    Engine* engine_ = nullptr;
    bool on_ = false;
    bool closing_ = false;  // the "close" animation plays; the badge goes off at its end
};

// Reads a "notification" entry: `path`, one to three numbers inside the badges' bounds, or none.
void ReadNotification(SceneLoader& loader, const JsonReader& entry, SceneObject& object);

}  // namespace turfswap
