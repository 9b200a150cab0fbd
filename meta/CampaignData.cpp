/*
 * Reads the campaign from JSON, checks it and answers questions about its maps and levels. Reading
 * does not stop at the first mistake: the helpers append messages to one shared list and go on
 * with a fallback, so Read can return a partly filled campaign, and Load is the entry that throws
 * when the list is not empty. Read keeps the maps in order and also flattens their levels into
 * levels_, with origins_ beside it telling where each was written. The level lookups take that
 * flat number, counted from 0 across the maps, and answer one outside the campaign with null,
 * nullopt, an empty text or 0, except MapOfLevel, which clamps.
 */
#include "meta/CampaignData.h"

#include "rules/CustomRules.h"
#include "rules/SavedPosition.h"
#include "rules/TextParse.h"
#include "rules/TileFormats.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace turfswap {

namespace {

using nlohmann::json;

// Collects the problems of one file, each with its entry.
class Problems {
public:
    Problems(const std::string& file, std::vector<std::string>& out) : file_(file), out_(out) {}
    // A message reads file, entry, problem, for example "campaign.json: maps[0].price: missing".
    void Add(const std::string& entry, const std::string& message) {
        out_.push_back(file_ + ": " + entry + ": " + message);
        ++count_;
    }
    size_t Count() const { return count_; }

private:
    std::string file_;
    std::vector<std::string>& out_;
    // Counts only what this object added, not what the shared list already held, so ReadLevel can
    // compare the count before and after one record's fields.
    size_t count_ = 0;
};

// Reports every key of an object that is not among the known ones.
void ExpectKeys(const json& object, const std::string& entry, const std::set<std::string>& known,
                Problems& problems) {
    // At the root the entry is empty and a stray key is named alone; deeper down it is joined with
    // a dot, as in maps[0].colour. Reporting it catches a misspelt optional key, which would
    // otherwise silently take its default.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key()))
            problems.Add(entry.empty() ? it.key() : entry + "." + it.key(), "unknown key");
}

// An integer member in [lo, hi]; the fallback (and a problem unless optional) when absent or bad.
int32_t IntIn(const json& object, const std::string& entry, const char* key, int32_t lo, int32_t hi,
              std::optional<int32_t> fallback, Problems& problems) {
    const std::string where = entry.empty() ? std::string(key) : entry + "." + key;
    if (!object.contains(key)) {
        if (!fallback) problems.Add(where, "missing");
        // A required key has no fallback and yields lo, so the caller gets a number inside the
        // range even after a problem.
        return fallback.value_or(lo);
    }
    const json& value = object[key];
    // A number written with a decimal point is refused even when its value is whole: 3.0 does not
    // pass for 3.
    if (!value.is_number_integer()) {
        problems.Add(where, "must be a whole number, not " + value.dump());
        return fallback.value_or(lo);
    }
    // Read as 64 bits so that the range check sees the real value: 3000000000 is reported as too
    // large instead of wrapping to a negative int32_t first.
    const int64_t n = value.get<int64_t>();
    if (n < lo || n > hi) {
        problems.Add(where, "must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " +
                                std::to_string(n));
        return fallback.value_or(lo);
    }
    return static_cast<int32_t>(n);
}

// A text member; empty (and a problem unless optional) when absent or not a text.
std::string Text(const json& object, const std::string& entry, const char* key, bool optional,
                 Problems& problems) {
    const std::string where = entry + "." + key;
    if (!object.contains(key)) {
        if (!optional) problems.Add(where, "missing");
        return {};
    }
    // `optional` excuses only an absent key; a value of the wrong type is a problem either way.
    if (!object[key].is_string()) {
        problems.Add(where, "must be a text, not " + object[key].dump());
        return {};
    }
    return object[key].get<std::string>();
}

// A list of texts, each of them non-empty.
std::vector<std::string> TextList(const json& value, const std::string& entry, Problems& problems) {
    std::vector<std::string> out;
    if (!value.is_array()) {
        problems.Add(entry, "must be a list of texts");
        return out;
    }
    // A bad entry is reported with its index and left out, so the result can be shorter than the
    // JSON list and later entries move up. Callers that check the written length look at the JSON
    // array itself.
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string where = entry + "[" + std::to_string(i) + "]";
        if (!value[i].is_string())
            problems.Add(where, "must be a text, not " + value[i].dump());
        else if (value[i].get<std::string>().empty())
            problems.Add(where, "is empty");
        else
            out.push_back(value[i].get<std::string>());
    }
    return out;
}

// What is wrong with a rule set 6 layout for a gridX x gridY board; empty when it fits.
std::string LayoutProblem(std::string_view layout, int32_t gridX, int32_t gridY) {
    // Stops at the first mistake, in an order where each check relies on the one before: the
    // number of rows against gridY, then each row's length against gridX, then its characters. A
    // board with gridX 5 and gridY 4 needs a text that splits into 4 rows of 5 cells. Row numbers
    // in the messages count from 1.
    const std::vector<std::string_view> rows = SplitText(layout, CustomRules::kLayoutRowSeparator);
    if (static_cast<int32_t>(rows.size()) != gridY)
        return "the layout has " + std::to_string(rows.size()) + " rows, the board " + std::to_string(gridY);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (static_cast<int32_t>(rows[r].size()) != gridX)
            return "row " + std::to_string(r + 1) + " of the layout has " + std::to_string(rows[r].size()) +
                   " cells, the board is " + std::to_string(gridX) + " wide";
        for (char c : rows[r])
            if (c != TileFormats::kPlayer1Char && c != TileFormats::kPlayer2Char && c != '.')
                return std::string("row ") + std::to_string(r + 1) + " of the layout holds '" + c +
                       "'; tiles are '+' (player), '-' (computer) or '.' (grey)";
    }
    // A text that passes the checks above must also come out of the TileFormats parser with the
    // same size.
    const TileLayout parsed = TileFormats::GetGridFromString(rows);
    if (parsed.width != gridX || parsed.height != gridY)
        return "the layout reads as " + std::to_string(parsed.width) + " x " + std::to_string(parsed.height);
    return {};
}

// Reads one level in two passes: each field alone, then the combinations. A level is returned in
// every case, with fallbacks in its bad fields, and ReadMap adds it regardless, so the entries of
// the levels after it keep their numbers while problems are collected.
AdventureData ReadLevel(const json& record, const std::string& entry, int32_t opponents,
                        const std::optional<std::filesystem::path>& artDir, Problems& problems) {
    AdventureData level;
    if (!record.is_object()) {
        problems.Add(entry, "must be an object");
        return level;
    }
    ExpectKeys(record, entry,
               {"name", "titleIconSprite", "difficulty", "botType", "ruleSet", "gridX", "gridY",
                "tileAdvantage", "botAdvantage", "matches", "additionalData", "dumbBot"},
               problems);
    // Taken after the key check, so an unknown key does not hold back the cross-checks below; only
    // a problem in this record's own fields does.
    const size_t before = problems.Count();
    level.name = Text(record, entry, "name", false, problems);
    // Text returns empty for an absent or mistyped name too, but has then reported it already;
    // only a name written as an empty text is left to report here.
    if (record.contains("name") && record["name"].is_string() && level.name.empty())
        problems.Add(entry + ".name", "is empty");
    level.titleIconSprite = Text(record, entry, "titleIconSprite", true, problems);
    // Without an art folder only the extension is checked, not whether the file exists.
    if (!level.titleIconSprite.empty()) {
        if (std::filesystem::path(level.titleIconSprite).extension() != ".svg")
            problems.Add(entry + ".titleIconSprite", "must name an .svg file of the art folder");
        else if (artDir && !std::filesystem::is_regular_file(*artDir / level.titleIconSprite))
            problems.Add(entry + ".titleIconSprite", "no art file \"" + level.titleIconSprite + "\"");
    }
    level.difficulty =
        IntIn(record, entry, "difficulty", 0, CampaignData::kMaxDifficulty, std::nullopt, problems);
    // The upper bound follows the opponents read before the maps: with 4 names botType may be
    // 0..3. With no names, max keeps the range at 0..0 instead of 0..-1.
    level.botType = IntIn(record, entry, "botType", 0, std::max(0, opponents - 1), std::nullopt, problems);
    level.ruleSet = IntIn(record, entry, "ruleSet", CampaignData::kMinRuleSet, CampaignData::kMaxRuleSet,
                          std::nullopt, problems);
    level.gridX =
        IntIn(record, entry, "gridX", CampaignData::kMinGrid, CampaignData::kMaxGrid, std::nullopt, problems);
    level.gridY =
        IntIn(record, entry, "gridY", CampaignData::kMinGrid, CampaignData::kMaxGrid, std::nullopt, problems);
    // An absent key means 0, which skips both start tile checks below and the lookup in
    // MissingStartLayouts. Negative values are allowed down to the same limit as positive ones.
    level.tileAdvantage = IntIn(record, entry, "tileAdvantage", -CampaignData::kMaxTileAdvantage,
                                CampaignData::kMaxTileAdvantage, 0, problems);
    level.botAdvantage = IntIn(record, entry, "botAdvantage", 0, CampaignData::kMaxBotAdvantage, 0, problems);
    level.matches = IntIn(record, entry, "matches", 1, CampaignData::kMaxMatches, std::nullopt, problems);
    if (record.contains("additionalData"))
        level.additionalData = TextList(record["additionalData"], entry + ".additionalData", problems);
    if (record.contains("dumbBot")) {
        if (record["dumbBot"].is_boolean())
            level.dumbBot = record["dumbBot"].get<bool>();
        else
            problems.Add(entry + ".dumbBot", "must be true or false, not " + record["dumbBot"].dump());
    }
    // A fallback would set off misleading follow-ups: a missing gridX is read as kMinGrid, and
    // beside a larger gridY the board would also be reported as not square.
    if (problems.Count() != before) return level;  // the cross-checks need sound fields

    // What the fields mean together.
    const bool square = level.gridX == level.gridY;
    if (!square && level.ruleSet != CustomRules::kStartLayout)
        problems.Add(entry + ".gridY", "a board of " + std::to_string(level.gridX) + " x " +
                                           std::to_string(level.gridY) +
                                           " is not square: only rule set 6 with its own layout allows that");
    // This check and the next do not exclude each other: a rule set 6 level off the kLayoutBoard
    // size with a tileAdvantage of 2 is reported by both.
    if (level.tileAdvantage != 0 && (level.gridX != CampaignData::kLayoutBoard || !square))
        problems.Add(entry + ".tileAdvantage",
                     "start tiles come from the layout library only on 7 x 7 boards");
    if (level.tileAdvantage != 0 && level.ruleSet == CustomRules::kStartLayout)
        problems.Add(entry + ".tileAdvantage", "rule set 6 takes its start tiles from its own layout");
    // TextList has refused empty texts by now, so data is empty here only when the list is absent
    // or has no entries. Texts after the first are not checked any further.
    const std::string data = level.additionalData.empty() ? std::string() : level.additionalData.front();
    if (level.ruleSet == CustomRules::kStartLayout) {
        if (data.empty())
            problems.Add(entry + ".additionalData", "rule set 6 needs a tile layout as its first text");
        else if (std::string problem = LayoutProblem(data, level.gridX, level.gridY); !problem.empty())
            problems.Add(entry + ".additionalData[0]", problem);
    } else if (level.ruleSet == CustomRules::kStartPosition) {
        if (data.empty())
            problems.Add(entry + ".additionalData", "rule set 3 needs a start position as its first text");
        else if (auto problem = SavedPosition::Check(data, level.gridX, level.gridY))
            problems.Add(entry + ".additionalData[0]", "the start position " + *problem);
    } else if (!level.additionalData.empty()) {
        // An absent list and an empty one both pass under the other rule sets; data they would not
        // read is reported rather than ignored.
        problems.Add(entry + ".additionalData", "only rule sets 3 and 6 read it");
    }
    return level;
}

// A list of art files (an empty one allowed: it hides its layer).
std::vector<std::string> ArtList(const json& value, const std::string& entry,
                                 const std::optional<std::filesystem::path>& artDir, Problems& problems) {
    std::vector<std::string> out;
    // A list that is too long is refused as a whole, not cut to the limit.
    if (!value.is_array() || value.size() > static_cast<size_t>(CampaignData::kMaxBackgrounds)) {
        problems.Add(entry, "must be a list of at most " + std::to_string(CampaignData::kMaxBackgrounds) +
                                " art files");
        return out;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string where = entry + "[" + std::to_string(i) + "]";
        if (!value[i].is_string()) {
            problems.Add(where, "must be a text, not " + value[i].dump());
            continue;
        }
        const std::string art = value[i].get<std::string>();
        if (!art.empty() && std::filesystem::path(art).extension() != ".svg")
            problems.Add(where, "must name an .svg file of the art folder");
        else if (!art.empty() && artDir && !std::filesystem::is_regular_file(*artDir / art))
            problems.Add(where, "no art file \"" + art + "\"");
        // A name with the wrong extension or no file behind it is reported but still kept, so the
        // entries after it stay in their places. Only an entry that is not a text is dropped.
        out.push_back(art);
    }
    return out;
}

// One map record with its levels; `prefix` leads every entry ("" in a map file of its own).
MapData ReadMap(const json& record, const std::string& prefix, int32_t opponents,
                const std::optional<std::filesystem::path>& artDir, Problems& problems) {
    MapData map;
    if (!record.is_object()) {
        problems.Add(prefix.empty() ? "map" : prefix, "must be an object");
        return map;
    }
    // With the prefix maps[1] a problem with the price is entered as maps[1].price; in a map file
    // of its own it is just price.
    const std::string at = prefix.empty() ? std::string() : prefix + ".";
    ExpectKeys(record, prefix,
               {"name", "price", "backgrounds", "type1", "subType1", "amount1", "type2", "subType2",
                "amount2", "unlockReward", "winReward", "levels"},
               problems);
    auto field = [&](const char* key) { return at + key; };
    if (!record.contains("name"))
        problems.Add(field("name"), "missing");
    else if (!record["name"].is_string() || record["name"].get<std::string>().empty())
        problems.Add(field("name"), "must be a text that is not empty");
    else
        map.name = record["name"].get<std::string>();
    // The integer fields, read against a record that names them without a prefix.
    const auto number = [&](const char* key, int32_t lo, int32_t hi, std::optional<int32_t> fallback) {
        return IntIn(record, prefix, key, lo, hi, fallback, problems);
    };
    // A key read with nullopt must be present. subType1 and amount2 may be left out and are then 0
    // without a problem, but a written value outside the range is reported for them too.
    map.price = number("price", 0, CampaignData::kMaxPrice, std::nullopt);
    map.type1 = number("type1", 0, 6, std::nullopt);
    map.subType1 = number("subType1", 0, CampaignData::kMaxItemIndex, 0);
    map.amount1 = number("amount1", 0, CampaignData::kMaxReward, std::nullopt);
    map.type2 = number("type2", 0, CampaignData::kMaxItemType, std::nullopt);
    map.subType2 = number("subType2", 0, CampaignData::kMaxItemIndex, std::nullopt);
    map.amount2 = number("amount2", 0, CampaignData::kMaxReward, 0);
    map.unlockReward = number("unlockReward", 0, CampaignData::kMaxReward, std::nullopt);
    map.winReward = number("winReward", 0, CampaignData::kMaxReward, std::nullopt);
    // An absent list is no problem and leaves the map without backgrounds.
    if (record.contains("backgrounds"))
        map.backgrounds = ArtList(record["backgrounds"], field("backgrounds"), artDir, problems);
    // An empty list is refused like a missing one, so in a campaign read without problems each map
    // owns at least one level.
    if (!record.contains("levels")) {
        problems.Add(field("levels"), "missing");
    } else if (!record["levels"].is_array() || record["levels"].empty()) {
        problems.Add(field("levels"), "must be a list of at least one level");
    } else {
        const json& levels = record["levels"];
        for (size_t i = 0; i < levels.size(); ++i)
            map.adventureDatas.push_back(ReadLevel(levels[i], field("levels") + "[" + std::to_string(i) + "]",
                                                   opponents, artDir, problems));
    }
    return map;
}

// The text of a file; none when it cannot be read.
std::optional<std::string> FileText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are, without translating line ends. An empty file gives
    // an empty text, not nullopt, and so fails later as a JSON error.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// `file` is the name used in the messages and, without mapDir, also tells in which folder the map
// files lie. The opponents have to be read before the maps, because their number sets the range of
// botType.
CampaignData CampaignData::Read(std::string_view text, const std::string& file, std::vector<std::string>& out,
                                const std::optional<std::filesystem::path>& artDir,
                                const std::optional<std::filesystem::path>& mapDir) {
    Problems problems(file, out);
    CampaignData campaign;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        problems.Add("json", e.what());
        return campaign;
    }
    if (!root.is_object()) {
        problems.Add("campaign", "must be an object with ruleTexts, opponents and maps");
        return campaign;
    }
    ExpectKeys(root, "", {"ruleTexts", "opponents", "maps"}, problems);
    for (const char* key : {"ruleTexts", "opponents", "maps"})
        if (!root.contains(key)) problems.Add(key, "missing");

    if (root.contains("ruleTexts")) {
        campaign.ruleTexts_ = TextList(root["ruleTexts"], "ruleTexts", problems);
        // Rule sets count from 0, hence the plus one. The length is checked on the JSON array, not
        // on the filtered list, so an empty text gives its own problem and not a second one about
        // the number of texts.
        const size_t wanted = static_cast<size_t>(kMaxRuleSet) + 1;
        if (root["ruleTexts"].is_array() && root["ruleTexts"].size() != wanted)
            problems.Add("ruleTexts", "must hold " + std::to_string(wanted) + " texts, one per rule set 0.." +
                                          std::to_string(kMaxRuleSet) + ", not " +
                                          std::to_string(root["ruleTexts"].size()));
    }
    if (root.contains("opponents")) {
        campaign.opponents_ = TextList(root["opponents"], "opponents", problems);
        if (root["opponents"].is_array() && root["opponents"].empty())
            problems.Add("opponents", "must name at least one opponent");
    }
    if (!root.contains("maps")) return campaign;
    const json& maps = root["maps"];
    if (!maps.is_array() || maps.empty()) {
        problems.Add("maps", "must be a list of at least one map");
        return campaign;
    }
    const int32_t opponents = static_cast<int32_t>(campaign.opponents_.size());
    for (size_t m = 0; m < maps.size(); ++m) {
        const std::string entry = "maps[" + std::to_string(m) + "]";
        MapData map;
        std::string origin = file + ": " + entry + ".";
        if (maps[m].is_string()) {
            // A map of its own file, beside the campaign's.
            const std::string name = maps[m].get<std::string>();
            // mapDir wins when it is given; ReadFile passes the folder of the campaign file.
            const std::filesystem::path mapFile =
                (mapDir ? *mapDir : std::filesystem::path(file).parent_path()) / name;
            const std::optional<std::string> mapText = FileText(mapFile);
            if (!mapText) {
                problems.Add(entry, "no map file \"" + name + "\"");
                // The map is left out and the loop goes on, so problems of later maps show in the
                // same run. The maps and levels after it then get lower numbers, which matters to
                // a caller that uses the result in spite of the problems.
                continue;
            }
            // A second collector over the same list: problems inside the map file carry that
            // file's name, and their entries start at its own root.
            Problems mapProblems(mapFile.string(), out);
            json record;
            try {
                record = json::parse(*mapText);
            } catch (const json::parse_error& e) {
                mapProblems.Add("json", e.what());
                continue;
            }
            map = ReadMap(record, "", opponents, artDir, mapProblems);
            origin = mapFile.string() + ": ";
        } else {
            map = ReadMap(maps[m], entry, opponents, artDir, problems);
        }
        // Copies the levels into the flat list before the map is moved away below. Maps of 5 and 3
        // levels give the numbers 0..4 and 5..7. origins_ grows in step with levels_, so for
        // number 7 it names levels[2] of the second map.
        for (size_t i = 0; i < map.adventureDatas.size(); ++i) {
            campaign.levels_.push_back(map.adventureDatas[i]);
            campaign.origins_.push_back(origin + "levels[" + std::to_string(i) + "]");
        }
        campaign.maps_.push_back(std::move(map));
    }
    return campaign;
}

CampaignData CampaignData::ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                                    const std::optional<std::filesystem::path>& artDir) {
    const std::optional<std::string> text = FileText(file);
    if (!text) {
        problems.push_back(file.string() + ": file: cannot be read");
        return {};
    }
    return Read(*text, file.string(), problems, artDir, file.parent_path());
}

// The strict way in: any problem at all throws a std::runtime_error that holds the whole list, one
// problem per line, and no campaign is returned. ReadFile leaves that decision to its caller.
CampaignData CampaignData::Load(const std::filesystem::path& file,
                                const std::optional<std::filesystem::path>& artDir) {
    std::vector<std::string> problems;
    CampaignData campaign = ReadFile(file, problems, artDir);
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
        throw std::runtime_error(all);
    }
    return campaign;
}

// Checks what Read cannot, since Read is given no layout library: whether each start advantage
// used by a level has a layout there. The problems are returned, not thrown, and name the level by
// its origins_ entry.
std::vector<std::string> CampaignData::MissingStartLayouts(const TileFormats& layouts) const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < levels_.size(); ++i) {
        const int32_t advantage = levels_[i].tileAdvantage;
        if (advantage == 0) continue;
        // Only the size of the advantage picks the slot, not its sign: 3 and -3 both need
        // patterns[0][3] to exist and to hold something.
        const size_t slot = static_cast<size_t>(std::abs(advantage));
        if (layouts.patterns.empty() || slot >= layouts.patterns[0].size() ||
            layouts.patterns[0][slot].empty())
            problems.push_back(origins_[i] +
                               ".tileAdvantage: the layout library has no start layout of advantage " +
                               std::to_string(slot));
    }
    return problems;
}

// The pointer looks into maps_ and lasts no longer than the campaign that owns it. The -1 that
// MapOfLevel gives for an empty campaign yields null here.
const MapData* CampaignData::Map(int32_t map) const {
    if (map < 0 || map >= static_cast<int32_t>(maps_.size())) return nullptr;
    return &maps_[static_cast<size_t>(map)];
}

int32_t CampaignData::MapOfLevel(int32_t adventureIndex) const {
    if (maps_.empty()) return -1;
    int32_t first = 0;
    for (size_t m = 0; m < maps_.size(); ++m) {
        // first is now the number of the level after this map's last one. With maps of 5 and 3
        // levels, level 6 is not below 5 but is below 8, so it belongs to map 1. A negative number
        // falls to map 0.
        first += static_cast<int32_t>(maps_[m].adventureDatas.size());
        if (adventureIndex < first) return static_cast<int32_t>(m);
    }
    // A number past the last level counts as the last map, so progress beyond the end still has a
    // map to show.
    return static_cast<int32_t>(maps_.size()) - 1;
}

// Adds up the levels of the maps before this one: with 5 and 3 levels, map 1 starts at 5. A
// negative map gives 0, and one past the end gives the total of all levels.
int32_t CampaignData::FirstLevelOfMap(int32_t map) const {
    int32_t first = 0;
    for (int32_t m = 0; m < map && m < static_cast<int32_t>(maps_.size()); ++m)
        first += static_cast<int32_t>(maps_[static_cast<size_t>(m)].adventureDatas.size());
    return first;
}

// The range check the per-level lookups below rely on; each of them goes through here and only
// chooses what to answer on null.
const AdventureData* CampaignData::Level(int32_t adventureIndex) const {
    if (adventureIndex < 0 || adventureIndex >= LevelCount()) return nullptr;
    return &levels_[static_cast<size_t>(adventureIndex)];
}

std::optional<LevelBoard> CampaignData::Board(int32_t adventureIndex) const {
    const AdventureData* level = Level(adventureIndex);
    if (!level) return std::nullopt;
    return LevelBoard{level->gridX, level->gridY, level->tileAdvantage, level->ruleSet};
}

int32_t CampaignData::BotAdvantage(int32_t adventureIndex) {
    const AdventureData* level = Level(adventureIndex);
    return level ? level->botAdvantage : 0;
}

std::string CampaignData::Name(int32_t adventureIndex) const {
    const AdventureData* level = Level(adventureIndex);
    return level ? level->name : std::string();
}

// 0 is also a real opponent, so the result alone does not tell an unknown level from one played
// against the first opponent; Level or LevelRecord does.
int32_t CampaignData::BotType(int32_t adventureIndex) const {
    const AdventureData* level = Level(adventureIndex);
    return level ? level->botType : 0;
}

// ReadLevel accepts no fewer than 1 match, so in a campaign that passed Load a 0 here means there
// is no such level.
int32_t CampaignData::Matches(int32_t adventureIndex) const {
    const AdventureData* level = Level(adventureIndex);
    return level ? level->matches : 0;
}

std::string CampaignData::RuleText(int32_t ruleSet) const {
    if (ruleSet < 0 || ruleSet >= static_cast<int32_t>(ruleTexts_.size())) return {};
    return ruleTexts_[static_cast<size_t>(ruleSet)];
}

std::string CampaignData::OpponentName(int32_t botType) const {
    if (botType < 0 || botType >= static_cast<int32_t>(opponents_.size())) return {};
    return opponents_[static_cast<size_t>(botType)];
}

// The text ReadLevel has checked against the board: the tile layout for kStartLayout, the start
// position for kStartPosition. Empty stands both for an unknown level and for one without data.
std::string CampaignData::FirstAdditionalData(int32_t adventureIndex) {
    const AdventureData* level = Level(adventureIndex);
    return level && !level->additionalData.empty() ? level->additionalData.front() : std::string();
}

std::optional<BotLevelRecord> CampaignData::LevelRecord(int32_t index) const {
    const AdventureData* level = Level(index);
    if (!level) return std::nullopt;
    return BotLevelRecord{level->difficulty, level->botType, level->dumbBot};
}

}  // namespace turfswap
