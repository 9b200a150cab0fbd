/*
 * Owns one SQLite connection and turns the library's result codes into a remembered code and
 * message. Open starts with a clean record; after that a failure overwrites the record and a
 * success leaves it alone, so it should be read only after a call has reported failure. Statements
 * from Prepare belong to the caller, who finalises them before Close.
 */
#include "platform/store/SqliteDatabase.h"

#include <string>

namespace turfswap {

SqliteDatabase::~SqliteDatabase() {
    Close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(other.db_), lastCode_(other.lastCode_), lastError_(std::move(other.lastError_)) {
    // Two owners of one handle would close it twice.
    other.db_ = nullptr;
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = other.db_;
        lastCode_ = other.lastCode_;
        lastError_ = std::move(other.lastError_);
        other.db_ = nullptr;
    }
    return *this;
}

bool SqliteDatabase::Open(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                          Mode mode) {
    Close();
    lastCode_ = SQLITE_OK;
    lastError_.clear();
    const int flags =
        mode == Mode::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message must be read
        // before Close releases it.
        Fail(code);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout.count()));
    return true;
}

void SqliteDatabase::Close() {
    // Every statement is finalised by its owner before the connection goes,
    // so sqlite3_close_v2 never has to linger.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteDatabase::Exec(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec needs a terminated string, which a view does not promise, hence the copy.
    int code = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return true;
    lastCode_ = code & 0xff;
    lastError_ = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return false;
}

std::string SqliteDatabase::QueryText(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    if (!statement.IsValid()) return {};
    int code = statement.Step();
    // A query without rows ends in SQLITE_DONE and is recorded as a failure too.
    if (code != SQLITE_ROW) {
        Fail(code);
        return {};
    }
    // The view points into memory of the statement, which is finalised on return, so the text is
    // copied first.
    return std::string(statement.ColumnText(0));
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the view needs no terminator. Only the first statement in the text
    // is compiled.
    int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &statement, nullptr);
    if (code != SQLITE_OK) {
        Fail(code);
        return SqliteStatement{};
    }
    return SqliteStatement{statement};
}

bool SqliteDatabase::Fail(int code) {
    // The low byte is the primary code: the extended code 517 (SQLITE_BUSY_SNAPSHOT) becomes 5,
    // SQLITE_BUSY, so callers can compare with the plain constants.
    lastCode_ = code & 0xff;
    lastError_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (lastError_.empty()) lastError_ = sqlite3_errstr(code);
    return false;
}

bool SqliteDatabase::Fail(int code, std::string message) {
    lastCode_ = code & 0xff;
    lastError_ = std::move(message);
    return false;
}

}  // namespace turfswap
