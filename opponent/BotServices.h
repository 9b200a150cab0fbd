// Everything outside the rules that the computer opponent reaches, handed to
// it in one bundle by whoever creates it (the game scene, a tool, a test).
#pragma once

namespace turfswap {

class BotLevels;
class BotMatch;
class BotView;
class DebugLog;
class FrameScheduler;
class KeyValueStore;
class PlatformRandom;

struct BotServices {
    DebugLog& log;              // debug log
    PlatformRandom& random;     // the platform's random source (never the board generator)
    KeyValueStore& store;       // stored settings (the player's rating)
    FrameScheduler& scheduler;  // the frame loop: the search's slices and the delayed calls
    BotMatch& match;            // the match controller
    BotView& view;              // the board view and input
    BotLevels& levels;          // the adventure levels' records
};

}  // namespace turfswap
