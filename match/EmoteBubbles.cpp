/*
 * Runs the emote tray, the send limit and the speech bubbles of a match. ShowTray loads the stored
 * emotes into the slots, and Press hands back the one chosen. The caller asks MayShow before Show,
 * which does not check the limit itself. Update has to run with the frame time, since it alone
 * frees the limit again and takes down old bubbles.
 */
#include "match/EmoteBubbles.h"

#include "match/MatchCharacters.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

namespace {

// The direct child of an object by name, without a path lookup.
SceneObject* ChildNamed(SceneObject& parent, const std::string& name) {
    for (const auto& child : parent.Children())
        if (child->name == name) return child.get();
    return nullptr;
}

}  // namespace

EmoteBubbles::EmoteBubbles(Engine& engine, KeyValueStore& store, MatchCharacters* characters, Objects objects)
    : engine_(engine), store_(store), characters_(characters), o_(objects) {
    trayEmotes_.fill(-1);
}

void EmoteBubbles::ShowTray(bool shown) {
    o_.emoteTray->activeSelf = false;
    o_.emojiButton->activeSelf = shown;
    if (!shown) return;
    // The tray holds the emotes the player chose, in their slots.
    for (size_t i = 0; i < kTraySlots; ++i) {
        trayEmotes_[i] = store_.GetInt(Prefs::Key(Prefs::CurrentEmotes, i));
        const std::string icon = characters_ ? characters_->EmoteIcon(trayEmotes_[i]) : std::string();
        // A slot shows only with both a chosen emote and art for it, so without characters the
        // whole tray stays empty.
        o_.slots[i]->activeSelf = trayEmotes_[i] >= 0 && !icon.empty();
        if (!icon.empty()) o_.icons[i]->image = icon;
    }
}

void EmoteBubbles::ToggleTray() {
    o_.emoteTray->activeSelf = !o_.emoteTray->activeSelf;
}

int32_t EmoteBubbles::Press(size_t traySlot) {
    o_.emoteTray->activeSelf = false;
    return traySlot < kTraySlots ? trayEmotes_[traySlot] : -1;
}

// Only sending is limited: with two recent emotes a third of the player's own is refused, while a
// received one still shows.
bool EmoteBubbles::MayShow(bool send) const {
    return !send || static_cast<int32_t>(lastEmoteSent.size()) < kEmoteLimit;
}

void EmoteBubbles::Show(int32_t type, SceneObject& character, bool toRight) {
    // Counted before the bubble is made, so an emote counts even when the template is missing.
    lastEmoteSent.push_back(0);
    SceneObject* bubble = engine_.CurrentScene().Instantiate("EmoteBubble", *o_.topUi);
    if (!bubble) {
        engine_.LogError("UIManager: the match screen has no \"EmoteBubble\" template");
        return;
    }
    SceneObject* head = ChildNamed(character, "Head");
    const Vec2 top = (head ? *head : character).WorldPosition();
    bubble->SetWorldPosition({top.x + (toRight ? kBubbleSide : -kBubbleSide), top.y + kBubbleRise});
    bubble->rotation = RulesServices::Random().RangeFloat(-kBubbleTilt, kBubbleTilt);
    if (characters_ && !characters_->EmoteBubble().empty())
        if (auto* frame = bubble->Get<SpriteRenderer>()) frame->image = characters_->EmoteBubble();
    if (SceneObject* icon = ChildNamed(*bubble, "Icon")) {
        if (auto* sprite = icon->Get<SpriteRenderer>(); sprite && characters_) {
            const std::string art = characters_->EmoteIcon(type);
            if (!art.empty()) sprite->image = art;
        }
        // A mirrored frame turns the faces with it; the other icons read the right way round.
        if (!toRight && type >= kMirroredEmotes) icon->scale.x = -icon->scale.x;
    }
    if (!toRight) bubble->scale.x = -bubble->scale.x;
    bubbles_.push_back({bubble, 0});
}

void EmoteBubbles::Update(float dt) {
    for (float& age : lastEmoteSent) age += dt;
    std::erase_if(lastEmoteSent, [](float age) { return age > kEmoteWindow; });
    // The predicate also ages and destroys; erase_if calls it once per bubble, so none ages twice
    // in a frame.
    std::erase_if(bubbles_, [&](Bubble& b) {
        b.age += dt;
        if (b.age < kBubbleSeconds) return false;
        Destroy(*b.object);
        return true;
    });
}

// The recent emotes' ages stay, so clearing the screen does not lift the send limit.
void EmoteBubbles::Clear() {
    o_.emoteTray->activeSelf = false;
    for (Bubble& b : bubbles_) Destroy(*b.object);
    bubbles_.clear();
}

void EmoteBubbles::Destroy(SceneObject& object) {
    if (Scene* scene = engine_.SceneOf(object)) scene->Destroy(object);
}

}  // namespace turfswap
