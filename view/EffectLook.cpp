/*
 * Builds an EffectLook from the effect parent's JSON values, failing at the first entry that does
 * not fit. Needed fetches the entries, and the helpers ReadPulse and Positive share the checks of
 * the three pulses and of the lives.
 */
#include "view/EffectLook.h"

#include "platform/engine/JsonReader.h"
#include "view/BoardLook.h"

namespace turfswap {

namespace {

// Zero is refused as well as negative values, so a life read here can be divided by.
float Positive(const JsonReader& r, const char* key) {
    const float value = Needed(r, key).AsNumber();
    if (value <= 0) r.At(key).Fail("must be positive");
    return value;
}

PulseLook ReadPulse(const JsonReader& r, const char* key) {
    const JsonReader pulse = Needed(r, key);
    pulse.ExpectKeys({"life", "size", "alpha"});
    PulseLook look;
    look.life = Positive(pulse, "life");
    const JsonReader size = Needed(pulse, "size");
    // The curve gets the file and entry along with its value, so that its own errors can name the
    // place.
    look.size = Curve::FromJson(size.Value(), size.File(), size.Entry());
    const JsonReader alpha = Needed(pulse, "alpha");
    look.alpha = Curve::FromJson(alpha.Value(), alpha.File(), alpha.Entry());
    return look;
}

}  // namespace

EffectLook EffectLook::Read(const nlohmann::json& values, const std::string& file, const std::string& entry,
                            const std::filesystem::path& artDir) {
    const JsonReader r(file, entry, values);
    r.ExpectKeys(
        {"glowBall", "trailColors", "flash", "lineBlast", "squareBlast", "laserLife", "laserSinglesAt"});
    EffectLook look;
    const JsonReader balls = Needed(r, "glowBall");
    // Checked before the loop, which reads exactly the indexes 0 to 2.
    if (!balls.Value().is_array() || balls.Value().size() != 3)
        balls.Fail("must list three images: grey tile, the local player's, the opponent's");
    for (size_t i = 0; i < 3; ++i) look.glowBall[i] = ArtImage(balls.At(i), artDir);
    const JsonReader trails = Needed(r, "trailColors");
    if (!trails.Value().is_array() || trails.Value().size() != 3)
        trails.Fail("must list three colours: grey tile, the local player's, the opponent's");
    for (size_t i = 0; i < 3; ++i) look.trailColors[i] = trails.At(i).AsColor();
    look.flash = ReadPulse(r, "flash");
    look.lineBlast = ReadPulse(r, "lineBlast");
    look.squareBlast = ReadPulse(r, "squareBlast");
    look.laserLife = Positive(r, "laserLife");
    look.laserSinglesAt = Needed(r, "laserSinglesAt").AsNumber();
    // Compared with laserLife, so that must be read first. With a life of 3, 0.1 passes and 3
    // fails: LaserEffect ends at its life, which would leave the beams no time to shoot.
    if (look.laserSinglesAt < 0 || look.laserSinglesAt >= look.laserLife)
        r.At("laserSinglesAt").Fail("must lie within the laser's life");
    return look;
}

}  // namespace turfswap
