// The match set-up: GameSetup with its delayed adventure start, and the
// board steps it shares with SetUpBoard (the tools' fresh board): the
// per-match fields, the board size and where the view places it, the random
// fill, the quiet set-up cascade and the start tiles.
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace turfswap {

namespace {
BoardSetup gNoSetup;
BoardSetup* gSetup = &gNoSetup;

// The tutorial board's fixed size and where the view places it.
constexpr int32_t kTutorialWidth = 5;
constexpr int32_t kTutorialHeight = 3;
constexpr float kTutorialSideOffset = 0.53f;
// Where the view places a board of the given width (the narrower boards sit further in).
constexpr float kDefaultSideOffset = 0.27f;
constexpr std::array<std::pair<int32_t, float>, 3> kSideOffsetByWidth{{{8, 0.31f}, {7, 0.36f}, {6, 0.43f}}};
float SideOffsetForWidth(int32_t boardWidth) {
    for (const auto& [boardColumns, offset] : kSideOffsetByWidth)
        if (boardColumns == boardWidth) return offset;
    return kDefaultSideOffset;
}

// How long an offline adventure start waits behind the screen transition.
constexpr float kAdventureStartDelay = 0.2f;
// The computer's search: quick and one move deep, except in the campaign's levels.
constexpr int32_t kQuickDepth = 1;
constexpr int32_t kLevelDepth = 2;
// The campaign's first levels, whose players get move hints from the start.
constexpr int32_t kLastHintedLevel = 9;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The next code point of UTF-8 text from `at`, which moves past it; a broken
// sequence reads as the replacement character, one byte at a time.
char32_t NextCodePoint(std::string_view text, size_t& at) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int32_t more = 0;
    char32_t point = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        point = lead & 0x07;
    } else {
        return kReplacement;
    }
    size_t i = at;
    for (int32_t k = 0; k < more; ++k, ++i) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (point < kSmallest[static_cast<size_t>(more)] || point > 0x10FFFF || surrogate) return kReplacement;
    at = i;
    return point;
}
}  // namespace

void Grid::SetSetupOutlet(BoardSetup* setup) {
    gSetup = setup ? setup : &gNoSetup;
}

BoardSetup& Grid::Setup() {
    return *gSetup;
}

int64_t Grid::RoomSeed(std::string_view roomName) {
    int64_t sum = 0;
    for (size_t at = 0; at < roomName.size();) {
        const char32_t point = NextCodePoint(roomName, at);
        if (point < 0x10000) {
            sum += point;
        } else {
            // Written in UTF-16 as a surrogate pair.
            const char32_t above = point - 0x10000;
            sum += 0xD800 + (above >> 10);
            sum += 0xDC00 + (above & 0x3FF);
        }
    }
    return sum;
}

std::optional<std::string> Grid::MissingService() {
    if (!RandomGenerator::instance)
        return std::string("no shared board generator is registered (RandomGenerator::instance)");
    if (!RulesServices::HasRandom())
        return std::string("no platform random source is plugged in (RulesServices)");
    return std::nullopt;
}

void Grid::ResetMatchFields(int32_t rules) {
    custom1handled = false;
    startType = endType = nullptr;
    ruleSet = rules;
    turn = 1;
    emptysExist = true;
}

void Grid::SetSize(int32_t columns, int32_t rows) {
    if (tutorial) {
        width = kTutorialWidth;
        heigth = kTutorialHeight;
        viewLayout.sideOffset = kTutorialSideOffset;
    } else {
        width = columns;
        heigth = rows;
        viewLayout.sideOffset = SideOffsetForWidth(width);
    }
}

void Grid::BuildBoard(int32_t tileAdvantage) {
    CreateBlocks();
    CreateTileGrid();
    ProcessBoardEvents(false, false, false);
    InitTiles(tileAdvantage);
}

void Grid::SetUpBoard(int32_t size, int64_t seed, int32_t tileAdvantage, int32_t rules) {
    if (const auto missing = MissingService()) {
        const std::string reason = "Board set-up refused: " + *missing;
        RulesServices::Log().LogError(reason);
        throw std::runtime_error(reason);
    }
    ResetMatchFields(rules);
    SetSize(size, size);
    RandomGenerator::instance->SetSeed(seed);
    BuildBoard(tileAdvantage);
}

bool Grid::GameSetup(bool online, int32_t adventure) {
    BoardSetup& setup = Setup();
    BoardMatch& match = Match();
    DebugLog& log = RulesServices::Log();
    // Nothing has changed yet when the set-up cannot run.
    auto refuse = [&](const std::string& reason) {
        log.LogError("Match set-up refused: " + reason);
        tobeAdventure = -1;
        return false;
    };
    if (!IsLive()) return refuse("only the live board starts a match");
    if (const auto missing = MissingService()) return refuse(*missing);
    std::optional<LevelBoard> level;
    if (adventure >= 0) {
        level = setup.Level(adventure);
        if (!level) return refuse("adventure level " + std::to_string(adventure) + " has no record");
        if (level->gridX < 1 || level->gridY < 1) {
            return refuse("adventure level " + std::to_string(adventure) + " has a board of " +
                          std::to_string(level->gridX) + " x " + std::to_string(level->gridY));
        }
    }
    // The tutorial board has its own size; other matches outside the campaign take matchmaking's.
    const int32_t wantedSize = level || tutorial ? 0 : match.WantedGridSize();
    if (!level && !tutorial && wantedSize < 1)
        return refuse("matchmaking asks for a board of size " + std::to_string(wantedSize));

    // An offline level starts behind the screen transition.
    if (adventure >= 0 && tobeAdventure < 0 && !online) {
        DelayGame(adventure);
        return true;
    }
    tobeAdventure = -1;
    log.Log(std::string(TrueFalse(online)) + " " + TrueFalse(match.IsOnline()));
    if (!online && match.IsOnline()) setup.ResetGame();

    adventureIndex = adventure;
    ResetMatchFields(-1);
    if (level) {
        SetSize(level->gridX, level->gridY);
    } else {
        SetSize(wantedSize, wantedSize);
    }
    const int32_t tileAdvantage = level ? level->tileAdvantage : 0;
    setup.PreGameSetup(online);
    setup.SetBotSearch(true, kQuickDepth);

    PlatformRandom& random = RulesServices::Random();
    RandomGenerator& generator = *RandomGenerator::instance;
    if (online) {
        // Both peers of a room take the seed from its shared name, and the
        // platform source too, so that their layout picks agree. A filler
        // match draws its seed and then seeds the platform source the same
        // way, so that the backend can replay it from the seed alone.
        const auto room = setup.RoomName();
        const int64_t seed = room ? RoomSeed(*room) : random.Range(kFillerSeedMin, kFillerSeedEnd);
        random.InitState(static_cast<int32_t>(seed));
        log.Log("seed " + std::to_string(seed));
        generator.SetSeed(seed);
        setup.ClearRuleText();
    } else {
        generator.SetSeed(random.Range(kOfflineSeedMin, kOfflineSeedEnd));
        if (tutorial) {
            setup.HideRuleText();
        } else if (level) {
            ruleSet = level->ruleSet;
            setup.SetUpLevel(adventureIndex);
            setup.SetBotSearch(false, kLevelDepth);
        }
    }

    BuildBoard(tileAdvantage);
    setup.LoadUpGameVisuals();
    if (setup.ResumeOrStartFresh(*this, online)) {
        emptysExist = HasEmptys();
        if (!emptysExist) setup.ActivateLateGame();
    }
    setup.SetUpVisualEvent();
    if (online && !setup.IsMaster()) setup.FlipVisuals();

    setup.ResetBot();
    setup.StartTheGame();
    setup.LinkVisualsToCurrentState(false);
    setup.GameStarted();
    setup.SetSpawnAnims();
    if (!HasEmptys()) setup.ActivateLateGame();
    if (tutorial) setup.TutorialGameSet();

    // The first action: hints for the player of the first levels, or the computer's head start.
    const int32_t freeMoves = match.FreeMovesOnBot();
    const bool hinted = adventureIndex >= 0 && adventureIndex <= kLastHintedLevel;
    if ((online || freeMoves <= 0) && turn == match.OwnPlayerType() && hinted) {
        log.Log("Getting helpers...");
        setup.GetHelpersAfter(setup.WaitTillHelp());
    } else if (!online && freeMoves > 0) {
        setup.StartBotMove();
    }
    return true;
}

void Grid::DelayGame(int32_t adv) {
    tobeAdventure = adv;
    Setup().DelayGame(kAdventureStartDelay);
}

void Grid::GameDelayedSetup() {
    // A delayed call is not cancelled when the match changes: it checks what is waiting.
    if (tobeAdventure < 0) {
        RulesServices::Log().LogError("Delayed level start with no level waiting; nothing started");
        return;
    }
    GameSetup(false, tobeAdventure);
    Setup().HideLevelPopup();
}

void Grid::CreateBlocks() {
    CreateArrays();
    const int32_t colors = CustomRules::GetStartColorCount(*this);
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < heigth; ++y) {
            BlockData& block = Block(x, y);
            do {
                block.Randomize(kColorCount, 0);
            } while (block.colorType > colors);
            if (tutorial) block.colorType = Tutorial().BlockColor(x, y);
            block.id = y + heigth * x;
            block.positionX = x;
            block.positionY = y;
        }
    }
}

void Grid::CreateTileGrid() {
    tileTypes.assign(static_cast<size_t>(width) * static_cast<size_t>(heigth), kTileGrey);
}

void Grid::InitTiles(int32_t tileAdvantage) {
    if (tutorial) {
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < heigth; ++y) Tile(x, y) = Tutorial().TileColor(x, y);
        return;
    }
    // A level may bring its own start layout.
    if (CustomRules::LevelStartTiles(*this)) return;
    std::fill(tileTypes.begin(), tileTypes.end(), kTileGrey);
    if (width != heigth) RulesServices::Log().LogError("Width and height not the same");
    if (!TileFormats::instance) return;
    TileLayout layout = TileFormats::instance->GetGrid(tileAdvantage, width, RulesServices::Random());
    if (Match().SwapStarterInFiller()) layout = TileFormats::HorizontalFlip(layout);
    // Copy what fits: layouts are square and only match square boards.
    for (int32_t x = 0; x < std::min(width, layout.width); ++x)
        for (int32_t y = 0; y < std::min(heigth, layout.height); ++y) Tile(x, y) = layout.At(x, y);
}

}  // namespace turfswap
