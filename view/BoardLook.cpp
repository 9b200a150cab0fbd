#include "view/BoardLook.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"

#include <cstddef>

namespace turfswap {

namespace {

// A list of exactly N images of the art folder.
template <size_t N>
std::array<std::string, N> ReadImages(SceneLoader& loader, const JsonReader& r, const char* key) {
    if (!r.Has(key)) r.Fail(std::string("needs \"") + key + "\"");
    const JsonReader list = r.At(key);
    if (!list.Value().is_array() || list.Value().size() != N)
        list.Fail("must be a list of " + std::to_string(N) + " images");
    std::array<std::string, N> out;
    for (size_t i = 0; i < N; ++i) {
        // Each entry is checked like a sprite's image, under its index.
        const std::string index = std::to_string(i);
        const nlohmann::json holder{{index, list.Value()[i]}};
        out[i] = loader.Image(JsonReader(list.File(), list.Entry(), holder), index.c_str());
        if (out[i].empty()) list.At(i).Fail("must name an image");
    }
    return out;
}

SpecialSprites ReadSet(SceneLoader& loader, const JsonReader& r, const std::string& prefix) {
    SpecialSprites set;
    set.colorBomb = ReadImages<5>(loader, r, (prefix + "ColorBombSprites").c_str());
    set.squareBomb = ReadImages<5>(loader, r, (prefix + "SquareBombSprites").c_str());
    set.lineBomb = ReadImages<10>(loader, r, (prefix + "LineBombSprites").c_str());
    set.glow = ReadImages<4>(loader, r, (prefix + "GlowSprites").c_str());
    return set;
}

Curve ReadCurve(const JsonReader& curves, const char* key) {
    if (!curves.Has(key)) curves.Fail(std::string("needs the curve \"") + key + "\"");
    return Curve::FromJson(curves.Value()[key], curves.File(), curves.At(key).Entry());
}

void ReadBoard(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"teamColors", "tileSprite", "explAnimSpeed", "extraWaitBetweenExpl", "upOffset",
                  "glowColors", "typeSprites", "p1ColorBombSprites", "p1SquareBombSprites",
                  "p1LineBombSprites", "p1GlowSprites", "p2ColorBombSprites", "p2SquareBombSprites",
                  "p2LineBombSprites", "p2GlowSprites", "curves"});
    auto look = std::make_unique<BoardLook>();
    if (!r.Has("teamColors")) r.Fail("needs \"teamColors\"");
    const JsonReader colors = r.At("teamColors");
    if (!colors.Value().is_array() || colors.Value().size() < BoardLook::kTileColorCount)
        colors.Fail("must list a colour for each tile code: grey, player 1, player 2");
    for (size_t i = 0; i < colors.Value().size(); ++i) look->teamColors.push_back(colors.At(i).AsColor());
    look->tileSprite = loader.Image(r, "tileSprite");
    if (look->tileSprite.empty()) r.Fail("needs \"tileSprite\"");
    look->explAnimSpeed = r.Number("explAnimSpeed", look->explAnimSpeed);
    if (look->explAnimSpeed <= 0) r.At("explAnimSpeed").Fail("must be positive");
    look->extraWaitBetweenExpl = r.Number("extraWaitBetweenExpl", look->extraWaitBetweenExpl);
    if (look->extraWaitBetweenExpl < 0) r.At("extraWaitBetweenExpl").Fail("must not be negative");
    look->upOffset = r.Number("upOffset", look->upOffset);
    if (!r.Has("glowColors")) r.Fail("needs \"glowColors\"");
    const JsonReader glows = r.At("glowColors");
    if (!glows.Value().is_array() || glows.Value().size() != 2)
        glows.Fail("must list two colours: the local player's, the opponent's");
    look->glowColors = {glows.At(size_t{0}).AsColor(), glows.At(1).AsColor()};
    look->typeSprites = ReadImages<5>(loader, r, "typeSprites");
    look->p1 = ReadSet(loader, r, "p1");
    look->p2 = ReadSet(loader, r, "p2");
    if (!r.Has("curves")) r.Fail("needs \"curves\"");
    const JsonReader curves = r.At("curves");
    curves.ExpectKeys({"dropCurve", "dropSqueezeXCurve", "dropSqueezeYCurve", "spawnCurve", "bumbCurve",
                       "explodeSizeCurve", "swingCurve", "flySizeCurve"});
    BlockCurves& c = look->curves;
    c.dropCurve = ReadCurve(curves, "dropCurve");
    c.dropSqueezeXCurve = ReadCurve(curves, "dropSqueezeXCurve");
    c.dropSqueezeYCurve = ReadCurve(curves, "dropSqueezeYCurve");
    c.spawnCurve = ReadCurve(curves, "spawnCurve");
    c.bumbCurve = ReadCurve(curves, "bumbCurve");
    c.explodeSizeCurve = ReadCurve(curves, "explodeSizeCurve");
    c.swingCurve = ReadCurve(curves, "swingCurve");
    c.flySizeCurve = ReadCurve(curves, "flySizeCurve");
    o.Add(std::move(look));
}

}  // namespace

std::vector<Registration> AddViewKinds(ComponentRegistry& components) {
    std::vector<Registration> kinds;
    kinds.push_back(components.Add("board", ReadBoard));
    return kinds;
}

}  // namespace turfswap
