/*
 * Runs one set of storage checks against both backends through the Storage interface: schema
 * steps, accounts, names, records, games and rollback. The test parameter picks the backend in
 * Open(), which SetUp() calls once the PostgreSQL connection string is known and the restart test
 * calls again to reach the same data. Tests get their accounts from Make() and read the results
 * back through the store. One check outside the fixture looks at SQLite's own connection settings.
 */
#include "server/PostgresStorage.h"
#include "server/SqlMigrations.h"
#include "server/SqliteStorage.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

using namespace turfswap::server;
using turfswap::test::TempFolder;

namespace {

// Every case runs against SQLite and PostgreSQL.
class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            TURFSWAP_REQUIRE_POSTGRES(conn);
            // The macro's variable ends with this block, so the string is kept for Open(), now and
            // on a reopen.
            conn_ = conn;
        }
        store_ = Open();
    }
    // Each call leads to the same connection string or the same file, so a second store finds what
    // the first one wrote.
    std::unique_ptr<Storage> Open() {
        if (GetParam() == "postgres") return std::make_unique<PostgresStorage>(conn_);
        return std::make_unique<SqliteStorage>((dir_.path() / "s.db").string());
    }
    // The device must be new to the store: an existing account would leave `created` false and
    // fail the check.
    Account Make(const std::string& device) {
        bool created = false;
        auto a = store_->LoginDevice(device, true, 1200, 0, created);
        EXPECT_TRUE(created);
        return *a;
    }

    // Declared before store_ and so destroyed after it: the database is closed before its folder
    // goes.
    TempFolder dir_;
    std::string conn_;
    std::unique_ptr<Storage> store_;
};

TEST_P(StorageTest, MigratesOnceAndKeepsDataAcrossRestarts) {
    auto steps = SqlMigrations::Steps(GetParam() == "postgres" ? SqlMigrations::Dialect::Postgres
                                                               : SqlMigrations::Dialect::Sqlite);
    EXPECT_EQ(store_->SchemaVersion(), static_cast<int>(steps.size()));
    Account a = Make("device-hash-1");
    store_->SetTitleValue("version", "0.6");
    // Without this the assignment below would build the new store while the old one was still
    // open.
    store_.reset();
    store_ = Open();
    EXPECT_EQ(store_->SchemaVersion(), static_cast<int>(steps.size()));
    // Starts true so that the check below proves the login set it to false.
    bool created = true;
    auto again = store_->LoginDevice("device-hash-1", true, 1200, 0, created);
    ASSERT_TRUE(again);
    EXPECT_FALSE(created);
    EXPECT_EQ(again->playerId, a.playerId);
    EXPECT_EQ(store_->TitleData().at("version"), "0.6");
}

TEST_P(StorageTest, AccountsNamesAndRecords) {
    Account a = Make("dev-a"), b = Make("dev-b");
    EXPECT_NE(a.playerId, b.playerId);
    bool created = true;
    EXPECT_FALSE(store_->LoginDevice("dev-unknown", false, 1200, 0, created));
    EXPECT_EQ(store_->SetDisplayName(a.playerId, "Mia", "mia"), NameResult::Ok);
    // Names clash on the third argument, the folded form: "Mia" and "MIA" share "mia".
    EXPECT_EQ(store_->SetDisplayName(b.playerId, "MIA", "mia"), NameResult::Taken);
    EXPECT_EQ(store_->SetDisplayName(a.playerId, "Mia", "mia"), NameResult::Ok) << "keeping one's own name";
    EXPECT_EQ(store_->SetDisplayName("nobody", "Zed", "zed"), NameResult::NoAccount);
    EXPECT_TRUE(store_->SetAvatarUrl(b.playerId, "3"));
    a.elo = 1250;
    a.wins = 4;
    a.losses = 2;
    store_->UpdateRecord(a);
    // Three rows are asked for and two come back, as a row without an account is left out. The
    // loop relies on no order.
    auto got = store_->GetAccounts({a.row, b.row, 999999});
    ASSERT_EQ(got.size(), 2u);
    for (const auto& g : got) {
        if (g.row == a.row) {
            EXPECT_EQ(g.displayName, "Mia");
            EXPECT_EQ(g.elo, 1250);
            EXPECT_EQ(g.wins, 4);
            EXPECT_EQ(g.losses, 2);
        } else {
            EXPECT_EQ(g.avatarUrl, "3");
            EXPECT_EQ(g.displayName, "");
        }
    }
    int seen = 0;
    store_->ForEachRating([&](std::int64_t, int) { ++seen; });
    EXPECT_EQ(seen, 2);
}

TEST_P(StorageTest, GameIsClaimedOnceAndTransactionsRollBack) {
    store_->RecordGame({"room1", "P1", "P2", 7, 5, 0, "", ""});
    store_->RecordGame({"room1", "X", "Y", 9, 6, 0, "", ""});  // a second record of a name is ignored
    auto g = store_->GetGame("room1");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->player1, "P1");
    EXPECT_EQ(g->gridSize, 7);
    EXPECT_TRUE(store_->ClaimGame("room1", 2, "P1"));
    EXPECT_FALSE(store_->ClaimGame("room1", 1, "P2"));
    EXPECT_EQ(store_->GetGame("room1")->winner, 2);
    store_->StoreMoves("room1", "2,1,0,2,0;3,1,4");
    EXPECT_EQ(store_->GetGame("room1")->moves, "2,1,0,2,0;3,1,4");

    Account a = Make("dev-t");
    EXPECT_THROW(store_->InTransaction([&] {
        a.elo = 1;
        store_->UpdateRecord(a);
        throw std::runtime_error("abort");
    }),
                 std::runtime_error);
    // Read afresh from the store, because the local copy still holds the 1 set before the throw.
    EXPECT_EQ(store_->GetAccount(a.playerId)->elo, 1200);
}

// The backend's own connection, not only the one that migrated the file,
// commits without a sync of its own (1: NORMAL, in write-ahead-log mode).
TEST(SqliteStorageTest, EveryConnectionCommitsWithNormalSync) {
    TempFolder dir;
    SqliteStorage store((dir.path() / "s.db").string());
    EXPECT_EQ(store.Pragma("synchronous"), "1");
    EXPECT_EQ(store.Pragma("journal_mode"), "wal");
}

// The parameter is also the end of the test's name, so a new value must be fit for one: letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Stores, StorageTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
