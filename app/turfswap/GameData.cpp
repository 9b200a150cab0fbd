/*
 * Checks the game's data files in one pass and reports the problems together. CheckGameData gives
 * a DataCheck the screen controllers' declarations and a series of named lambdas, then prints what
 * Run returns and turns it into an exit status. A lambda reports by throwing: most let a reader
 * fill a list of problems and pass it to ThrowProblems. The helpers above it compare two sources
 * with each other, such as sound sources with recipes or the map screen with the campaign. Where
 * several checks read the same file, one of them reports that it is unreadable and the others keep
 * quiet.
 */
#include "app/turfswap/GameData.h"

#include "app/paths/DataFiles.h"
#include "app/soundgen/SoundRecipe.h"
#include "app/turfswap/Gallery.h"
#include "app/turfswap/GameStart.h"
#include "app/turfswap/MenuScene.h"
#include "match/UIManager.h"
#include "match/WinScript.h"
#include "meta/AdPopup.h"
#include "meta/AdventurePopup.h"
#include "meta/Adventures.h"
#include "meta/CampaignData.h"
#include "meta/CatalogueData.h"
#include "meta/CustomizerScreen.h"
#include "meta/GameLoader.h"
#include "meta/InfoScript.h"
#include "meta/InitGame.h"
#include "meta/LeaderBoardPanel.h"
#include "meta/Loading.h"
#include "meta/LocalAdverts.h"
#include "meta/MatchFoundPopup.h"
#include "meta/MetaKinds.h"
#include "meta/Navigation.h"
#include "meta/OnlinePlay.h"
#include "meta/OnlineProgress.h"
#include "meta/ShopManager.h"
#include "meta/StartupData.h"
#include "meta/TownData.h"
#include "meta/WebOpener.h"
#include "meta/WelcomeHandler.h"
#include "meta/WheelManager.h"

#include "platform/engine/DataCheck.h"
#include "platform/engine/DataError.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/TextTable.h"
#include "rules/TileFormats.h"
#include "view/BlockManager.h"
#include "view/BoardLook.h"
#include "view/SoundControl.h"
#include "view/SoundPlayer.h"
#include "view/ScreenEffects.h"
#include "view/TipManager.h"
#include "view/TutorialOverlay.h"
#include "view/UIScaler.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

namespace turfswap {

namespace {
// Fails a check with every problem it found, one per line.
void ThrowProblems(const std::vector<std::string>& problems) {
    // The separator goes in front of each problem but the first, so the text does not end in a
    // line break. An empty list throws nothing, which is how a check passes.
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
    if (!all.empty()) throw std::runtime_error(all);
}

// The game's sound sources against the recipes: each names an effect, the two music
// sources a music loop. An unreadable screen file is the screens' check to report.
std::vector<std::string> SoundSourceProblems(const soundgen::RecipeBook& book,
                                             const std::filesystem::path& file) {
    std::vector<std::string> problems;
    const std::optional<std::string> text = ReadDataFile(file);
    // With exceptions switched off, malformed JSON gives a discarded value, which is not an
    // object; it therefore takes the same quiet exit below as a file that could not be read.
    const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return problems;
    const nlohmann::json& objects = doc["objects"];
    for (size_t o = 0; o < objects.size(); ++o) {
        // Looks for "Sounds" among the top-level objects only; the index o still counts the
        // skipped ones, so the path in a message matches the position in the file.
        if (!objects[o].is_object() || objects[o].value("name", "") != "Sounds") continue;
        const nlohmann::json children = objects[o].value("children", nlohmann::json::array());
        for (size_t c = 0; c < children.size(); ++c) {
            const nlohmann::json& source = children[c];
            // Children without a sound object are no sources and are passed over; a source without
            // a clip goes on with an empty name and is looked up like the others.
            if (!source.is_object() || !source.contains("sound") || !source["sound"].is_object()) continue;
            const std::string name = source.value("name", "");
            const std::string clip = source["sound"].value("clip", "");
            const bool music = name == "music" || name == "menuMusic";
            // Name and kind must both match: a source called "music" whose clip names an effect is
            // reported although a recipe of that name exists.
            const bool made = std::any_of(book.recipes.begin(), book.recipes.end(),
                                          [&](const auto& r) { return r.name == clip && r.music == music; });
            if (!made)
                problems.push_back(file.string() + ": objects[" + std::to_string(o) + "].children[" +
                                   std::to_string(c) + "].sound.clip: \"" + clip + "\" is no " +
                                   (music ? "music loop" : "effect") + " of the sound recipes");
        }
    }
    return problems;
}
}  // namespace

// Adds its findings to the caller's list and returns data in any case, empty when the file cannot
// be read. Two checks call it: "tutorial" reports the list, while "texts" wants the keys and drops
// it.
TutorialData ReadTutorialFile(const std::filesystem::path& file, std::vector<std::string>& problems) {
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) {
        problems.push_back(file.string() + ": file: cannot be read");
        return {};
    }
    return TutorialData::Read(*text, file.string(), problems);
}

// The campaign's map screen against the campaign: one map per map record, one marker and one
// information box per level (the screen's own shape is the data check's).
std::vector<std::string> CampaignScreenProblems(const CampaignData& campaign,
                                                const std::filesystem::path& screens) {
    std::vector<std::string> problems;
    const std::filesystem::path file = screens / "campaign" / "map.json";
    nlohmann::json root;
    try {
        // A file that cannot be opened needs no test of its own: parsing the failed stream throws,
        // and the catch below covers it together with malformed JSON.
        std::ifstream in(file);
        root = nlohmann::json::parse(in);
    } catch (const std::exception&) {
        return problems;  // an unreadable screen is the screens check's to report
    }
    // Finds the first direct child of that name, or null when there are no children or none
    // matches. The pointer leads into the parsed document, so root must stay alive and unchanged
    // while it is used.
    const auto child = [](const nlohmann::json& o, const std::string& name) -> const nlohmann::json* {
        if (!o.contains("children") || !o["children"].is_array()) return nullptr;
        for (const auto& c : o["children"])
            if (c.is_object() && c.value("name", std::string()) == name) return &c;
        return nullptr;
    };
    // Stays null unless the whole path Adventure, View, Content is found; a break at any level
    // ends in the same message below.
    const nlohmann::json* content = nullptr;
    if (root.contains("objects") && root["objects"].is_array())
        for (const auto& o : root["objects"])
            if (o.is_object() && o.value("name", std::string()) == "Adventure")
                if (const nlohmann::json* view = child(o, "View")) content = child(*view, "Content");
    const std::string where = file.string() + ": object \"Adventure/View/Content\"";
    if (!content || !content->contains("children")) {
        problems.push_back(where + ": missing, or holds no maps");
        return problems;
    }
    const nlohmann::json& maps = (*content)["children"];
    // Returning on a mismatch is needed, not just tidy: the loop below uses one index for both
    // lists and would run past the campaign's maps if the screen held more.
    if (maps.size() != campaign.Maps().size()) {
        problems.push_back(where + ": holds " + std::to_string(maps.size()) + " maps, the campaign " +
                           std::to_string(campaign.Maps().size()));
        return problems;
    }
    for (size_t m = 0; m < maps.size(); ++m) {
        const size_t levels = campaign.Maps()[m].adventureDatas.size();
        const nlohmann::json* markers = child(maps[m], "Levels");
        // A map without a "Levels" child, or one without children, counts as 0 markers, so it is
        // reported as soon as the campaign gives that map a level.
        const size_t placed = markers && markers->contains("children") ? (*markers)["children"].size() : 0;
        // The two branches give a value, not a reference into the document, so this is a copy that
        // the const reference keeps alive for one pass of the loop. A map without children gets an
        // empty object and so 0 boxes.
        const nlohmann::json& first = maps[m].contains("children") && !maps[m]["children"].empty()
                                          ? maps[m]["children"][0]
                                          : nlohmann::json::object();
        const size_t boxes = first.contains("children") ? first["children"].size() : 0;
        const std::string map = where + ".children[" + std::to_string(m) + "]";
        if (placed != levels)
            problems.push_back(map + ": holds " + std::to_string(placed) + " level markers, the map " +
                               std::to_string(levels) + " levels");
        // The extra one is the lock banner: a map of 20 levels needs 21 objects here but 20
        // markers above. Only the number is compared, not which object comes last.
        if (boxes != levels + 1)
            problems.push_back(map + ": its first child holds " + std::to_string(boxes) +
                               " objects; it needs one information box per level and the lock banner last");
    }
    return problems;
}

// Returns the registrations' handles; the caller holds on to them for as long as it uses the
// registry, as CheckGameData does with gameKinds.
std::vector<Registration> AddGameKinds(ComponentRegistry& components) {
    // The meta-game's badges; the board view's kinds go here too.
    return AddMetaKinds(components);
}

// Returns 0 when no check found a problem and 1 otherwise. Problems go to err, and out gets a line
// only on success.
int CheckGameData(const GamePaths& paths, std::ostream& out, std::ostream& err) {
    ComponentRegistry components;
    components.AddEngineKinds();
    // Unused by name below, but the handles have to last until Run has finished, so they are kept
    // in a local.
    const std::vector<Registration> gameKinds = AddGameKinds(components);
    DataCheck check(paths.assets, components);
    // Every screen controller's bindings and operations, against the screens.
    check.Declare(Gallery::Declaration());
    check.Declare(UIManager::Declaration());
    check.Declare(WinScript::Declaration());
    check.Declare(BlockManager::Declaration());
    check.Declare(UIScaler::Declaration());
    check.Declare(ScreenEffects::Declaration());
    check.Declare(TutorialOverlay::Declaration());
    check.Declare(TipManager::Declaration());
    check.Declare(SoundControl::Declaration());
    check.Declare(SoundPlayer::Declaration());
    check.Declare(GameLoader::Declaration());
    check.Declare(WebOpener::Declaration());
    check.Declare(MatchFoundPopup::Declaration());
    check.Declare(Loading::Declaration());
    check.Declare(InitGame::Declaration());
    check.Declare(WelcomeHandler::Declaration());
    check.Declare(InfoScript::Declaration());
    check.Declare(Adventures::Declaration());
    check.Declare(AdventurePopup::Declaration());
    check.Declare(OnlinePlay::Declaration());
    check.Declare(LeaderBoardPanel::Declaration());
    check.Declare(WheelManager::Declaration());
    check.Declare(ShopManager::Declaration());
    check.Declare(UIManagerMenus::Declaration());
    check.Declare(CustomizerScreen::Declaration());
    // The customizer's slots have declarations of their own besides the screen's, and each is
    // checked like a controller's.
    for (const auto& slot : CustomizerScreen::SlotDeclarations()) check.Declare(slot);
    check.Declare(Navigation::Declaration());
    check.Declare(OnlineProgress::Declaration());
    check.Declare(LocalAdverts::Declaration());
    check.Declare(AdPopup::Declaration());
    check.Add("board", [assets = paths.assets] { BoardLook::Check(assets); });
    check.Add("side scales", [assets = paths.assets] { UIScaler::Check(assets); });
    // The texts the match screen, the end screen and the tutorial show from code.
    const std::filesystem::path texts = paths.assets / "texts";
    const std::filesystem::path tutorial = paths.assets / "levels" / "tutorial.json";
    // Gathers the missing keys of all three screens before failing. A key that two of them show is
    // listed twice, once with each screen's name, since each message says who needs it.
    check.Add("texts", [texts, tutorial] {
        TextTable table;
        table.LoadFolder(texts);
        std::vector<std::string> missing;
        const auto need = [&](const std::vector<std::string>& keys, const char* screen) {
            for (const std::string& key : keys)
                if (!table.Has(key))
                    missing.push_back(texts.string() + ": key \"" + key + "\": the " + screen +
                                      " shows it, no text file defines it");
        };
        need(UIManager::TextKeys(), "match screen");
        need(WinScript::TextKeys(), "end screen");
        // An unreadable tutorial is the tutorial check's to report.
        std::vector<std::string> unread;
        need(ReadTutorialFile(tutorial, unread).TextKeys(), "tutorial");
        ThrowProblems(missing);
    });
    // The tutorial's boards, lines and tips: every problem, each with its entry.
    check.Add("tutorial", [tutorial] {
        std::vector<std::string> problems;
        ReadTutorialFile(tutorial, problems);
        ThrowProblems(problems);
    });
    // The campaign's levels: every problem of every record, each with its entry.
    const std::filesystem::path campaign = paths.assets / "levels" / "campaign.json";
    const std::filesystem::path art = paths.assets / "art";
    const std::filesystem::path startLayouts = paths.assets / "layouts" / "start_layouts.txt";
    const std::filesystem::path screens = paths.assets / "screens";
    // Three sources fill one list: the campaign's own records, the start layouts its levels name,
    // and the map screen. It is thrown once at the end, so trouble in one source does not hide
    // that in another.
    check.Add("levels", [campaign, art, startLayouts, screens] {
        std::vector<std::string> problems;
        const CampaignData levels = CampaignData::ReadFile(campaign, problems, art);
        // An unreadable layout file is the layouts check's to report.
        TileFormats formats;
        LoadStartLayouts(startLayouts, formats);
        for (std::string& p : levels.MissingStartLayouts(formats)) problems.push_back(std::move(p));
        for (std::string& p : CampaignScreenProblems(levels, screens)) problems.push_back(std::move(p));
        ThrowProblems(problems);
    });
    // The character, wear and emote catalogues: every problem of every record, each with its entry.
    const std::filesystem::path catalogues = paths.assets / "catalogues";
    check.Add("catalogues", [catalogues, art] {
        std::vector<std::string> problems;
        CatalogueData::ReadFolder(catalogues, problems, art);
        ThrowProblems(problems);
    });
    // The start-up's settings: the debug codes (each digit with its tap control), the web
    // pages, the nickname word lists.
    const std::filesystem::path startup = paths.assets / "startup.json";
    check.Add("startup", [paths, startup] {
        std::vector<std::string> problems;
        const StartupData data = GameStart::ReadSettings(paths, problems);
        // The test for an empty list guards the whole loop: codes are looked at only if the
        // settings were read without a problem, and the loop ends after the first code with a
        // missing control. The digits of that code are still all tried, so one code can give
        // several messages.
        for (size_t i = 0; i < data.cheats.size() && problems.empty(); ++i)
            for (char digit : data.cheats[i]) {
                // Builds the operation's name from the digit, so '7' asks for
                // "InitGame.AddToCheatSequence7" among the operations InitGame declares.
                const std::string tap = "InitGame.AddToCheatSequence" + std::string(1, digit);
                const auto& taps = InitGame::Declaration().DeclaredOperations();
                if (std::none_of(taps.begin(), taps.end(), [&](const auto& op) { return op.name == tap; }))
                    problems.push_back(startup.string() + ": cheats[" + std::to_string(i) + "]: the digit " +
                                       digit + " has no tap control (" + tap + ")");
            }
        ThrowProblems(problems);
    });
    // The reward wheel's tuning: weights, multipliers and the art of each amount category.
    check.Add("wheel", [paths] {
        std::vector<std::string> problems;
        // Called for the problems it adds; the tuning it reads is not needed here. The shop,
        // navigation, advert and towns checks below work the same way.
        MenuScene::ReadTuning(paths, problems);
        ThrowProblems(problems);
    });
    // The shop's deals, each a position of the list the catalogues give, and its backgrounds.
    check.Add("shop", [paths] {
        std::vector<std::string> problems;
        MenuScene::ReadSettings(paths, problems);
        ThrowProblems(problems);
    });
    // The menus' navigation bar: its tuning and sprites, and the parts of each of its slots.
    check.Add("navigation", [paths] {
        std::vector<std::string> problems;
        NavigationLook::ReadFile(paths.assets, problems);
        ThrowProblems(problems);
    });
    // The desktop stand-in video's length.
    check.Add("advert", [paths] {
        std::vector<std::string> problems;
        LocalAdverts::ReadFile(paths.assets, problems);
        ThrowProblems(problems);
    });
    // The towns of online play: each name, picture and online match backgrounds.
    check.Add("towns", [paths] {
        std::vector<std::string> problems;
        TownData::ReadFile(paths.assets / "towns.json", problems, paths.assets / "art");
        ThrowProblems(problems);
    });
    std::filesystem::path recipes = paths.assets / "sounds" / "sounds.json";
    const std::filesystem::path soundScreen = screens / "match" / "sounds.json";
    check.Add("sounds", [recipes, soundScreen] {
        // LoadRecipes throws on a bad recipe file, so the sound sources are compared only once the
        // whole book has loaded.
        ThrowProblems(SoundSourceProblems(soundgen::LoadRecipes(recipes), soundScreen));
    });
    // The board's start layouts: every problem of a file, each with its line.
    std::vector<std::filesystem::path> layouts;
    // Iterating a folder that does not exist would throw here, outside any check; with this test a
    // missing folder simply adds no layout checks.
    if (std::filesystem::is_directory(paths.assets / "layouts"))
        for (auto& e : std::filesystem::directory_iterator(paths.assets / "layouts"))
            if (e.path().extension() == ".txt") layouts.push_back(e.path());
    // The order of a directory iterator is unspecified, so sorting gives the same order of checks
    // on each machine.
    std::sort(layouts.begin(), layouts.end());
    for (const auto& file : layouts)
        check.Add("layouts", [file] {
            // A new TileFormats for each file keeps the layouts of one file from mixing with those
            // of another.
            TileFormats formats;
            formats.InitLists();
            const std::optional<std::vector<LayoutProblem>> problems = LoadStartLayouts(file, formats);
            // No value means the file could not be read, while an empty list means it was read and
            // has no problems; the two must be kept apart.
            if (!problems) throw DataError(file.string(), "file", "cannot be read");
            std::string all;
            for (const auto& p : *problems)
                all += (all.empty() ? "" : "\n") + file.string() + ": line " + std::to_string(p.line) + ": " +
                       p.message;
            if (!all.empty()) throw std::runtime_error(all);
        });
    // The checks added above are carried out here, so anything new has to be declared or added
    // before this line.
    std::vector<std::string> problems = check.Run();
    for (const auto& p : problems) err << p << '\n';
    if (!problems.empty()) {
        // The summary counts the strings Run returned. A lambda that joined several findings into
        // one exception has them in one text, separated by line breaks.
        err << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in the data files\n";
        return 1;
    }
    out << "All data files are valid (" << check.FilesChecked() << " checked)\n";
    return 0;
}

}  // namespace turfswap
