// How strong the computer plays. A rating between the weakest and the
// strongest computer becomes a weight; the weight and a middle-seeking
// random draw pick an index in the search's candidate list, near the best
// move for a strong computer and near the last acceptable one for a weak
// one. Also the human-looking delay before the chosen move is played.
// Used by BotPlayer; every draw comes from the platform random source.
#pragma once

#include "opponent/BotLevels.h"
#include "opponent/BotTuning.h"
#include "opponent/CandidateList.h"

#include <cstdint>
#include <vector>

namespace turfswap {

class DebugLog;
class PlatformRandom;

// The facts of the match that the choice of a move reads.
struct BotChoiceContext {
    int32_t threshold = 1;       // lowest score that counts as acceptable
    float weight = 0.0f;         // 0.5 for the weakest computer, -0.5 for the strongest
    bool filler = false;         // a filler match
    int32_t playerTwoTiles = 0;  // tiles player 2 holds on the live board
    int32_t winIntCond = 0;      // tiles that win
};

// The outcome of a choice.
struct BotChoice {
    int32_t index = -1;      // entry to play, -1 for an empty list
    bool extraWait = false;  // a filler match should wait longer before playing it
};

class BotStrength {
public:
    BotStrength(const BotTuning& tuning, PlatformRandom& random, DebugLog& log);

    // The strength a level record gives, starting from the current one.
    int32_t AdventureDifficulty(int32_t current, const BotLevelRecord& record) const;
    // A filler computer's strength from the player's stored rating.
    int32_t FillerStrength(int32_t ownElo) const;
    // The choice weight of a strength: 0.5 minus the fraction of full strength.
    float Weight(int32_t strength) const;
    // The lowest acceptable score for the kind of match.
    int32_t Threshold(bool shortCalc, bool dumbBot) const;
    // An index in [0, max - min - 1] near (max - min) * weigth plus a middle-seeking draw.
    int32_t GetGaussRandom(int32_t min, int32_t max, float weigth);
    // Picks the entry of `list` (best first) to play.
    BotChoice Choose(const std::vector<BotCandidate>& list, const BotChoiceContext& context);
    // Seconds to wait before the chosen move is played.
    float DecisionDelay(bool filler, bool extraWait, int32_t freeMovesOnBot);

private:
    const BotTuning& tuning_;
    PlatformRandom& random_;
    DebugLog& log_;
};

}  // namespace turfswap
