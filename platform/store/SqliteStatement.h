// One prepared SQLite statement, finalised when it goes out of scope. The
// store prepares its few statements once and resets them after each use, so
// a set costs one bind, one step and one reset.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace turfswap {

class SqliteStatement {
public:
    SqliteStatement() = default;
    // Takes ownership of a statement prepared on some connection.
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement() { sqlite3_finalize(statement_); }
    SqliteStatement(SqliteStatement&& other) noexcept : statement_(other.statement_) {
        other.statement_ = nullptr;
    }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // True when the statement was prepared.
    bool IsValid() const { return statement_ != nullptr; }
    // Binds a text to the 1-based parameter; the text is copied by SQLite.
    int BindText(int index, std::string_view text);
    // Binds an integer to the 1-based parameter.
    int BindInt(int index, int64_t value);
    // Runs one step; SQLITE_ROW while rows come, SQLITE_DONE at the end.
    int Step();
    // Makes the statement ready for the next use and drops the bindings.
    void Reset();
    // Runs a statement that returns no rows and resets it; the SQLite result code.
    int Run();

    // Column access for the current row.
    int ColumnType(int column) const { return sqlite3_column_type(statement_, column); }
    int64_t ColumnInt(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string_view ColumnText(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace turfswap
