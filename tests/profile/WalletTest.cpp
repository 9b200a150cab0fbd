/*
 * Runs a wallet on a SQLite store and checks both the saved balances and what the player sees.
 * Adding or spending changes the stored number at once, while the red flash and the bump in scale
 * fade only as Update is given time. The tests therefore act first and then play frames by hand,
 * without a real clock.
 */
#include "profile/Wallet.h"

#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace turfswap {
namespace {

using test::RecordingLog;
using test::TempFolder;

constexpr float kFrame = 1.0f / 60.0f;

class WalletTest : public ::testing::Test {
protected:
    TempFolder folder_;
    RecordingLog log_;
    std::unique_ptr<SqliteStore> store_ = SqliteStore::Open(folder_.path() / "profile.db", log_);
    // Declared last because it is built from the open store and must be destroyed before it.
    Wallet wallet_{*store_};
};

TEST_F(WalletTest, SpendingBelowZeroIsStoredAndFlashesRedUntilFaded) {
    store_->SetInt(Prefs::coins, 50);
    wallet_.AddCoins(-100);
    EXPECT_EQ(store_->GetInt(Prefs::coins), -50);
    EXPECT_EQ(wallet_.coinText.color, kRed);
    EXPECT_EQ(wallet_.ticketText.color, kWhite);

    float previous = wallet_.coinText.color.g;
    for (int frame = 0; frame < 60; ++frame) {
        wallet_.Update(kFrame);
        // Each frame has to make progress, and green and blue rise together so that red fades
        // straight to white.
        EXPECT_GT(wallet_.coinText.color.g, previous);
        EXPECT_EQ(wallet_.coinText.color.g, wallet_.coinText.color.b);
        previous = wallet_.coinText.color.g;
    }
    EXPECT_LT(previous, 1.0f);  // still fading after a second
    // With the 60 frames above this makes four seconds in total.
    for (int frame = 0; frame < 180; ++frame) wallet_.Update(kFrame);
    EXPECT_NEAR(wallet_.coinText.color.g, 1.0f, 1e-3f);
    EXPECT_EQ(wallet_.coinText.color.r, 1.0f);
}

// A zero amount is neither a gain nor a loss, so there is no flash and no bump.
TEST_F(WalletTest, AddingNothingChangesNothingVisible) {
    store_->SetInt(Prefs::coins, 50);
    wallet_.AddCoins(0);
    wallet_.AddTickets(0);
    EXPECT_EQ(store_->GetInt(Prefs::coins), 50);
    EXPECT_EQ(wallet_.coinText.color, kWhite);
    EXPECT_EQ(wallet_.ticketText.color, kWhite);
    EXPECT_EQ(wallet_.coinParent.scale, 1.0f);
}

TEST_F(WalletTest, TicketsAreTheirOwnBalance) {
    store_->SetInt(Prefs::coins, 50);
    wallet_.AddTickets(3);
    EXPECT_EQ(wallet_.ticketText.color, kWhite);
    wallet_.AddTickets(-1);
    EXPECT_EQ(store_->GetInt(Prefs::tickets), 2);
    EXPECT_EQ(store_->GetInt(Prefs::coins), 50);
    EXPECT_EQ(wallet_.ticketText.color, kRed);
    EXPECT_EQ(wallet_.coinText.color, kWhite);
}

TEST_F(WalletTest, BumpsEaseBackToRestWithoutOvershooting) {
    wallet_.Bump();
    EXPECT_EQ(wallet_.coinParent.scale, 1.4f);
    EXPECT_EQ(wallet_.ticketParent.scale, 1.0f);
    for (int frame = 0; frame < 120; ++frame) {
        wallet_.Update(kFrame);
        EXPECT_GE(wallet_.coinParent.scale, 1.0f);
    }
    EXPECT_NEAR(wallet_.coinParent.scale, 1.0f, 1e-3f);

    wallet_.BumpTickets();
    wallet_.AddCoins(-1);
    // A step scaled by time alone could pass the target on a long frame, so it has to stop there.
    // Sixty short frames leave the flash unfinished, but a single step of a second ends exactly on
    // white.
    wallet_.Update(1.0f);  // one long stall lands on rest instead of swinging past it
    EXPECT_EQ(wallet_.ticketParent.scale, 1.0f);
    EXPECT_EQ(wallet_.coinText.color, kWhite);
}

TEST_F(WalletTest, BalancesHoldAtTheEndsOfTheStoredRange) {
    store_->SetInt(Prefs::coins, std::numeric_limits<int32_t>::max() - 5);
    // The plain sum would be 95 above the largest int32_t, so the balance stops at the limit
    // instead of wrapping to a negative number.
    wallet_.AddCoins(100);
    EXPECT_EQ(store_->GetInt(Prefs::coins), std::numeric_limits<int32_t>::max());
    store_->SetInt(Prefs::tickets, std::numeric_limits<int32_t>::min() + 5);
    wallet_.AddTickets(-100);
    EXPECT_EQ(store_->GetInt(Prefs::tickets), std::numeric_limits<int32_t>::min());
}

TEST_F(WalletTest, FirstWalletCreatedIsTheRegisteredOne) {
    EXPECT_EQ(Wallet::instance, &wallet_);
    {
        // The second wallet must neither take over the registration when it is built nor clear it
        // when the block ends.
        Wallet second(*store_);
        EXPECT_EQ(Wallet::instance, &wallet_);
    }
    EXPECT_EQ(Wallet::instance, &wallet_);
}

}  // namespace
}  // namespace turfswap
