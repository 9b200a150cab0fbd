/*
 * Shows an open drop-down as a subtree of scene objects under the widget's own object, with one
 * child for each option. list_ points at that subtree without owning it and is null while closed.
 * Releasing the pointer on an option leads to Choose on the owner, while losing the focus leads to
 * Close.
 */
#include "platform/engine/Dropdown.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

namespace turfswap {

std::unique_ptr<Component> Dropdown::Clone() const {
    auto copy = std::make_unique<Dropdown>(*this);
    // The list belongs to the original; a copy sharing the pointer would count as open and could
    // destroy it.
    copy->list_ = nullptr;
    return copy;
}

void Dropdown::PointerUp(Engine& engine, Vec2, bool inside) {
    if (!inside || !interactable) return;
    if (IsOpen())
        Close(engine);
    else
        Open(engine);
}

void Dropdown::Open(Engine& engine) {
    if (list_ || options.empty()) return;
    auto list = std::make_unique<SceneObject>("List");
    list->rect = RectLayout{};
    // Anchored along the owner's bottom edge and hung from its own top edge: three options of
    // height 60 make a list 180 high, with the third starting 120 below its top.
    list->rect->anchorMin = {0, 0};
    list->rect->anchorMax = {1, 0};
    list->rect->pivot = {0.5f, 1};
    list->rect->sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
    auto bg = std::make_unique<SpriteRenderer>();
    bg->color = listColor;
    bg->layer = listLayer;
    bg->order = listOrder;
    list->Add(std::move(bg));
    for (size_t i = 0; i < options.size(); ++i) {
        auto item = std::make_unique<SceneObject>("Item" + std::to_string(i));
        item->rect = RectLayout{};
        item->rect->anchorMin = {0, 1};
        item->rect->anchorMax = {1, 1};
        item->rect->pivot = {0.5f, 1};
        item->rect->position = {0, -itemHeight * static_cast<float>(i)};
        item->rect->sizeDelta = {0, itemHeight};
        auto label = std::make_unique<TextLabel>();
        label->text = options[i];
        label->fontSize = fontSize;
        label->color = itemTextColor;
        label->layer = listLayer;
        label->order = listOrder + 1;
        label->bold = static_cast<int>(i) == value;
        item->Add(std::move(label));
        auto hit = std::make_unique<DropdownItem>();
        hit->owner = this;
        hit->index = static_cast<int>(i);
        item->Add(std::move(hit));
        list->AddChild(std::move(item));
    }
    list_ = &Owner().AddChild(std::move(list));
    // Holding the focus is what closes the list on a press elsewhere, through FocusLost.
    engine.SetFocusedWidget(this);
}

void Dropdown::Close(Engine& engine) {
    if (!list_) return;
    SceneObject* list = list_;
    // Cleared before the focus is given up, because that calls FocusLost and so Close again, which
    // then returns at once.
    list_ = nullptr;
    if (Scene* scene = engine.SceneOf(*list)) scene->Destroy(*list);
    if (engine.FocusedWidget() == this) engine.SetFocusedWidget(nullptr);
}

void Dropdown::Choose(Engine& engine, int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    bool changed = index != value;
    value = index;
    // The new value is set and the list closed before any callback runs, so callbacks see the
    // finished state. Choosing the current option again only closes the list.
    Close(engine);
    if (!changed) return;
    if (!onChange.empty()) engine.CallOperation(onChange);
    listeners_.Call(value);
}

void Dropdown::Update(Engine&) {
    // Forgets a list destroyed by something other than Close, so that the widget can open again.
    if (list_ && list_->Destroyed()) list_ = nullptr;
    SceneObject* labelObject = labelPath.Resolve(Owner());
    // An index outside the options shows an empty label.
    if (TextLabel* label = labelObject ? labelObject->Get<TextLabel>() : nullptr)
        label->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : "";
}

void DropdownItem::PointerUp(Engine& engine, Vec2, bool inside) {
    if (inside && owner) owner->Choose(engine, index);
}

}  // namespace turfswap
