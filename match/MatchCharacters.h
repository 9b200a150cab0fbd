// What the in-match interface asks of the character catalogues to show its
// two players: the local player on slot 0 and the opponent on slot 1. The
// match layer owns this interface; the meta-game's CharacterStore answers it,
// so the match screen dresses its slots without knowing the catalogues.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace turfswap {

class SceneObject;

// Head, body, hands and tail item numbers; -1 is nothing worn.
using WearSet = std::array<int32_t, 4>;

class MatchCharacters {
public:
    virtual ~MatchCharacters() = default;
    // Dresses a slot as the local player (the stored character and wear) and
    // starts its idle animation; returns the character number shown.
    virtual int32_t DressOwn(SceneObject& slot) = 0;
    // Dresses a slot as another player's character with its wear; a character
    // number the catalogue does not have shows character 0.
    virtual void DressEnemy(SceneObject& slot, int32_t character, WearSet wear) = 0;
    // The stored character and wear of the local player, as the opponent is told them.
    virtual int32_t OwnCharacter() const = 0;
    virtual WearSet OwnWear() const = 0;
    // Places the hat of a dressed slot for a pose: 0 normal, 1 aggressive, 2 win, 3 lose.
    virtual void SetPose(SceneObject& slot, int32_t pose) = 0;
    // The hand art of a character (the opponent's swipe finger); empty when unknown.
    virtual std::string HandSprite(int32_t character) const = 0;
    // The icon of an emote and the bubble drawn behind it; empty when unknown.
    virtual std::string EmoteIcon(int32_t emote) const = 0;
    virtual std::string EmoteBubble() const = 0;
    // The short name of a character; empty when unknown.
    virtual std::string Name(int32_t character) const = 0;
    virtual int32_t CharacterCount() const = 0;
};

}  // namespace turfswap
