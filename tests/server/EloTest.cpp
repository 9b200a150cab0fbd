#include "server/Elo.h"

#include <gtest/gtest.h>

using turfswap::server::Elo;

TEST(Elo, UpdatesBothRatingsWithK32) {
    struct Case {
        int winner, loser, winnerAfter, loserAfter;
    };
    const Case cases[] = {
        {1200, 1200, 1216, 1184},  // even match: half of K
        {1400, 1200, 1408, 1192},  // the favourite gains little
        {1200, 1400, 1224, 1376},  // an upset gains much
        {2000, 1000, 2000, 1000},  // a certain result moves nothing (rounded)
    };
    for (const auto& c : cases) {
        auto r = Elo::Update(c.winner, c.loser);
        EXPECT_EQ(r.winner, c.winnerAfter) << c.winner << " beats " << c.loser;
        EXPECT_EQ(r.loser, c.loserAfter) << c.winner << " beats " << c.loser;
    }
    EXPECT_NEAR(Elo::Expected(1400, 1200) + Elo::Expected(1200, 1400), 1.0, 1e-12);
}
