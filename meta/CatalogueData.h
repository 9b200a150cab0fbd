// The catalogues of everything a player can own and show, as data: the
// characters (assets/catalogues/characters.json), the four kinds of wear
// (wear.json) and the emotes (emotes.json). Reading checks every record and
// reports each problem with the file and the entry ("characters[2].price:
// ..."); a catalogue with any problem is refused as a whole, so a bad file
// never shifts the item numbers that ownership and the worn items are stored
// under.
#pragma once

#include "platform/engine/Math.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

// The number of hat poses: 0 normal, 1 aggressive, 2 win, 3 lose.
inline constexpr int32_t kHatPoseCount = 4;

// A character's hat placement per pose, relative to its head.
struct HatDefaults {
    std::array<Vec2, kHatPoseCount> position{};
    std::array<float, kHatPoseCount> rotation{};  // degrees
    std::array<Vec2, kHatPoseCount> scale{};
};

// A hat's own offset, added to every pose.
struct HatRelative {
    Vec2 position;
    float rotation = 0;  // degrees
    Vec2 scale;          // added to the pose's scale, so zero keeps it
};

// The art of a character's parts, drawn on the Character prefab.
struct CharacterParts {
    std::string head;
    std::string torso;
    std::string tail;
};

struct CharacterData {
    std::string name;         // short name: tray, current-gear slot, shop
    std::string longName;     // full name of the character info texts
    std::string description;  // the character info texts
    std::string iconSprite;   // art file of the icon
    std::string handSprite;   // art of the hands, and of the opponent's swipe finger
    CharacterParts parts;
    int32_t price = 0;        // coins; 0 or less is not sold
    int32_t rarity = 0;       // 0 common .. kMaxRarity
    int32_t defaultHat = -1;  // head wear shown while none is worn; -1 for none
    std::optional<HatDefaults> hatDefaults;
};

// One item of wear; for head wear the icon is also the hat drawn on the head,
// for body wear the picture that replaces the torso.
struct WearData {
    std::string name;
    std::string icon;
    int32_t price = 0;
    int32_t rarity = 0;
    std::optional<HatRelative> hatRelative;  // head wear only
};

struct EmoteData {
    std::string name;
    std::string icon;
    int32_t price = 0;
};

// The wear kinds in item-category order (category = kind + 1).
enum class WearKind { Head = 0, Body = 1, Hands = 2, Tail = 3 };
inline constexpr int32_t kWearKinds = 4;

struct CatalogueData {
    static constexpr int32_t kMaxRarity = 3;
    static constexpr int32_t kMaxPrice = 1000000;

    std::vector<CharacterData> characters;
    std::array<std::vector<WearData>, kWearKinds> wear;
    std::vector<EmoteData> emotes;
    std::string emoteBubble;  // the speech bubble behind emote icons

    const std::vector<WearData>& Wear(WearKind kind) const { return wear[static_cast<size_t>(kind)]; }

    // Reads the three catalogue files of a folder. Every problem is appended
    // to problems as "file: entry: message"; the result is only meant to be
    // used when none was found. artDir, when given, is where every sprite
    // named must exist.
    static CatalogueData ReadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                                    const std::optional<std::filesystem::path>& artDir = std::nullopt);
    // The same from texts (file names only label the problems).
    struct Texts {
        std::string characters, wear, emotes;
        std::string charactersFile = "characters.json", wearFile = "wear.json", emotesFile = "emotes.json";
    };
    static CatalogueData Read(const Texts& texts, std::vector<std::string>& problems,
                              const std::optional<std::filesystem::path>& artDir = std::nullopt);
};

}  // namespace turfswap
