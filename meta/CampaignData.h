// The campaign as data: its maps in order, each with its name, price,
// match backgrounds, rewards and its levels (board size, rule set, the
// computer's strength and head start, wins to complete it), the rule texts of
// the rule sets and the opponents' names. assets/levels/campaign.json holds
// the rule texts, the opponents and the list of map files (one file per map
// beside it; a map may also stand in the list itself). Reading checks every
// record and reports each problem with the file and the entry
// ("levels[3].gridX: ..."); a campaign with any problem is refused as a whole,
// so a bad file never shifts the numbering that stored progress and saved
// games are keyed by. Levels are numbered from 0 across the maps, map by map.
// The match reads it as its CampaignLevels (and the rule sets' LevelRecords),
// the computer as its BotLevels.
#pragma once

#include "match/CampaignLevels.h"
#include "opponent/BotLevels.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class TileFormats;

// One level of the campaign, as its record in the data file gives it.
struct AdventureData {
    std::string name;                         // shown in the rule header of the match and the level pop-up
    std::string titleIconSprite;              // art file of the level's icon; empty for none
    int32_t difficulty = 0;                   // the computer's rating; below 1000 botType may pick a preset
    int32_t botType = 0;                      // the opponent: its name, its marker, presets 3 and 4
    int32_t ruleSet = -1;                     // rule set number, -1 for the normal rules
    int32_t gridX = 7;                        // board width
    int32_t gridY = 7;                        // board height
    int32_t tileAdvantage = 0;                // start tile head start (7 x 7 boards only)
    int32_t botAdvantage = 0;                 // free moves of the computer before the player's first
    int32_t matches = 1;                      // wins that complete the level
    std::vector<std::string> additionalData;  // rule set 3: a start position; rule set 6: a tile layout
    bool dumbBot = false;                     // weakens the computer
};

// One map of the campaign: a run of levels with what buying and finishing it gives.
struct MapData {
    std::string name;                           // shown as the map's title and on its lock banner
    int32_t price = 0;                          // coins to buy it while it is locked
    std::vector<std::string> backgrounds;       // match backgrounds (art files); an empty one hides its layer
    int32_t type1 = 0;                          // kind of the first completion reward; 0 is coins
    int32_t subType1 = 0;                       // not read
    int32_t amount1 = 0;                        // amount of the first completion reward
    int32_t type2 = 0;                          // item category of the second completion reward (0..5)
    int32_t subType2 = 0;                       // that item's index in its catalogue
    int32_t amount2 = 0;                        // not read
    int32_t unlockReward = 0;                   // coins for the first win of each of its levels
    int32_t winReward = 0;                      // coins per recorded win that the end screen shows
    std::vector<AdventureData> adventureDatas;  // its levels in order
};

class CampaignData final : public CampaignLevels, public BotLevels {
public:
    // Ranges a record must keep.
    static constexpr int32_t kMinGrid = 5;
    static constexpr int32_t kMaxGrid = 9;
    static constexpr int32_t kMinRuleSet = -1;
    static constexpr int32_t kMaxRuleSet = 6;
    static constexpr int32_t kMaxDifficulty = 2500;
    static constexpr int32_t kMaxMatches = 99;
    static constexpr int32_t kMaxBotAdvantage = 20;
    static constexpr int32_t kMaxTileAdvantage = 19;
    // The board size whose start tiles come from the layout library.
    static constexpr int32_t kLayoutBoard = 7;
    // The text that separates the lines of a rule text.
    static constexpr char kRuleLineSeparator = ';';
    static constexpr int32_t kMaxPrice = 1000000;
    static constexpr int32_t kMaxReward = 100000;
    static constexpr int32_t kMaxItemType = 5;  // the second reward is a character, wear or an emote
    static constexpr int32_t kMaxItemIndex = 999;
    static constexpr int32_t kMaxBackgrounds = 4;

    // An empty campaign: no levels, no rule texts, no opponents.
    CampaignData() = default;

    // Reads a campaign from its text. Every problem is appended to problems as
    // "file: entry: message"; the result is only meant to be used when none was found.
    // artDir, when given, is where a level's icon and a map's backgrounds must exist;
    // mapDir is where the map files the campaign lists are (none: maps stand in the list).
    static CampaignData Read(std::string_view text, const std::string& file,
                             std::vector<std::string>& problems,
                             const std::optional<std::filesystem::path>& artDir = std::nullopt,
                             const std::optional<std::filesystem::path>& mapDir = std::nullopt);
    // Reads a campaign file the same way (a file that cannot be read is one problem).
    static CampaignData ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                                 const std::optional<std::filesystem::path>& artDir = std::nullopt);
    // Reads a campaign file; throws std::runtime_error listing every problem, one per line.
    static CampaignData Load(const std::filesystem::path& file,
                             const std::optional<std::filesystem::path>& artDir = std::nullopt);

    // The levels whose tile head start the layout library has no layout for, as
    // "file: levels[i].tileAdvantage: ..." lines (the file and entry each level was read from).
    std::vector<std::string> MissingStartLayouts(const TileFormats& layouts) const;

    const std::vector<AdventureData>& Levels() const { return levels_; }
    const std::vector<MapData>& Maps() const { return maps_; }
    // The map's record; none when there is no such map.
    const MapData* Map(int32_t map) const;
    // The map that holds a level (levels 0 and below, and levels past the end, give the first or
    // the last map); -1 when there are no maps.
    int32_t MapOfLevel(int32_t adventureIndex) const;
    // The number of the map's first level.
    int32_t FirstLevelOfMap(int32_t map) const;
    // The level's record; none when there is no such level.
    const AdventureData* Level(int32_t adventureIndex) const;
    const std::vector<std::string>& RuleTexts() const { return ruleTexts_; }
    const std::vector<std::string>& Opponents() const { return opponents_; }

    // ---- CampaignLevels ----
    int32_t LevelCount() const override { return static_cast<int32_t>(levels_.size()); }
    std::optional<LevelBoard> Board(int32_t adventureIndex) const override;
    int32_t BotAdvantage(int32_t adventureIndex) override;
    std::string Name(int32_t adventureIndex) const override;
    int32_t BotType(int32_t adventureIndex) const override;
    int32_t Matches(int32_t adventureIndex) const override;
    std::string RuleText(int32_t ruleSet) const override;
    std::string OpponentName(int32_t botType) const override;
    // ---- LevelRecords ----
    std::string FirstAdditionalData(int32_t adventureIndex) override;
    // ---- BotLevels ----
    std::optional<BotLevelRecord> LevelRecord(int32_t index) const override;

private:
    std::vector<MapData> maps_;
    std::vector<AdventureData> levels_;   // every map's levels, map by map
    std::vector<std::string> origins_;    // per level: "file: entry" it was read from
    std::vector<std::string> ruleTexts_;  // indexed by rule set 0..6
    std::vector<std::string> opponents_;  // indexed by botType
};

}  // namespace turfswap
