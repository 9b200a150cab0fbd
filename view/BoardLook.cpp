/*
 * Reads the board's colours, images, timings and curves from JSON into a BoardLook, and can run
 * the same reading over the match screen as a check. Each value is tested before it is stored, and
 * a bad one is reported through JsonReader with its file and entry. The lines after a test count
 * on it having passed, so they depend on Fail not returning.
 */
#include "view/BoardLook.h"

#include "view/EffectLook.h"

#include "platform/engine/EngineSettings.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TextTable.h"

#include <cstddef>

namespace turfswap {

// An image of the art folder, checked as a sprite's image is.
std::string ArtImage(const JsonReader& r, const std::filesystem::path& artDir) {
    // The empty name must be refused first, because front() below needs at least one character.
    if (!r.Value().is_string() || r.Value().get<std::string>().empty()) r.Fail("must name an image");
    const std::string image = r.Value().get<std::string>();
    // Joining a path that starts with a slash would drop the art folder altogether. Two dots are
    // refused anywhere in the name, so "a..b.png" fails as well.
    if (image.find("..") != std::string::npos || image.front() == '/')
        r.Fail("image \"" + image + "\" must be a file name inside the art folder");
    if (!std::filesystem::is_regular_file(artDir / image))
        r.Fail("image \"" + image + "\" does not exist in " + artDir.string());
    // The name is returned relative to the art folder, without the folder in front.
    return image;
}

// Reports a missing key on the object that should hold it, before At is asked for it.
JsonReader Needed(const JsonReader& r, const char* key) {
    if (!r.Has(key)) r.Fail(std::string("needs \"") + key + "\"");
    return r.At(key);
}

namespace {

// A list of exactly N images.
template <size_t N>
std::array<std::string, N> ReadImages(const JsonReader& r, const std::string& key,
                                      const std::filesystem::path& artDir) {
    const JsonReader list = Needed(r, key.c_str());
    // The length is exact because BlockVisual picks images by colour index without checking the
    // bounds.
    if (!list.Value().is_array() || list.Value().size() != N)
        list.Fail("must be a list of " + std::to_string(N) + " images");
    std::array<std::string, N> out;
    for (size_t i = 0; i < N; ++i) out[i] = ArtImage(list.At(i), artDir);
    return out;
}

// The prefix completes the key, so "p1" reads "p1ColorBombSprites". Line bombs need ten images,
// five vertical and then five horizontal; the glows go colour block, square bomb, vertical line,
// horizontal line.
SpecialSprites ReadSet(const JsonReader& r, const std::string& prefix, const std::filesystem::path& artDir) {
    SpecialSprites set;
    set.colorBomb = ReadImages<5>(r, prefix + "ColorBombSprites", artDir);
    set.squareBomb = ReadImages<5>(r, prefix + "SquareBombSprites", artDir);
    set.lineBomb = ReadImages<10>(r, prefix + "LineBombSprites", artDir);
    set.glow = ReadImages<4>(r, prefix + "GlowSprites", artDir);
    return set;
}

Curve ReadCurve(const JsonReader& curves, const char* key) {
    const JsonReader curve = Needed(curves, key);
    // File and entry go along so that a problem inside the curve can name its place.
    return Curve::FromJson(curve.Value(), curve.File(), curve.Entry());
}

}  // namespace

BoardLook BoardLook::Read(const nlohmann::json& values, const std::string& file, const std::string& entry,
                          const std::filesystem::path& artDir) {
    const JsonReader r(file, entry, values);
    // A new value needs its key in this list as well as a line below that reads it.
    r.ExpectKeys({"teamColors", "tileSprite", "explAnimSpeed", "extraWaitBetweenExpl", "upOffset", "middleY",
                  "glowColors", "typeSprites", "p1ColorBombSprites", "p1SquareBombSprites",
                  "p1LineBombSprites", "p1GlowSprites", "p2ColorBombSprites", "p2SquareBombSprites",
                  "p2LineBombSprites", "p2GlowSprites", "curves"});
    BoardLook look;
    if (r.Has("middleY")) look.middleY = r.Number("middleY", 0);
    const JsonReader colors = Needed(r, "teamColors");
    // This is a minimum, unlike the image lists: extra colours are accepted and stored too.
    if (!colors.Value().is_array() || colors.Value().size() < kTileColorCount)
        colors.Fail("must list a colour for each tile code: grey, player 1, player 2");
    for (size_t i = 0; i < colors.Value().size(); ++i) look.teamColors.push_back(colors.At(i).AsColor());
    look.tileSprite = ArtImage(Needed(r, "tileSprite"), artDir);
    // The field's initial value serves as the fallback, so leaving the key out keeps the default.
    look.explAnimSpeed = r.Number("explAnimSpeed", look.explAnimSpeed);
    if (look.explAnimSpeed <= 0) r.At("explAnimSpeed").Fail("must be positive");
    look.extraWaitBetweenExpl = r.Number("extraWaitBetweenExpl", look.extraWaitBetweenExpl);
    // Zero is allowed here, while explAnimSpeed must be above zero.
    if (look.extraWaitBetweenExpl < 0) r.At("extraWaitBetweenExpl").Fail("must not be negative");
    look.upOffset = r.Number("upOffset", look.upOffset);
    const JsonReader glows = Needed(r, "glowColors");
    if (!glows.Value().is_array() || glows.Value().size() != 2)
        glows.Fail("must list two colours: the local player's, the opponent's");
    // The order matters: ChooseSprite takes entry 0 for the local player's special and entry 1 for
    // the opponent's. The typed zero asks for a list index, where a plain 0 could also pass for a
    // null key.
    look.glowColors = {glows.At(size_t{0}).AsColor(), glows.At(1).AsColor()};
    look.typeSprites = ReadImages<5>(r, "typeSprites", artDir);
    look.p1 = ReadSet(r, "p1", artDir);
    look.p2 = ReadSet(r, "p2", artDir);
    const JsonReader curves = Needed(r, "curves");
    // All eight curves are required, as ReadCurve goes through Needed and has no default to fall
    // back on.
    curves.ExpectKeys({"dropCurve", "dropSqueezeXCurve", "dropSqueezeYCurve", "spawnCurve", "bumbCurve",
                       "explodeSizeCurve", "swingCurve", "flySizeCurve"});
    BlockCurves& c = look.curves;
    c.dropCurve = ReadCurve(curves, "dropCurve");
    c.dropSqueezeXCurve = ReadCurve(curves, "dropSqueezeXCurve");
    c.dropSqueezeYCurve = ReadCurve(curves, "dropSqueezeYCurve");
    c.spawnCurve = ReadCurve(curves, "spawnCurve");
    c.bumbCurve = ReadCurve(curves, "bumbCurve");
    c.explodeSizeCurve = ReadCurve(curves, "explodeSizeCurve");
    c.swingCurve = ReadCurve(curves, "swingCurve");
    c.flySizeCurve = ReadCurve(curves, "flySizeCurve");
    return look;
}

// Loads the match screen from the assets folder and hands it to the callback. The screen and
// loader live only until this returns, so the callback must not keep references to them.
void BoardLook::CheckMatchScreen(const std::filesystem::path& assets,
                                 const std::function<void(Scene& screen, const SceneLoader& loader)>& check) {
    const EngineSettings settings = EngineSettings::Load(assets / "engine.json");
    TextTable texts;
    texts.LoadFolder(assets / "texts");
    SceneLoader loader(settings, texts, assets / "art");
    // Set before LoadFile so that it applies to the loading of the screen.
    loader.CollectProblems();
    const std::unique_ptr<Scene> scene = loader.LoadFile(assets / "screens" / "match.json");
    check(*scene, loader);
}

// The looks that Read returns are thrown away; only the problems it reports matter. Each object is
// read with the file that declares it, so a message points at the right place.
void BoardLook::Check(const std::filesystem::path& assets) {
    CheckMatchScreen(assets, [&assets](Scene& screen, const SceneLoader& loader) {
        SceneObject* board = screen.Find(kBoardPath);
        if (board)  // else the board view's declaration reports a missing board
            Read(board->values, loader.FileOf(kBoardPath), std::string("object \"") + kBoardPath + "\".values",
                 assets / "art");
        SceneObject* effects = screen.Find(EffectLook::kEffectsPath);
        if (effects)  // else the effects' declaration reports a missing parent
            EffectLook::Read(effects->values, loader.FileOf(EffectLook::kEffectsPath),
                             std::string("object \"") + EffectLook::kEffectsPath + "\".values", assets / "art");
    });
}

}  // namespace turfswap
