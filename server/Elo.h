#pragma once

namespace turfswap::server {

// The rating rule of online matches: the classic Elo update with a K factor
// of 32, computed from both players' ratings before the match.
struct Elo {
    static constexpr double kFactor = 32.0;

    // The winner's and the loser's new ratings, rounded to whole points.
    struct Result {
        int winner;
        int loser;
    };
    static Result Update(int winnerRating, int loserRating);

    // Expected score of a player rated `rating` against `opponent` (0 to 1).
    static double Expected(int rating, int opponent);
};

}  // namespace turfswap::server
