/*
 * Supplies the towns from a built-in table or from JSON text. A town is spread over three parallel
 * vectors, for names, pictures and online backgrounds, and the same index must mean the same town
 * in each. Read empties the defaults, lets a Reader append town by town and collect problems, and
 * returns the result only if the Reader found none. ReadFile loads the text and passes it to Read.
 */
#include "meta/TownData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace turfswap {

namespace {

using nlohmann::json;

// Plain pointers to string literals, so that the table can be constexpr; the TownData constructor
// copies them into strings.
struct Town {
    const char* name;
    const char* picture;
    const char* bg;
    const char* far;
    const char* near;
};

// The towns of assets/towns.json, for a game whose file is refused.
constexpr Town kTowns[] = {
    {"Sprout Hollow", "town_sprout.svg", "sprout", "bg_town_sky_day.svg", "bg_town_sprout.svg"},
    {"Pebbleford", "town_pebble.svg", "pebble", "bg_town_sky_day.svg", "bg_town_pebble.svg"},
    {"Lanternbay", "town_lantern.svg", "lantern", "bg_town_sky_dusk.svg", "bg_town_lantern.svg"},
    {"Copperkeep", "town_copper.svg", "copper", "bg_town_sky_dusk.svg", "bg_town_copper.svg"},
    {"Frostpine", "town_frost.svg", "frost", "bg_town_sky_night.svg", "bg_town_frost.svg"},
    {"Sunspire", "town_sun.svg", "sun", "bg_town_sky_night.svg", "bg_town_sun.svg"},
};

// Carries the file name, the problem list and the art folder through the nested checks. The list
// and the folder are references and must outlive the reader.
struct Reader {
    std::string file;
    std::vector<std::string>& problems;
    const std::filesystem::path& art;
    size_t found = 0;

    void Add(const std::string& entry, const std::string& message) {
        problems.push_back(file + ": " + entry + ": " + message);
        ++found;
    }

    // A text that is not empty.
    std::string Text(const json& parent, const char* key, const std::string& entry) {
        // The order matters: operator[] on a const json needs the key to exist, and get throws
        // when the value is not a text.
        if (!parent.contains(key) || !parent[key].is_string() || parent[key].get<std::string>().empty()) {
            Add(entry + "." + key, "must be a text that is not empty");
            return {};
        }
        return parent[key].get<std::string>();
    }

    // An image of the art folder, or the empty text (a hidden layer) when `emptyHides`.
    std::string Image(const json& value, const std::string& entry, bool emptyHides) {
        if (!value.is_string() || (!emptyHides && value.get<std::string>().empty())) {
            Add(entry, emptyHides ? "must name an image of the art folder, or be \"\" to hide the layer"
                                  : "must name an image of the art folder");
            return {};
        }
        const std::string image = value.get<std::string>();
        // An empty name stands for a hidden layer and has no file to look for; without the first
        // test it would be reported as missing. An empty art path turns the disk check off.
        if (!image.empty() && !art.empty() && !std::filesystem::is_regular_file(art / image))
            Add(entry, "the image \"" + image + "\" is not in the art folder");
        return image;
    }

    // Appends to all three vectors or, when the entry is no object, to none, so they stay equally
    // long even after a problem.
    void ReadTown(const json& town, const std::string& entry, TownData& data) {
        if (!town.is_object()) {
            Add(entry, "must be an object with a name, a picture and an onlineBg");
            return;
        }
        data.townNames.push_back(Text(town, "name", entry));
        // A missing picture is passed on as a JSON null, which Image reports just like a value of
        // the wrong type.
        data.townImages.push_back(
            Image(town.contains("picture") ? town["picture"] : json(), entry + ".picture", false));
        OnlineBg bg;
        const std::string bgEntry = entry + ".onlineBg";
        if (!town.contains("onlineBg") || !town["onlineBg"].is_object()) {
            Add(bgEntry, "must be an object with a name and its backgrounds");
        } else {
            const json& o = town["onlineBg"];
            bg.name = Text(o, "name", bgEntry);
            if (!o.contains("backgrounds") || !o["backgrounds"].is_array() || o["backgrounds"].empty() ||
                o["backgrounds"].size() > TownData::kMaxLayers) {
                Add(bgEntry + ".backgrounds", "must be a list of 1 to " +
                                                  std::to_string(TownData::kMaxLayers) +
                                                  " images, back to front");
            } else {
                for (size_t i = 0; i < o["backgrounds"].size(); ++i)
                    bg.backgrounds.push_back(Image(
                        o["backgrounds"][i], bgEntry + ".backgrounds[" + std::to_string(i) + "]", true));
            }
        }
        // Appended even when incomplete, to keep the three vectors in step; the reported problem
        // already refuses the file.
        data.onlineBgs.push_back(std::move(bg));
    }
};

}  // namespace

// Every default-constructed TownData holds the six built-in towns, which is what makes TownData{}
// the answer to a refused file.
TownData::TownData() {
    for (const Town& t : kTowns) {
        townNames.emplace_back(t.name);
        townImages.emplace_back(t.picture);
        // The far picture comes first because the layers are listed back to front.
        onlineBgs.push_back(OnlineBg{t.bg, {t.far, t.near}});
    }
}

TownData TownData::Read(const std::string& text, const std::string& file, std::vector<std::string>& problems,
                        const std::filesystem::path& art) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(file + ": file: not a JSON object");
        return TownData{};
    }
    Reader r{file, problems, art};
    // An empty list is refused too, so the result has at least one town.
    if (!root.contains("towns") || !root["towns"].is_array() || root["towns"].empty() ||
        root["towns"].size() > kMaxTowns) {
        r.Add("towns", "must be a list of 1 to " + std::to_string(kMaxTowns) +
                           " towns, in the order they are reached");
        return TownData{};
    }
    TownData data;
    // The constructor has just filled in the built-in towns; without clearing them, a file of
    // three towns would give nine.
    data.townNames.clear();
    data.townImages.clear();
    data.onlineBgs.clear();
    for (size_t i = 0; i < root["towns"].size(); ++i)
        r.ReadTown(root["towns"][i], "towns[" + std::to_string(i) + "]", data);
    return r.found == 0 ? data : TownData{};
}

TownData TownData::ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                            const std::filesystem::path& art) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file.string() + ": file: cannot be read");
        return TownData{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return Read(text.str(), file.string(), problems, art);
}

}  // namespace turfswap
