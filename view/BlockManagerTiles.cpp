// The board view's tiles: their colours per state, the fills of newly
// coloured tiles and the easing of idle tiles.
#include "match/MoveManager.h"
#include "platform/engine/SpriteRenderer.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"
#include "view/BoardLook.h"
#include "view/VisualQueue.h"

namespace turfswap {

namespace {
constexpr float kTileEasing = 3.66f;  // idle tiles ease at this factor per second
}  // namespace

void BlockManager::UpdateTileVisuals(bool isLast) {
    if (tileRenderers.empty()) return;
    const std::vector<int32_t>& current = queue_.GetVisualStateTiles();
    const std::vector<int32_t>& before = queue_.GetBeforeVisualStateTiles();
    if (current.size() != tileRenderers.size() || before.size() != tileRenderers.size()) return;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const size_t i = static_cast<size_t>(Grid::Index(x, y));
            const int32_t code = current[i];
            if (code > 2) {
                // A tile coloured in the step being shown fills in; the tile keeps its colour for now.
                SpawnOverlays(x, y, code, before, current);
                continue;
            }
            targetColors[i] = TeamColor(code);
            if (!isLast && tileRenderers[i]) tileRenderers[i]->color = targetColors[i];
        }
    }
}

void BlockManager::SpawnOverlays(int32_t x, int32_t y, int32_t code, const std::vector<int32_t>& before,
                                 const std::vector<int32_t>& current) {
    const int32_t player = code - kFreshTileOffset;
    const Color color = TeamColor(player);
    if (before[static_cast<size_t>(Grid::Index(x, y))] == kTileGrey) {
        AddOverlay(x, y, TileOverlay::kCentre, color);
        return;
    }
    // A wipe from every neighbour that already shows the same player's locked colour.
    struct Side {
        int32_t dx, dy, kind;
    };
    for (const Side& side : {Side{0, 1, TileOverlay::kFromAbove}, Side{1, 0, TileOverlay::kFromRight},
                             Side{0, -1, TileOverlay::kFromBelow}, Side{-1, 0, TileOverlay::kFromLeft}}) {
        const int32_t nx = x + side.dx;
        const int32_t ny = y + side.dy;
        if (!Grid::IsCoordinatesInBounds(nx, ny)) continue;
        if (current[static_cast<size_t>(Grid::Index(nx, ny))] == player) AddOverlay(x, y, side.kind, color);
    }
}

void BlockManager::AddOverlay(int32_t x, int32_t y, int32_t kind, Color color) {
    SpriteRenderer* tile = tileRenderers[static_cast<size_t>(Grid::Index(x, y))];
    if (!tile) return;
    SceneObject* object = BoardScene().Instantiate("Tile", tile->Owner());
    if (!object) return;
    object->name = "Fill " + std::to_string(tileAnims.size());
    SpriteRenderer* sprite = object->Get<SpriteRenderer>();
    if (!sprite) sprite = &object->Add(std::make_unique<SpriteRenderer>());
    sprite->image = Look().tileSprite;
    // Drawn just over its tile: a fill under the tile would never show.
    sprite->layer = tile->layer;
    sprite->order = tile->order + 1;
    tileAnims.emplace_back(*object, kind, color, tileHalf);
}

void BlockManager::UpdateTileAnims() {
    const float t = Clamp01(2 * visualTransition - 1);
    for (TileOverlay& overlay : tileAnims) overlay.Show(t);
}

void BlockManager::CleanAnimTiles() {
    Scene& scene = BoardScene();
    for (TileOverlay& overlay : tileAnims)
        if (!overlay.Object().Destroyed()) scene.Destroy(overlay.Object());
    tileAnims.clear();
}

void BlockManager::LerpTileColors(float dt) {
    if (MoveManager::instance && MoveManager::instance->gameOver) return;
    if (tileRenderers.empty()) return;
    const std::vector<int32_t>& current = queue_.GetVisualStateTiles();
    if (current.size() != tileRenderers.size()) return;
    for (size_t i = 0; i < tileRenderers.size(); ++i) {
        if (current[i] > 2 || !tileRenderers[i]) continue;
        tileRenderers[i]->color = Lerp(tileRenderers[i]->color, targetColors[i], kTileEasing * dt);
    }
}

}  // namespace turfswap
