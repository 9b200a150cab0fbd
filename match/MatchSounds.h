// What the match asks of the game's sounds: a sound by its name ("hit",
// "Win", "Lose") at pitch 1, and the match music in place of the menus'.
// The board view's sound controller answers it; until one is wired nothing
// sounds.
#pragma once

#include <string>

namespace turfswap {

class MatchSounds {
public:
    virtual ~MatchSounds() = default;
    // Plays the named sound; an unknown name is logged.
    virtual void PlayNamed(const std::string& sound) = 0;
    // The menu music stops and the match music plays unless it already does.
    virtual void GameMusic() = 0;
};

// No sounds: nothing plays.
class NoSounds final : public MatchSounds {
public:
    void PlayNamed(const std::string&) override {}
    void GameMusic() override {}
};

}  // namespace turfswap
