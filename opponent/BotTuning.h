// The computer opponent's tuning values in one place, with the game's
// defaults. The profile layer fills them from the game's constants table;
// tests change single values. The rules of the search read them, nothing
// else does.
#pragma once

#include <cstdint>
#include <string>

namespace turfswap {

struct BotTuning {
    // Strength scale and presets.
    int32_t minAiDifficulty = 1000;      // weakest computer
    int32_t maxAiDifficulty = 1900;      // strongest computer
    int32_t oneDimBotModifier = 150;     // added to the player's rating in a filler match
    int32_t babyBotDifficulty = 1250;    // level preset for bot type 4
    int32_t botBoiDifficulty = 1400;     // level preset for bot type 3
    int32_t babyBotType = 4;             // bot type that picks babyBotDifficulty
    int32_t botBoiType = 3;              // bot type that picks botBoiDifficulty
    int32_t dumbBotPenalty = 400;        // strength taken off a level marked dumbBot
    int32_t startDifficulty = 1250;      // strength before any level has set one
    std::string ownEloKey = "ownelo";    // stored rating of the player
    std::string testEloKey = "testelo";  // rating picked on the development rating panel

    // Which candidates count as acceptable moves.
    int32_t quickThreshold = 1;       // online and filler matches
    int32_t adventureThreshold = -2;  // offline adventure levels
    int32_t dumbBotThreshold = -4;    // adventure levels marked dumbBot

    // The spread choice of an index.
    int32_t gaussDraws = 4;              // draws, the one nearest the middle wins
    float gaussTopMargin = 0.51f;        // the draws stay this far below the list length
    float fillerStrongerWeight = 0.33f;  // weight taken off when a filler computer nears the win
    int32_t fillerCloseTiles = 3;        // "near the win": this many tiles short or closer

    // Scoring.
    int32_t winBonus = 40;         // a candidate that reaches the winning tile count
    int32_t colourBlockPower = 5;  // value of a colour block on the board
    int32_t squareBombPower = 3;   // value of a square bomb
    int32_t lineBombPower = 3;     // value of a line bomb

    // Timing, in seconds of unscaled time.
    float searchSliceWait = 0.001f;  // wait after every accepted candidate
    float freeMoveDelayMin = 0.2f;   // offline, while the computer has free moves
    float freeMoveDelayMax = 0.45f;
    float offlineDelayMin = 0.5f;  // offline, afterwards
    float offlineDelayMax = 1.5f;
    float fillerDelayMin = 2.7f;  // filler match: base delay
    float fillerDelayMax = 4.7f;
    float fillerSpreadMin = -1.5f;  // filler match: the smaller of two of these is added
    float fillerSpreadMax = 5.0f;
    float fillerExtraWait = 1.1f;   // filler match: added once when asked for
    int32_t fillerLongCascade = 1;  // a chosen cascade longer than this asks for the extra wait

    // Hints.
    float waitTillHelp = 3.6f;    // seconds of the player's turn before a hint
    int32_t hintLevelCount = 10;  // hints appear in adventure levels 0 up to this, exclusive
};

}  // namespace turfswap
