// One board: the blocks, the tiles under them and every rule that acts on
// them. The first Grid created is the live board (Grid::instance) that the
// players see; further Grids are the computer's scratch boards, filled with
// CopyStateFromGrid, which run exactly the same rules but never refill and
// never call outward (see BoardOutlets.h). Board size is class-wide.
//
// Storage: the block records live in one contiguous array, and each cell
// holds the index of the record standing on it, so swaps and falls move
// indices while a record (and references to it such as startType) follows
// its block. Cells are indexed x * heigth + y, the rules' scan order.
// A board is used from one thread at a time (even its const queries reuse
// working buffers).
#pragma once

#include "rules/BlockData.h"
#include "rules/BoardOutlets.h"
#include "rules/BoardTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

// The view's class-wide layout values that turn cells into world positions.
struct GridViewLayout {
    float gridStep = 1.0f;
    float gridWorldWidth = 9.0f;
    float sideOffset = 0.27f;
    float upOffset = 0.0f;
    float squeeze = 1.0f;
    bool flipped = false;  // the second online player sees the board mirrored
};

class Grid {
public:
    // Default board size before any set-up.
    static constexpr int32_t kDefaultSize = 9;
    // Shortest run that is a combo; runs this long or longer explode.
    static constexpr int32_t kComboLength = 3;
    // Run lengths that form a line bomb and a colour block.
    static constexpr int32_t kLineBombLength = 4;
    static constexpr int32_t kColorBlockLength = 5;
    // Tutorial move counter at which only moves touching row 1 are accepted.
    static constexpr int32_t kTutorialRowMove = 7;
    static constexpr int32_t kTutorialRow = 1;

    static Grid* instance;  // the live board
    static int32_t width;   // columns, shared by every board
    static int32_t heigth;  // rows, shared by every board
    static GridViewLayout viewLayout;

    int32_t turn = 1;                // player to move, 1 or 2
    bool custom1handled = false;     // rule set 1 has acted this turn
    int32_t ruleSet = -1;            // active rule set, -1 for none
    BlockData* startType = nullptr;  // the block the current move took from its start cell
    BlockData* endType = nullptr;    // the block the current move took from its end cell
    Cell startPos{0, 0};             // the current move's start cell
    Cell endPos{0, 0};               // the current move's end cell
    bool emptysExist = true;         // grey tiles existed at the last check
    bool tutorial = false;           // this is the scripted tutorial board
    int32_t adventureIndex = -1;     // adventure level being played, -1 for none
    int32_t tobeAdventure = -1;      // adventure waiting for the delayed set-up
    bool colorBlockMade = false;     // a colour block formed in the current cascade step

    // Tag of a scratch board: made with it, a board never registers as the live board.
    struct Scratch {};

    // Registers itself as the live board when none is registered yet.
    Grid();
    // A scratch board (the computer's look-ahead copies, trial boards of the tools).
    explicit Grid(Scratch);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Plugs in the live board's outward calls; null restores the do-nothing default.
    static void SetOutlets(BoardView* view, BoardMatch* match, BoardTutorial* tutorialOutlet);
    static BoardView& View();
    static BoardMatch& Match();
    static BoardTutorial& Tutorial();
    // Plugs in the set-up's steps above the rules; null restores the do-nothing default.
    static void SetSetupOutlet(BoardSetup* setup);
    static BoardSetup& Setup();
    // This board is the live board.
    bool IsLive() const { return instance == this; }

    // ---- cells ----
    // The board has arrays of the current (class-wide) size. A board whose
    // arrays predate a size change must be set up or copied before use.
    bool HasArrays() const {
        return !cellBlocks_.empty() &&
               cellBlocks_.size() == static_cast<size_t>(width) * static_cast<size_t>(heigth);
    }
    // The block on [x, y]; the cell must be on the board.
    BlockData& Block(int32_t x, int32_t y) { return records_[cellBlocks_[Index(x, y)]]; }
    const BlockData& Block(int32_t x, int32_t y) const { return records_[cellBlocks_[Index(x, y)]]; }
    // The tile value on [x, y]; the cell must be on the board.
    int32_t& Tile(int32_t x, int32_t y) { return tileTypes[Index(x, y)]; }
    int32_t Tile(int32_t x, int32_t y) const { return tileTypes[Index(x, y)]; }
    // Cell index in scan order.
    static int32_t Index(int32_t x, int32_t y) { return x * heigth + y; }
    // Tile values, indexed x * heigth + y.
    std::vector<int32_t> tileTypes;

    // ---- set-up ----
    // Starts a match on the live board (online or offline; adventure -1 for
    // none): every set-up step in order, calling out through BoardSetup. An
    // offline adventure start first waits behind the screen transition
    // (DelayGame), then GameDelayedSetup runs it. False, with the reason in the
    // log, when the set-up cannot run (a missing service or level record).
    bool GameSetup(bool online, int32_t adventure);
    // Stores the level waiting for the delayed set-up and has BoardSetup run
    // GameDelayedSetup behind the screen transition.
    void DelayGame(int32_t adv);
    // Sets up the waiting level, then hides the level pop-up.
    void GameDelayedSetup();
    // The generator seed ranges of matches outside a room (min included, end excluded).
    static constexpr int32_t kOfflineSeedMin = 12345;
    static constexpr int32_t kOfflineSeedEnd = 56789;
    static constexpr int32_t kFillerSeedMin = 64513;
    static constexpr int32_t kFillerSeedEnd = 123424;
    // The seed of a room: the sum of the UTF-16 code units of its name (given as UTF-8).
    static int64_t RoomSeed(std::string_view roomName);
    // Sets up a fresh offline board as a match start does: size x size (the
    // tutorial board 5 x 3) with the view's side offset for that width, turn 1,
    // seed, random fill, quiet set-up cascade and the start tiles for the
    // advantage, all under the rule set rules (-1 for none). For the tools and
    // tests: without the shared generator or a platform random source it logs
    // the reason and throws std::runtime_error.
    void SetUpBoard(int32_t size, int64_t seed, int32_t tileAdvantage, int32_t rules = -1);
    // A new block array of width x height, filled at random.
    void CreateBlocks();
    // A new tile array of width x height, all grey.
    void CreateTileGrid();
    // The start tiles for the tile advantage.
    void InitTiles(int32_t tileAdvantage);
    // Makes this board a copy of target (not the move fields).
    void CopyStateFromGrid(const Grid& target);
    // Writes every block's position from the cell it stands on.
    void UpdateBlockDataPositions();
    // 0 <= x < width and 0 <= y < height.
    static bool IsCoordinatesInBounds(int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < heigth;
    }

    // ---- counts ----
    // Cells without a block.
    int32_t EmptyCount() const;
    // Grey tiles.
    int32_t DarkCount() const;
    // At least one grey tile exists.
    bool HasEmptys() const;
    // [player 1 tiles, player 2 tiles, grey tiles], fresh tiles counted with their player.
    TileCount GetRealTileCount() const;
    // Each player's share of all counted tiles.
    std::array<float, 2> GetRealDominance() const;
    // One debug-log line per column: colours, two spaces, tiles.
    void PrintStatus() const;

    // ---- view helpers ----
    // World position of a cell, lifted by fallAmount cells.
    static WorldPoint GetGridWorldPosition(float x, float y, float fallAmount);
    // The cell under a world position, clamped to 0..width and 0..height.
    static Cell GetGridCoordinates(WorldPoint worldPos, bool ignoreFlip);
    // World position of the block with that id, or the origin.
    WorldPoint GetBlockPositionInWorld(int32_t id) const;

    // ---- combos and legality ----
    // Both cells on the board and sharing a row or a column.
    static bool IsMoveLegal(int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    // Exchanges the blocks of [x1, y1] and [x2, y2].
    void SwapBlocks(const Move& positions);
    // len cells from [x, y] share its colour and every special among them is the mover's.
    bool CheckIfComboAuthoritazed(int32_t x, int32_t y, int32_t len, bool horizontal) const;
    // Length of the authorised run from [x, y] going "right" or "down" (upwards).
    int32_t IsACombo(int32_t x, int32_t y, std::string_view dir) const;
    // The colour an authorised run through the block can have, or -1 where none
    // can pass (an empty cell, or a special of the player not on turn).
    static int32_t RunKey(const BlockData& block, int32_t turn) {
        const bool blocked =
            block.colorType == kEmptyColor || (block.specialType > 0 && block.blockOwner != turn);
        return blocked ? -1 : block.colorType;
    }
    // At least one authorised run of three exists.
    bool CheckIfCombosExist() const;
    // The combos of the board, in scan order.
    std::vector<Combo> GetExplodingCombos() const;
    // combos holds a combo of the same direction and colour sharing a cell with combo.
    static bool CheckIfComboExists(const Combo& combo, const std::vector<Combo>& combos);
    // The combos share a cell (hardTouch) or a cell or an orthogonal neighbour.
    static bool DoesCombosTouch(const Combo& combo1, const Combo& combo2, bool hardTouch);
    // The move's start cell if the combo holds it, else its end cell, else none.
    std::optional<Cell> GetMoveOverlapFromCombo(const Combo& combo) const;
    static Combo CopyCombo(const Combo& target) { return target; }
    static bool DoesComboMatch(const Combo& combo1, const Combo& combo2) { return combo1 == combo2; }
    // Tries the move; an accepted move stays swapped (except on the tutorial board).
    // SwapAcceptance gives the same answer for a scratch copy without trying it.
    bool DoesMoveProduceCombos(int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    // The neighbour swaps the rules accept on this board, in scan order (x outer, y inner;
    // the swap to the right before the one upwards); the board itself is not changed.
    std::vector<Move> AcceptedSwaps() const;
    // The rules accept at least one swap for the player on turn (the scan stops at the first).
    bool HasAcceptedSwap() const;
    // Swaps the move's cells and records the move fields: what an accepted trial leaves.
    void SwapForMove(const Move& move);
    // Marks the runs that have become valid for the player now on turn.
    void RigSpecials();

    // ---- explosions, specials and colouring ----
    // One explosion step; true when anything was queued to explode.
    bool ExplodeCombos(bool addToSkills, bool coloring) { return ExplodeStep(addToSkills, coloring, false); }
    // Explodes every target cell once and returns the cells hit by the specials it fired.
    ExplodeLists ExplodeBlocks(const ExplodeLists& targets, bool coloring, bool causeBySpecial);
    // Removes [x, y] from the lists (a special forms there) and colours its tile.
    ExplodeLists& RemoveFromExplodables(ExplodeLists& explodables, int32_t x, int32_t y);
    void MakeColorBlock(int32_t x, int32_t y);
    void MakeSquareBombBlock(int32_t x, int32_t y);
    void MakeLineBombBlock(int32_t x, int32_t y);
    // Every cell of the combo but the target points its formedSpecial at the target's block.
    void MarkFormSpecialsToCombo(const Combo& combo, int32_t targetX, int32_t targetY);
    std::vector<Cell> GetLineExplosionTargets(int32_t x, int32_t y, bool horizontal) const;
    std::vector<Cell> GetSquareExplosionTargets(int32_t x, int32_t y) const;
    std::vector<Cell> GetColorExplosionTargets(int32_t targetColor) const;
    // An orthogonal neighbour (and diagonal with allowSideways) is locked for the mover.
    bool AreaColorCheck(int32_t x, int32_t y, bool allowSideways) const;
    // Locks in the tiles coloured this step (3 -> 1, 4 -> 2).
    void LockInNewAreas();
    void ColorTile(int32_t x, int32_t y, int32_t target) { Tile(x, y) = target; }
    // Stand-alone explosions followed by a cascade (not on the move path).
    void LineExplosion(int32_t x, int32_t y, int32_t dir, bool coloring);
    void SquareExplosion(int32_t x, int32_t y, bool coloring);
    void ProcessColorExplosion(int32_t targetColor, bool coloring);

    // ---- move and cascade ----
    // Makes a move on the live board; true when it was made.
    bool MakeMove(int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    // The cascade: explosion steps until the board is quiet.
    CascadeResult ProcessBoardEvents(bool addToCombos, bool coloring, bool record) {
        return Cascade(addToCombos, coloring, record, false);
    }
    // Empty cells rise to the top of their column.
    void MakeBlocksFall();
    // Refills the empty cells (live board only).
    void TransformNewBlocks();
    // Clears every block's per-step view flags.
    void ResetVisualHelpers();
    // Records the board for the view (live board only).
    void SaveCurrentSituation(int32_t skipper);

private:
    void CreateArrays();
    // What a set-up needs and is not plugged in, if anything.
    static std::optional<std::string> MissingService();
    // The per-match fields of a new board, under the rule set.
    void ResetMatchFields(int32_t rules);
    // The board size (the tutorial's always 5 x 3) and where the view places it.
    void SetSize(int32_t columns, int32_t rows);
    // The random fill, the quiet set-up cascade and the start tiles.
    void BuildBoard(int32_t tileAdvantage);
    // Appends a special's targets straight into an explode list.
    void AppendLineTargets(int32_t x, int32_t y, bool horizontal, std::vector<Cell>& out) const;
    void AppendSquareTargets(int32_t x, int32_t y, std::vector<Cell>& out) const;
    void AppendColorTargets(int32_t color, std::vector<Cell>& out) const;
    // The combos in scan order; runsRead: the run starts still hold this board's runs.
    void CollectCombos(std::vector<Combo>& out, bool runsRead = false) const;
    // Fills the run keys of column x: each cell's colour, or -1 where no authorised run passes.
    void FillRunKeys(int32_t x) const;
    // Marks the run starts again next to the columns in columnsChanged_; true when a run of three stands.
    bool MarkRunStarts() const;
    // Reads every run key and run start afresh; true when a run of three stands.
    bool ReadRuns() const;
    // After a cascade step's fall: reads again only the columns the step changed.
    bool ReadRunsAfterFall();
    // How the rules take the swap the move fields record, made on this board:
    // refused, accepted as two of the mover's specials, or accepted for the
    // runs it leaves (which are then read, ready for the cascade).
    enum class SwapVerdict { kRefused, kDoubleSpecial, kRuns };
    SwapVerdict JudgeSwap() const;
    // ProcessBoardEvents; runsRead: a combo check found combos and nothing has changed since.
    CascadeResult Cascade(bool addToCombos, bool coloring, bool record, bool runsRead);
    // ExplodeCombos; runsRead: the board has not changed since its last combo check.
    bool ExplodeStep(bool addToSkills, bool coloring, bool runsRead);
    // Moves each column's blocks down over its empty cells; everyPosition: rewrite the
    // position of every block, not only of those in columns that had empty cells.
    void Fall(bool everyPosition);
    // Refills the empty cells of column x from row fromY up; emptyInColumn is their count.
    void RefillColumn(int32_t x, int32_t fromY, int32_t emptyInColumn, bool greyExists, int32_t highest);
    void ExplodeBlocksInto(ExplodeLists& targets, bool coloring, bool causeBySpecial, ExplodeLists& chain);
    void ColorExplodedTile(int32_t x, int32_t y);
    void FormSpecials(ExplodeLists& lists);
    void StandAloneExplosion(const std::vector<Cell>& cells, bool coloring);
    bool AnyRigged() const;
    void ClearExplodeLists(ExplodeLists& lists);

    std::vector<BlockData> records_;   // block records, one per cell
    std::vector<int32_t> cellBlocks_;  // record index standing on each cell
    // Reused working buffers, so the cascade does not allocate per step.
    std::vector<Combo> comboBuffer_;
    std::vector<Combo> clusterRemaining_;
    std::vector<Combo> cluster_;
    ExplodeLists lists_;
    ExplodeLists chainA_;
    ExplodeLists chainB_;
    // What the combo checks read, kept from one cascade step to the next:
    // each cell's run key, where runs start (kStartsAcross, kStartsUp) and
    // which columns changed since they were last read.
    static constexpr uint8_t kStartsAcross = 1;
    static constexpr uint8_t kStartsUp = 2;
    mutable std::vector<int32_t> runKeys_;
    mutable std::vector<uint8_t> runStarts_;
    mutable std::vector<uint8_t> columnsChanged_;
    // While blocks fall: the empty records set aside, and how many each column has.
    std::vector<int32_t> fallEmpties_;
    std::vector<int32_t> fallColumnEmpties_;
    std::vector<int32_t> fallLowestEmpty_;  // each column's lowest empty cell before the fall
    // Columns where a block exploded since the last fall.
    std::vector<uint8_t> columnsEmptied_;
};

}  // namespace turfswap
