/*
 * Turns a rating into the index of the move to play. Weight maps a strength to a share of the list
 * length, and Choose finds how far down the best-first list it may go and hands that length to
 * GetGaussRandom, which adds the share to a random draw near the middle. The weight and threshold
 * reach Choose through its context, so the caller computes them first. The draws share one random
 * source, so changing their number or order changes every later result for the same seed.
 */
#include "opponent/BotStrength.h"

#include "rules/Services.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace turfswap {

namespace {
// The log line of a spread choice marks the chosen index among zeros.
constexpr std::string_view kChosenMark = "0.1";
constexpr std::string_view kOtherMark = "0";
}  // namespace

BotStrength::BotStrength(const BotTuning& tuning, PlatformRandom& random, DebugLog& log)
    : tuning_(tuning), random_(random), log_(log) {}

// A record rated below the minimum counts as having no rating of its own: its bot type picks a
// preset, and any other type leaves the current strength standing.
int32_t BotStrength::AdventureDifficulty(int32_t current, const BotLevelRecord& record) const {
    int32_t difficulty = current;
    if (record.difficulty < tuning_.minAiDifficulty) {
        if (record.botType == tuning_.babyBotType) {
            difficulty = tuning_.babyBotDifficulty;
        } else if (record.botType == tuning_.botBoiType) {
            difficulty = tuning_.botBoiDifficulty;
        }
    } else {
        difficulty = record.difficulty;
    }
    // The penalty comes last and is not clamped, so a preset of 1250 becomes 850, below the
    // weakest rating, and Weight then returns about 0.67 instead of stopping at 0.5.
    if (record.dumbBot) difficulty -= tuning_.dumbBotPenalty;
    return difficulty;
}

int32_t BotStrength::FillerStrength(int32_t ownElo) const {
    // The sum is made in 64 bits so that an extreme stored rating cannot overflow before the
    // clamp; 1800 + 150 gives 1950, which is cut to 1900.
    int64_t strength = int64_t{ownElo} + tuning_.oneDimBotModifier;
    return static_cast<int32_t>(
        std::clamp<int64_t>(strength, tuning_.minAiDifficulty, tuning_.maxAiDifficulty));
}

float BotStrength::Weight(int32_t strength) const {
    // With the defaults 1000 gives 0.5, 1450 gives 0 and 1900 gives -0.5. The two bounds must
    // differ, as their distance is the divisor.
    float fraction = static_cast<float>(strength - tuning_.minAiDifficulty) /
                     static_cast<float>(tuning_.maxAiDifficulty - tuning_.minAiDifficulty);
    return 0.5f - fraction;
}

int32_t BotStrength::Threshold(bool shortCalc, bool dumbBot) const {
    if (shortCalc) return tuning_.quickThreshold;
    return dumbBot ? tuning_.dumbBotThreshold : tuning_.adventureThreshold;
}

// With min 0, max 5 and a kept draw of 2, weight 0.5 gives 4.5, rounded to 4 (the last index),
// while -0.5 gives -0.5, which ends at 0 (the best move).
int32_t BotStrength::GetGaussRandom(int32_t min, int32_t max, float weigth) {
    const int32_t n = max - min;
    if (n <= 0) return 0;
    const int32_t mid = (min + max) / 2;

    // Keep the draw nearest the middle; 0 stands until a draw comes closer.
    float a = 0.0f;
    for (int32_t draw = 0; draw < tuning_.gaussDraws; ++draw) {
        float r = random_.RangeFloat(0.0f, static_cast<float>(n) - tuning_.gaussTopMargin);
        if (std::fabs(r - static_cast<float>(mid)) < std::fabs(a - static_cast<float>(mid))) a = r;
    }
    float sum = static_cast<float>(n) * weigth + a;
    // Halves go to the even neighbour (the default rounding mode).
    float rounded = std::nearbyint(sum);
    int32_t result = static_cast<int32_t>(std::clamp(rounded, 0.0f, static_cast<float>(n - 1)));

    std::string line;
    for (int32_t k = 0; k < n; ++k) {
        line += k == result ? kChosenMark : kOtherMark;
        line += ' ';
    }
    log_.Log(line);
    return result;
}

BotChoice BotStrength::Choose(const std::vector<BotCandidate>& list, const BotChoiceContext& context) {
    BotChoice choice;
    if (list.empty()) return choice;

    int32_t h = 0;
    int32_t s = -1;
    for (size_t k = 0; k < list.size(); ++k) {
        const BotCandidate& entry = list[k];
        // The list is sorted, so h ends on the last acceptable entry: scores 5, 3, 1, 0 with
        // threshold 1 give h = 2. It stays 0 when none is acceptable, which leaves only the best
        // entry.
        if (entry[bot_entry::kScore] >= context.threshold) h = static_cast<int32_t>(k);
        if (context.filler &&
            (entry[bot_entry::kColorBlockMade] == 1 || entry[bot_entry::kLastGreyTaken] == 1)) {
            s = static_cast<int32_t>(k);
            break;
        }
        // This test follows the filler test, so an entry one point below the threshold can still
        // set s.
        if (entry[bot_entry::kScore] == context.threshold - 1) break;
    }
    log_.Log("prechoice " + std::to_string(s >= 0 ? s : h));

    int32_t index;
    if (s < 0) {
        index = GetGaussRandom(0, h + 1, context.weight);
    } else if (context.playerTwoTiles >= context.winIntCond - tuning_.fillerCloseTiles) {
        // Taking 0.33 off the weight moves the pick towards the front by about a third of the s +
        // 1 entries.
        index = GetGaussRandom(0, s + 1, context.weight - tuning_.fillerStrongerWeight);
    } else {
        index = s;
    }
    choice.index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()) - 1);
    choice.extraWait =
        context.filler && list[choice.index][bot_entry::kCascadeSteps] > tuning_.fillerLongCascade;
    return choice;
}

float BotStrength::DecisionDelay(bool filler, bool extraWait, int32_t freeMovesOnBot) {
    if (filler) {
        float delay = random_.RangeFloat(tuning_.fillerDelayMin, tuning_.fillerDelayMax);
        float first = random_.RangeFloat(tuning_.fillerSpreadMin, tuning_.fillerSpreadMax);
        float second = random_.RangeFloat(tuning_.fillerSpreadMin, tuning_.fillerSpreadMax);
        // Taking the smaller of two draws favours short waits but still allows long ones; with the
        // defaults the total lies between 1.2 and 9.7 seconds before the extra wait.
        delay += std::min(first, second);
        if (extraWait) delay += tuning_.fillerExtraWait;
        return delay;
    }
    if (freeMovesOnBot <= 0) return random_.RangeFloat(tuning_.offlineDelayMin, tuning_.offlineDelayMax);
    return random_.RangeFloat(tuning_.freeMoveDelayMin, tuning_.freeMoveDelayMax);
}

}  // namespace turfswap
