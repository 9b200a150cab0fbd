#include "view/UIScaler.h"

#include "platform/engine/Camera.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "rules/Grid.h"
#include "view/BoardLook.h"

#include <algorithm>
#include <string>
#include <utility>

namespace turfswap {

const ScreenBindings<UIScaler>& UIScaler::Declaration() {
    static const ScreenBindings<UIScaler> declaration = [] {
        ScreenBindings<UIScaler> d("UIScaler", "match");
        d.Bind("World/BoardBg", &UIScaler::gridBgSprite)
            .Bind("World/BoardBg", &UIScaler::gridBg)
            .Bind("World/BoardMask", &UIScaler::mask)
            .Bind("World/BoardMask/Board", &UIScaler::blockParent)
            .Bind("Canvas/Hud/Top", &UIScaler::topUiAnchor)
            .Bind("Tutorial", &UIScaler::topUiAnchorFlexible)
            .Bind("BoardWorld/LowerAnchor", &UIScaler::botUiAnchor)
            .Bind("Backdrop", &UIScaler::backdrop)
            .Bind(kLeftSide, &UIScaler::leftSide)
            .Bind(kRightSide, &UIScaler::rightSide);
        return d;
    }();
    return declaration;
}

UIScaler::UIScaler(Engine& engine) : mainCam(&engine.GetCamera()), engine_(engine) {
    Declaration().Resolve(engine, *this);
    for (SceneObject* region : {topUiAnchor, topUiAnchorFlexible})
        if (!region->rect) region->rect.emplace();
    for (size_t i = 0; i < backdropLayers.size() && i < backdrop->Children().size(); ++i)
        backdropLayers[i] = backdrop->Children()[i].get();
    CoverScreen();
    const std::string file = (engine.AssetsDir() / kSideFile).string();
    for (auto [object, path] : {std::pair{leftSide, kLeftSide}, std::pair{rightSide, kRightSide}})
        sides.push_back(std::make_unique<ScaleToResolution>(
            engine, *object, SideScale::Read(*object, file, std::string("object \"") + path + "\".values")));
    hook_ = engine.AddBehaviour(*this);
}

void UIScaler::Check(const std::filesystem::path& assets) {
    BoardLook::CheckMatchScreen(assets, [](Scene& screen, const SceneLoader& loader) {
        for (const char* path : {kLeftSide, kRightSide})
            if (const SceneObject* object = screen.Find(path))
                SideScale::Read(*object, loader.FileOf(path), std::string("object \"") + path + "\".values");
    });
}

void UIScaler::ResizeSprite(float width, float height, SceneObject& sprite) {
    sprite.scale = {1, 1};
    const Vec2 size = sprite.size;
    if (size.x > 0 && size.y > 0) sprite.scale = {width / size.x, height / size.y};
}

void UIScaler::ScaleUI(float m, const SceneObject& firstTile, const SceneObject& lastTile, Vec2 middle) {
    const GridViewLayout& layout = Grid::viewLayout;
    // Corners in the board's own units: the tile parent stands where the board's origin is.
    const Vec2 h1 = firstTile.size;
    const Vec2 h2 = lastTile.size;
    const Vec2 bottomLeft = firstTile.position + Vec2{-h1.x / 2, -h1.y / 2} * m;
    const Vec2 topRight = lastTile.position + Vec2{h2.x / 2, h2.y / 2} * m;
    // The cells already stand upOffset high, so the background goes to the middle they give
    // and the lower anchor hangs from the board's bottom edge without it.
    const Vec2 centre = middle;
    const float width = topRight.x - bottomLeft.x;
    const float height = topRight.y - bottomLeft.y + m * (h2.y / -6) * layout.squeeze;
    gridBg->position = centre;
    ResizeSprite(width, height, *gridBg);
    extent_ = {centre.y - height / 2, centre.y + height / 2};

    // A tile's width over 1.3 below the board, wherever the board stands in the world.
    lowerAnchorY_ = centre.y - height / 2 - m * h2.x / kLowerAnchorGap;
    botUiAnchor->position = {centre.x, lowerAnchorY_};

    // The mask's rectangle is centred on its object, so it stands low by half its reach and
    // the blocks and tiles under it stand back up by as much: its top edge is the one that hides.
    const float reach = 4 * mainCam->EffectiveSize();
    const float maskCentre = centre.y + height / 2 + kMaskAboveBoard - reach / 2;
    SceneObject& maskObject = mask->Owner();
    maskObject.position = {0, maskCentre};
    maskObject.size = {reach * 2, reach};
    blockParent->position = {0, -maskCentre};
    if (SceneObject* tiles = firstTile.Parent(); tiles && tiles->Parent() == &maskObject)
        tiles->position = {0, -maskCentre};
    boardTopY_ = topRight.y;

    if (!fitted_) restY_ = mainCam->position.y;
    fitted_ = true;
    FitToScreen();
}

void UIScaler::FitToScreen() {
    Camera& camera = *mainCam;
    // The lower region's anchor goes to a tenth of the screen height.
    const float tenth = camera.ViewportToWorld({0.5f, kLowerAnchorHeight}).y;
    camera.position.y += lowerAnchorY_ - tenth;
    // The upper regions fill the screen from the board's top edge up.
    const float top = std::clamp(camera.WorldToViewport({0, boardTopY_}).y, 0.0f, 1.0f);
    for (SceneObject* region : {topUiAnchor, topUiAnchorFlexible}) {
        RectLayout& rect = *region->rect;
        rect.anchorMin = {0, top};
        rect.anchorMax = {1, 1};
        rect.position = {0, 0};
        rect.sizeDelta = {0, 0};
    }
    fittedWidth_ = camera.ScreenWidth();
    fittedHeight_ = camera.ScreenHeight();
}

void UIScaler::Release() {
    if (!fitted_) return;
    mainCam->position.y = restY_;
    fitted_ = false;
}

void UIScaler::CoverScreen() {
    const Camera& camera = *mainCam;
    const float height = 2 * camera.EffectiveSize() * kCoverMargin;
    const float width = height * camera.Aspect();
    backdrop->position = camera.position;
    for (SceneObject* layer : backdropLayers)
        if (layer) ResizeSprite(width, height, *layer);
}

void UIScaler::LateUpdate(Engine&) {
    if (fitted_ && (mainCam->ScreenWidth() != fittedWidth_ || mainCam->ScreenHeight() != fittedHeight_))
        FitToScreen();
    CoverScreen();
}

}  // namespace turfswap
