// Drawing a frame: every active drawing component is sorted by sorting layer,
// order within the layer and tree position, clipped by the masks above it,
// and drawn; widgets are remembered in the same order for pointer hits.
#include "platform/engine/Engine.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace turfswap {

namespace {
// One entry of the two lists Draw sorts. No clip means that no mask applies; the component pointer
// is borrowed and used within a single Draw.
struct DrawItem {
    int layer;
    int order;
    Component* component;
    std::optional<PixelRect> clip;
};

// No clip yet means b alone. Rectangles that don't meet give a zero size, not a negative one:
// {0,0,100,100} with {80,50,50,100} gives {80,50,20,50}, but with b's left edge at 120 the width
// 100 - 120 becomes 0.
std::optional<PixelRect> Intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
    if (!a) return b;
    int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    int x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void Engine::Draw() {
    if (!renderer_) return;
    std::vector<DrawItem> items;
    std::vector<DrawItem> widgets;
    auto visit = [&](auto& self, SceneObject& o, std::optional<PixelRect> clip, int inheritedLayer) -> void {
        if (!o.activeSelf || o.Destroyed()) return;
        int layer = inheritedLayer;
        int order = 0;
        for (auto& c : o.Components()) {
            if (!c->Draws()) continue;
            int idx = settings_.LayerIndex(c->SortingLayer());
            // A sorting layer missing from the settings gives -1 and falls back to the bottom
            // layer, 0.
            layer = idx < 0 ? 0 : idx;
            order = c->SortingOrder();
            items.push_back({layer, order, c.get(), clip});
        }
        // Runs after the loop above so that widgets get the layer and order of the object's last
        // drawing component, wherever they stand in the list. With none, they keep the parent's
        // layer and order 0.
        for (auto& c : o.Components())
            if (c->TakesPointer()) widgets.push_back({layer, order, c.get(), clip});
        // Narrowed only after the object's own entries are stored, so a mask clips its descendants
        // and not itself.
        if (o.Get<RectMask>()) clip = Intersect(clip, o.PixelBounds());
        for (auto& child : o.Children()) self(self, *child, clip, layer);
    };
    for (auto& s : scenes_) visit(visit, s->Root(), std::nullopt, 0);
    auto byLayerThenOrder = [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    };
    // Stability keeps the visiting order for ties: children over their parent, later scenes over
    // earlier ones.
    std::stable_sort(items.begin(), items.end(), byLayerThenOrder);
    std::stable_sort(widgets.begin(), widgets.end(), byLayerThenOrder);
    targets_.clear();
    for (auto& w : widgets) targets_.push_back({w.component, w.clip});

    renderer_->BeginFrame();
    renderer_->Clear(camera_.background);
    std::optional<PixelRect> currentClip;
    renderer_->SetClip(currentClip);
    for (auto& item : items) {
        if (item.clip != currentClip) {
            currentClip = item.clip;
            renderer_->SetClip(currentClip);
        }
        SceneObject& o = item.component->Owner();
        item.component->Draw(*renderer_, {o.PixelMatrix(), o.RectMin(), o.RectMax()});
    }
    renderer_->SetClip(std::nullopt);
    renderer_->Flush();
}

void Engine::Present() {
    if (sdlRenderer_ && mode_ == DisplayMode::Window) SDL_RenderPresent(sdlRenderer_);
}

}  // namespace turfswap
