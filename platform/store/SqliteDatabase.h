// An open SQLite connection, closed when it goes out of scope. It keeps the
// result code and message of the last failed call so that the store can tell
// a damaged file (moved aside) from a busy one (left alone).
#pragma once

#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace turfswap {

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    enum class Mode { kReadOnly, kReadWrite };
    // Opens the database file (read-write creates it when missing); false on failure, see LastError().
    bool Open(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout, Mode mode);
    // Closes the connection; safe to call when not open.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs one or more statements that return no rows; false on failure.
    bool Exec(std::string_view sql);
    // Runs a statement that returns one text cell (a pragma) and gives that text; empty on failure.
    std::string QueryText(std::string_view sql);
    // Prepares a statement; an invalid statement on failure.
    SqliteStatement Prepare(std::string_view sql);

    // Primary result code of the last failure (SQLITE_OK when none).
    int LastCode() const { return lastCode_; }
    // Readable text of the last failure.
    const std::string& LastError() const { return lastError_; }
    // Records the failure of a statement run outside this class; returns false for chaining.
    bool Fail(int code);
    // Records a failure found by the caller (a failed check) with its own message; returns false.
    bool Fail(int code, std::string message);

private:
    sqlite3* db_ = nullptr;
    int lastCode_ = SQLITE_OK;
    std::string lastError_;
};

}  // namespace turfswap
