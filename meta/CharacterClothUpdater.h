// Sits on every on-screen character and remembers who it shows: the
// character number and the worn items. It places the hat for the pose of the
// clip the character's animator plays (normal while idle or hurt, aggressive
// while punching or attacking, win, lose), and for the poses a screen asks
// for by name.
#pragma once

#include "match/MatchCharacters.h"
#include "platform/engine/Component.h"

#include <string>
#include <string_view>

namespace turfswap {

class CharacterStore;

class CharacterClothUpdater final : public Component {
public:
    // Hat poses.
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kAggressive = 1;
    static constexpr int32_t kWin = 2;
    static constexpr int32_t kLose = 3;

    explicit CharacterClothUpdater(const CharacterStore& store) : store_(&store) {}

    int32_t characterType = 0;
    WearSet wear{-1, -1, -1, -1};
    // Set by the end screen while it shows, with the match's result.
    bool endScreenShown = false;
    bool matchWon = false;

    void ApplyNormal();
    void ApplyAggro();
    void ApplyWin();  // nothing while the end screen shows
    void ApplyLose();
    void ApplyEndScreen();  // win or lose by the match's result
    // The pose a clip asks for; -1 keeps the hat where it is.
    static int32_t PoseOfClip(std::string_view clip);
    // The pose last placed, -1 before any.
    int32_t Pose() const { return pose_; }

    std::unique_ptr<Component> Clone() const override;
    // Follows the animator of its object: a new clip places the hat once.
    void Update(Engine& engine) override;

private:
    void Place(int32_t pose);
    const CharacterStore* store_;
    std::string followed_;  // the clip whose pose was placed
    int32_t pose_ = -1;
};

}  // namespace turfswap
