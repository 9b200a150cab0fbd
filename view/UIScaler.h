// Fits the match screen around the board as built, for any screen shape: the
// board's background is sized to the tiles, the mask that hides the blocks
// about to fall in stands just above the board, the camera moves so that the
// lower interface region sits at a tenth of the screen height, and the upper
// interface region fills the screen from the board's top edge upwards.
//
// The board's world width does not depend on the screen's shape (the match
// camera keeps 9:16 of its height in view as its minimum width, and the board
// is never wider than on a 9:16 screen), so a window resized while a board is
// up re-fits the camera and the anchors in the same frame without a rebuild.
// The camera goes back to the screen's own position when the board is cleared,
// so the end screen and the menus see it where their data places them.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "view/ScaleToResolution.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace turfswap {

class Camera;
class RectMask;
class SceneObject;
class SpriteRenderer;

class UIScaler : public Behaviour {
public:
    // The lower interface region's anchor ends at this fraction of the screen height.
    static constexpr float kLowerAnchorHeight = 0.1f;
    // The mask's edge stands this far above the board's top edge (world units).
    static constexpr float kMaskAboveBoard = 0.05f;
    // The lower region's anchor stands a tile's width divided by this below the board.
    static constexpr float kLowerAnchorGap = 1.3f;
    // The background reaches this much past the screen's edges.
    static constexpr float kCoverMargin = 1.02f;

    // Binds its objects in the loaded match screen (throws DataError when one is missing).
    explicit UIScaler(Engine& engine);
    UIScaler(const UIScaler&) = delete;
    UIScaler& operator=(const UIScaler&) = delete;

    // The screen the fitter binds.
    static const ScreenBindings<UIScaler>& Declaration();
    // The file that places the side objects, and their paths.
    static constexpr const char* kSideFile = "screens/match/hud.json";
    static constexpr const char* kLeftSide = "BoardWorld/BottomEdge/LeftCharacter";
    static constexpr const char* kRightSide = "BoardWorld/BottomEdge/RightCharacter";
    // Loads the match screen below `assets` and reads the side objects' scale values:
    // the data check of the fitter. Throws DataError with the file and the entry.
    static void Check(const std::filesystem::path& assets);

    // ---- bound from the match screen ----
    SpriteRenderer* gridBgSprite = nullptr;        // the sprite behind the board
    SceneObject* gridBg = nullptr;                 // its object
    RectMask* mask = nullptr;                      // hides the blocks above the board
    SceneObject* blockParent = nullptr;            // the blocks' parent, under the mask
    SceneObject* topUiAnchor = nullptr;            // names, counters and bars above the board
    SceneObject* topUiAnchorFlexible = nullptr;    // the tutorial's layer, its lines above the board
    SceneObject* botUiAnchor = nullptr;            // the world point the lower region hangs from
    Camera* mainCam = nullptr;                     // the engine's camera
    SceneObject* backdrop = nullptr;               // the match's background pictures, under the board
    std::array<SceneObject*, 2> backdropLayers{};  // far and near, each stretched over the screen
    SceneObject* leftSide = nullptr;               // the players' characters below the board
    SceneObject* rightSide = nullptr;
    // Their scalers, left first.
    std::vector<std::unique_ptr<ScaleToResolution>> sides;

    // Fits the screen to a board just built, from the scale multiplier m, the
    // tiles at [0, 0] and [width - 1, height - 1] (under the tile parent, which the
    // mask's shift is taken back from too) and the board's middle.
    void ScaleUI(float m, const SceneObject& firstTile, const SceneObject& lastTile, Vec2 middle);
    // The board is gone: the camera goes back to the screen's own position.
    void Release();
    // Scales an object's sprite to cover exactly width x height world units.
    static void ResizeSprite(float width, float height, SceneObject& sprite);

    // World heights of the board background's bottom and top edges, as last fitted.
    std::array<float, 2> BoardExtent() const { return extent_; }
    // World height of the lower region's anchor and of the board's top corner, as last fitted.
    float LowerAnchorY() const { return lowerAnchorY_; }
    float BoardTopY() const { return boardTopY_; }
    bool Fitted() const { return fitted_; }

    // A resized screen re-fits the camera and the anchors at once; the background covers the
    // screen wherever the camera stands.
    void LateUpdate(Engine& engine) override;

private:
    // Steps that depend on the screen's shape: the camera's height and the upper regions.
    void FitToScreen();
    void CoverScreen();

    Engine& engine_;
    std::array<float, 2> extent_{0, 0};
    float lowerAnchorY_ = 0;
    float boardTopY_ = 0;
    float restY_ = 0;  // the camera's height before the first fit
    bool fitted_ = false;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;

    Registration hook_;
};

}  // namespace turfswap
