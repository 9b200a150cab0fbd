// How the board's effects look and pace themselves, as the match screen's
// data gives it in the values of the effect parent ("World/Effects"): the
// glowing balls and trail colours of the tile flyers (grey tile, the local
// player's, the opponent's), the life and curves of the flash and of the
// line and square blasts, and the laser's timing. Read strictly: a missing
// entry, a wrong count or an image that is not in the art folder fails with
// the file and the entry.
#pragma once

#include "platform/core/Color.h"
#include "platform/engine/Curve.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string>

namespace turfswap {

// A template that swells and fades once: its size and opacity over its life.
struct PulseLook {
    float life = 0.3f;  // seconds at speed 1
    Curve size;         // scale factor over progress 0..1
    Curve alpha;        // opacity over progress 0..1
};

struct EffectLook {
    static constexpr const char* kFile = "screens/match/board.json";
    static constexpr const char* kEffectsPath = "World/Effects";

    std::array<std::string, 3> glowBall;  // tile flyers' images: grey tile, own, opponent's
    std::array<Color, 3> trailColors;     // their trails, same order
    PulseLook flash;
    PulseLook lineBlast;
    PulseLook squareBlast;
    float laserLife = 3;          // seconds a laser stays
    float laserSinglesAt = 0.1f;  // seconds before its beams shoot out

    // Reads the effect parent's values; every image must be a file of artDir. Throws
    // DataError naming `file` and the entry below `entry`.
    static EffectLook Read(const nlohmann::json& values, const std::string& file, const std::string& entry,
                           const std::filesystem::path& artDir);
};

}  // namespace turfswap
