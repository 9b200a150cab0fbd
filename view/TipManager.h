// The tip line: whenever its object comes on (the end screen opening), it
// reads "Pro-tip:" followed by one of the configured tips, picked at random
// and never the one it showed last time. Bound once from the "match" screen.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <string>
#include <vector>

namespace turfswap {

class Engine;
class PlatformRandom;
class SceneObject;
class TextLabel;

class TipManager final : public Behaviour {
public:
    static constexpr const char* kHeader = "Pro-tip:\n";

    // Binds the "match" screen, which must be loaded; tips are text keys.
    TipManager(Engine& engine, PlatformRandom& random, std::vector<std::string> tips);

    static const ScreenBindings<TipManager>& Declaration();

    // Puts a new random tip on the line.
    void ShowTip();
    void Update(Engine& engine) override;

    SceneObject* tipObject = nullptr;
    TextLabel* tipText = nullptr;
    std::vector<std::string> tips;  // text keys
    int32_t shown = -1;             // the tip on the line, -1 before the first

private:
    Engine& engine_;
    PlatformRandom& random_;
    bool wasOn_ = false;
    Registration behaviour_;
};

}  // namespace turfswap
