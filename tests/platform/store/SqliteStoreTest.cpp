/*
 * Exercises the SQLite store against real files in temporary folders, mostly by writing, closing
 * and opening again. Three outcomes of Open are covered: a healthy file is used, a damaged or
 * foreign one is moved aside for a fresh store, and a locked or unreachable one gives a store that
 * lasts for the session only. The recording log shows which path was taken. Scopes and reset calls
 * matter throughout, because the store has to be closed before its file is read or opened again.
 */
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreFileRescue.h"

#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace turfswap {
namespace {

using test::RecordingLog;
using test::TempFolder;

// Holds a two-byte UTF-8 letter, both kinds of quote and a piece of SQL. It serves as a value and
// as a key, so neither may be pasted into a statement unescaped.
const std::string kAwkwardText = "Zo\xc3\xab \"the\" '); DROP TABLE entries;--";
// The length is given because the constructor without it would stop at the NUL and leave just "a".
const std::string kWithNul("a\0b", 3);

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the function returns. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

// The files beside the store whose name says they were moved aside.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting puts a database before its own -wal file, because
    // the shorter name is a prefix of the longer, and callers index the result on that basis.
    std::sort(found.begin(), found.end());
    return found;
}

void WriteSample(KeyValueStore& store) {
    store.SetInt("coins", 6750);
    store.SetInt("lowest", std::numeric_limits<int32_t>::min());
    store.SetInt("highest", std::numeric_limits<int32_t>::max());
    store.SetString("nickname", kAwkwardText);
    store.SetString("nul", kWithNul);
    store.SetString("empty", "");
    store.SetString(kAwkwardText, "key with quotes");
    store.SetInt("replaced", 1);
    store.SetString("replaced", "now a text");
    store.SetString("savedgames3", "a saved game");
    store.SetInt("savedgames3", 0);  // an integer over a text, as a full reset of saved games writes
    store.SetInt("gone", 5);
    store.DeleteKey("gone");
    // Deleting an absent key has to count as a success: the reopening test expects no failed
    // writes after this sample.
    store.DeleteKey("never there");
}

// What the sample reads back; a missing integer is 0, a missing text empty, and each kind reads as
// missing through the getter of the other kind.
void ExpectSample(KeyValueStore& store) {
    struct Case {
        std::string key;
        bool has;
        int32_t number;
        std::string text;
    };
    // A key holds one value of one kind, the last one set. "replaced" was 1 and then a text, so it
    // reads as 0 and "now a text"; "savedgames3" went the other way and its text reads as empty.
    const Case cases[] = {
        {"coins", true, 6750, ""},
        {"lowest", true, std::numeric_limits<int32_t>::min(), ""},
        {"highest", true, std::numeric_limits<int32_t>::max(), ""},
        {"nickname", true, 0, kAwkwardText},
        {"nul", true, 0, kWithNul},
        {"empty", true, 0, ""},
        {kAwkwardText, true, 0, "key with quotes"},
        {"replaced", true, 0, "now a text"},
        {"savedgames3", true, 0, ""},
        {"gone", false, 0, ""},
        {"never there", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key), c.number);
        EXPECT_EQ(store.GetString(c.key), c.text);
    }
}

TEST(SqliteStore, ValuesReadBackBeforeAndAfterReopening) {
    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "syncing every write" : "default durability");
        TempFolder folder;
        RecordingLog log;
        // None of the three parent folders exists, so Open has to create them before SQLite can
        // create the file.
        const auto file = folder.path() / "not" / "yet" / "there" / "profile.db";
        StoreOptions options;
        options.syncEveryWrite = sync;
        {
            auto store = SqliteStore::Open(file, log, options);
            ASSERT_TRUE(store->IsPersistent());
            WriteSample(*store);
            ExpectSample(*store);
        }
        auto store = SqliteStore::Open(file, log, options);
        ExpectSample(*store);
        EXPECT_EQ(store->FailedWrites(), 0);
        // The streamed part runs only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

TEST(SqliteStore, DeleteAllIsKeptAcrossReopening) {
    TempFolder folder;
    RecordingLog log;
    const auto file = folder.path() / "profile.db";
    {
        auto store = SqliteStore::Open(file, log);
        for (int i = 0; i < 200; ++i) store->SetInt("chalprogrs" + std::to_string(i), i);
        store->DeleteAll();
        EXPECT_EQ(store->Size(), 0u);
        // A write after the clearing shows that the store is still usable, and it must be the only
        // entry found after reopening.
        store->SetInt("asddas3fasdefd2sw6", 1);
    }
    auto store = SqliteStore::Open(file, log);
    EXPECT_EQ(store->Size(), 1u);
    EXPECT_EQ(store->GetInt("asddas3fasdefd2sw6"), 1);
    EXPECT_FALSE(store->HasKey("chalprogrs7"));
}

// Ways a store file can be found damaged or foreign; each is written over the store file.
struct Damage {
    const char* name;
    // Leaves a file at the given path in place of a healthy store; the store is opened on it
    // afterwards.
    void (*apply)(const std::filesystem::path& file);
};

void Garbage(const std::filesystem::path& file) {
    WriteFile(file, std::string(5000, 'x') + "not a store");
}

void TornPages(const std::filesystem::path& file) {
    {
        RecordingLog log;
        auto store = SqliteStore::Open(file, log);
        // 400 values of 100 bytes come to at least 40,000 bytes, well past the 12,288 needed
        // below. The store closes at the end of this scope, which lets SQLite move its log into
        // the main file before the bytes are read.
        for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4096 to 12287 with a repeatable pattern that starts A5, A2. The first 4096
    // bytes keep their valid header, so the damage can't be found by looking at the header alone.
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    WriteFile(file, bytes);
}

void ForeignTable(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // A sound SQLite file whose table has the expected name but other columns. SQLite itself finds
    // nothing wrong with it, so the store has to notice the difference in layout.
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE entries(a, b, c); INSERT INTO entries VALUES(1, 2, 3);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

void TruncatedHeader(const std::filesystem::path& file) {
    // Just 15 bytes, while a full SQLite header takes 100. The opening text is right and the rest
    // is absent.
    WriteFile(file, "SQLite format 3");
}

TEST(SqliteStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const Damage damages[] = {
        {"garbage", Garbage},
        {"torn pages", TornPages},
        {"foreign table", ForeignTable},
        {"truncated header", TruncatedHeader},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempFolder folder;
        const auto file = folder.path() / "profile.db";
        damage.apply(file);
        // Taken before Open touches the file, to prove later that moving it aside kept its bytes.
        const std::string damagedBytes = ReadFile(file);

        RecordingLog log;
        StoreOptions options;
        // A fixed clock makes the name of the moved file predictable.
        options.clock = [] {
            return std::chrono::system_clock::from_time_t(1766437648);
        };  // 2025-12-22 21:07:28
        {
            auto store = SqliteStore::Open(file, log, options);
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_EQ(store->Size(), 0u);
            EXPECT_TRUE(log.HasError("moved it aside")) << (log.messages.empty() ? "" : log.messages.back());
            store->SetInt("coins", 42);
        }
        const auto aside = AsideFiles(folder.path());
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.front().filename(), "profile.db.damaged-20251222T210728Z");
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not thousands
        // of raw bytes.
        EXPECT_TRUE(ReadFile(aside.front()) == damagedBytes) << "the damaged file was changed";

        // The second opening gets its own log. It must stay free of errors, which shows that the
        // replacement is an ordinary store and isn't moved aside in turn.
        RecordingLog second;
        auto store = SqliteStore::Open(file, second, options);
        EXPECT_EQ(store->GetInt("coins"), 42);
        EXPECT_TRUE(second.errors.empty());
    }
}

TEST(SqliteStore, LeftoverLogGoesAsideWithTheDamagedFile) {
    TempFolder folder;
    const auto file = folder.path() / "profile.db";
    RecordingLog log;
    std::string oldLog;
    {
        // A log with a real write in it, taken while its store is still open.
        std::filesystem::create_directory(folder.path() / "old");
        auto old = SqliteStore::Open(folder.path() / "old" / "profile.db", log);
        old->SetString("nickname", "from the old log");
        // SQLite removes the -wal file when the last connection closes normally, so it has to be
        // copied while this store is open.
        oldLog = ReadFile(folder.path() / "old" / "profile.db-wal");
        ASSERT_FALSE(oldLog.empty());
    }
    Garbage(file);
    // A log left beside the fresh database could bring its old rows into it. The missing nickname,
    // checked now and again after reopening, shows that this doesn't happen.
    WriteFile(folder.path() / "profile.db-wal", oldLog);
    WriteFile(folder.path() / "profile.db-shm", "an old index");
    {
        auto store = SqliteStore::Open(file, log);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->HasKey("nickname"));
        store->SetInt("coins", 1);
    }
    const auto aside = AsideFiles(folder.path());
    // The database and its -wal file are kept; the -shm file is not among the files set aside. The
    // log's name is the database's new name plus -wal, so the two still belong together.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_TRUE(ReadFile(aside[1]) == oldLog);
    auto store = SqliteStore::Open(file, log);
    EXPECT_EQ(store->GetInt("coins"), 1);
    EXPECT_FALSE(store->HasKey("nickname"));
}

TEST(SqliteStore, AsideNameNeverReplacesAnEarlierOne) {
    TempFolder folder;
    const auto file = folder.path() / "profile.db";
    const auto when = std::chrono::system_clock::from_time_t(0);
    EXPECT_EQ(StoreFileRescue::AsideName(file, when).filename(), "profile.db.damaged-19700101T000000Z");
    WriteFile(folder.path() / "profile.db.damaged-19700101T000000Z", "first");
    // Only the log of a second file exists, not the file itself, yet the number 2 counts as taken.
    // Otherwise a database moved to that name would sit beside a log that isn't its own. Hence the
    // answer ends in -3.
    WriteFile(folder.path() / "profile.db.damaged-19700101T000000Z-2-wal", "a log of the second");
    EXPECT_EQ(StoreFileRescue::AsideName(file, when).filename(), "profile.db.damaged-19700101T000000Z-3");
}

TEST(SqliteStore, FileHeldByAnotherProgramIsLeftAlone) {
    TempFolder folder;
    const auto file = folder.path() / "profile.db";
    RecordingLog log;
    // The temporary store is destroyed at the end of this statement, so the value is saved and the
    // file is free for the other connection.
    SqliteStore::Open(file, log)->SetInt("coins", 100);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Holds the file exclusively with an uncommitted change to 7. The rollback below discards it,
    // so the final 100 shows that neither the 7 nor the session's 5 reached the file.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE entries SET value = 7;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    StoreOptions options;
    // Keeps the wait for the lock short, since it is held until the test releases it.
    options.busyTimeout = std::chrono::milliseconds(20);
    {
        RecordingLog blocked;
        auto store = SqliteStore::Open(file, blocked, options);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_TRUE(blocked.HasError("only this session"));
        store->SetInt("coins", 5);  // still usable for the session
        EXPECT_EQ(store->GetInt("coins"), 5);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A busy file is not a damaged one. Moving it aside would take a healthy store away from the
    // program that is using it.
    EXPECT_TRUE(AsideFiles(folder.path()).empty());
    auto store = SqliteStore::Open(file, log);
    EXPECT_EQ(store->GetInt("coins"), 100);
}

TEST(SqliteStore, WriteThatCannotReachTheFileIsReportedAndKeptForTheSession) {
    TempFolder folder;
    const auto file = folder.path() / "profile.db";
    RecordingLog log;
    StoreOptions options;
    options.busyTimeout = std::chrono::milliseconds(20);
    auto store = SqliteStore::Open(file, log, options);
    // The caller learns of a lost write through the store's interface.
    const KeyValueStore& kept = *store;
    store->SetInt("coins", 100);
    EXPECT_FALSE(kept.LastWriteFailed());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock only. The store stays open and persistent, but its writes fail once the
    // 20 ms wait has run out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("coins", 150);
    EXPECT_TRUE(kept.LastWriteFailed());
    store->DeleteKey("coins");
    EXPECT_TRUE(kept.LastWriteFailed());
    store->SetString("savedgames2", "a saved game");
    EXPECT_TRUE(kept.LastWriteFailed());
    store->SetInt("coins", 175);
    // Two sets of coins, one delete and one text make four. Each is still applied in memory, so
    // coins reads 175 although the file holds 100.
    EXPECT_EQ(store->FailedWrites(), 4);
    EXPECT_TRUE(log.HasError("could not save \"coins\""));
    EXPECT_TRUE(log.HasError("could not delete \"coins\""));
    EXPECT_EQ(store->GetInt("coins"), 175);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store->SetInt("tickets", 3);  // writes reach the file again once it is free
    // The flag describes the latest write alone and clears on success, while the count of failures
    // stays at 4.
    EXPECT_FALSE(kept.LastWriteFailed());
    EXPECT_EQ(store->FailedWrites(), 4);
    store.reset();
    auto reopened = SqliteStore::Open(file, log, options);
    // Failed changes are not retried when the file is free again: the 150, the delete and the 175
    // are gone, and the last saved 100 returns. Only tickets, written after the rollback, is kept.
    EXPECT_EQ(reopened->GetInt("coins"), 100);
    EXPECT_EQ(reopened->GetInt("tickets"), 3);
    EXPECT_EQ(reopened->GetString("savedgames2"), "");
}

TEST(SqliteStore, UnusableFolderGivesAStoreForThisSession) {
    TempFolder folder;
    WriteFile(folder.path() / "a file", "in the way");
    RecordingLog log;
    // A regular file stands where a folder is needed, so no folder can be created under it and
    // Open falls back to memory.
    auto store = SqliteStore::Open(folder.path() / "a file" / "profile.db", log);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log.HasError("only this session"));
    store->SetString("nickname", "still here");
    EXPECT_EQ(store->GetString("nickname"), "still here");
    // The value can be read back, yet the write counts as failed because it has no file to go to.
    // A caller can therefore warn the player without asking whether the store is persistent.
    EXPECT_TRUE(store->LastWriteFailed());  // gone at the next start
    EXPECT_EQ(ReadFile(folder.path() / "a file"), "in the way");
}

}  // namespace
}  // namespace turfswap
