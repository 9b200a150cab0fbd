// The emotes of a match on the match screen, beside UIManager: the tray of
// the emotes the player chose (online and filler matches), the limit on how
// many the local player may send at once, and the speech bubbles that rise
// over the characters' heads, facing the board, and go after a moment.
//
// UIManager binds the objects and owns the characters; it asks this helper
// whether an emote may go, and to show its bubble over a character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Engine;
class KeyValueStore;
class MatchCharacters;
class SceneObject;
class SpriteRenderer;

class EmoteBubbles {
public:
    // At most kEmoteLimit emotes within kEmoteWindow seconds may be sent.
    static constexpr int32_t kEmoteLimit = 2;
    static constexpr float kEmoteWindow = 2.0f;
    // A bubble sits this far above the head and to the side, tilted up to kBubbleTilt
    // degrees either way, and stays kBubbleSeconds.
    static constexpr float kBubbleRise = 0.4f;
    static constexpr float kBubbleSide = 0.55f;
    static constexpr float kBubbleTilt = 25.0f;
    static constexpr float kBubbleSeconds = 1.8f;
    // Emote types whose icon turns with a mirrored bubble.
    static constexpr int32_t kMirroredEmotes = 4;
    static constexpr size_t kTraySlots = 5;

    // The screen's objects the emotes use, bound by UIManager.
    struct Objects {
        SceneObject* topUi = nullptr;  // the world-space parent of the bubbles
        SceneObject* emojiButton = nullptr;
        SceneObject* emoteTray = nullptr;
        std::array<SceneObject*, kTraySlots> slots{};
        std::array<SpriteRenderer*, kTraySlots> icons{};
    };

    EmoteBubbles(Engine& engine, KeyValueStore& store, MatchCharacters* characters, Objects objects);
    EmoteBubbles(const EmoteBubbles&) = delete;
    EmoteBubbles& operator=(const EmoteBubbles&) = delete;

    // The emote button and the tray with the stored emote of each slot (online and filler
    // matches), or neither (a campaign level shows its rules instead).
    void ShowTray(bool shown);
    void ToggleTray();
    // The emote of a tray slot, closing the tray; -1 for an empty slot.
    int32_t Press(size_t traySlot);

    // Whether an emote may show now: a sent one only while fewer than kEmoteLimit are recent.
    bool MayShow(bool send) const;
    // Shows an emote's bubble over a character's head: towards the right, or mirrored
    // towards the left. Every emote shown counts towards the limit.
    void Show(int32_t type, SceneObject& character, bool toRight);

    // Ages the recent emotes and removes the bubbles that have had their time.
    void Update(float dt);
    // Removes every bubble and closes the tray.
    void Clear();

    std::vector<float> lastEmoteSent;  // ages in seconds of the recent emotes

private:
    void Destroy(SceneObject& object);

    Engine& engine_;
    KeyValueStore& store_;
    MatchCharacters* characters_;
    Objects o_;
    std::array<int32_t, kTraySlots> trayEmotes_{};  // the emote of each tray slot, -1 none
    struct Bubble {
        SceneObject* object;
        float age;
    };
    std::vector<Bubble> bubbles_;
};

}  // namespace turfswap
