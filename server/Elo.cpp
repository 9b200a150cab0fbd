/*
 * Turns the rating gap into an expected score and moves both ratings by how far the result
 * differed from it.
 */
#include "server/Elo.h"

#include <cmath>

namespace turfswap::server {

namespace {
constexpr double kScale = 400.0;
}

double Elo::Expected(int rating, int opponent) {
    return 1.0 / (1.0 + std::pow(10.0, (opponent - rating) / kScale));
}

// Two players at 1000 each expect 0.5, so they end at 1016 and 984.
Elo::Result Elo::Update(int winnerRating, int loserRating) {
    double gain = kFactor * (1.0 - Expected(winnerRating, loserRating));
    double loss = kFactor * (0.0 - Expected(loserRating, winnerRating));
    return {static_cast<int>(std::lround(winnerRating + gain)),
            static_cast<int>(std::lround(loserRating + loss))};
}

}  // namespace turfswap::server
