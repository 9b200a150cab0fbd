// The campaign's levels as data: one record per level (board size, rule set,
// the computer's strength and head start, wins to complete it), the rule
// texts of the rule sets and the opponents' names, read from
// assets/levels/campaign.json. Reading checks every record and reports each
// problem with the file and the entry ("levels[3].gridX: ..."); a campaign
// with any problem is refused as a whole, so a bad file never shifts the
// numbering that stored progress and saved games are keyed by. The match
// reads it as its CampaignLevels (and the rule sets' LevelRecords), the
// computer as its BotLevels.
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

    // An empty campaign: no levels, no rule texts, no opponents.
    CampaignData() = default;

    // Reads a campaign from its text. Every problem is appended to problems as
    // "file: entry: message"; the result is only meant to be used when none was found.
    // artDir, when given, is where a level's icon must exist.
    static CampaignData Read(std::string_view text, const std::string& file,
                             std::vector<std::string>& problems,
                             const std::optional<std::filesystem::path>& artDir = std::nullopt);
    // Reads a campaign file the same way (a file that cannot be read is one problem).
    static CampaignData ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                                 const std::optional<std::filesystem::path>& artDir = std::nullopt);
    // Reads a campaign file; throws std::runtime_error listing every problem, one per line.
    static CampaignData Load(const std::filesystem::path& file,
                             const std::optional<std::filesystem::path>& artDir = std::nullopt);

    // The levels whose tile head start the layout library has no layout for, as
    // "file: levels[i].tileAdvantage: ..." lines.
    std::vector<std::string> MissingStartLayouts(const TileFormats& layouts, const std::string& file) const;

    const std::vector<AdventureData>& Levels() const { return levels_; }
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
    std::vector<AdventureData> levels_;
    std::vector<std::string> ruleTexts_;  // indexed by rule set 0..6
    std::vector<std::string> opponents_;  // indexed by botType
};

}  // namespace turfswap
