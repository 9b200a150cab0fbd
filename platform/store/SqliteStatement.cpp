/*
 * Wraps a prepared statement for repeated use: bind, step, read the columns, then reset. Result
 * codes go back to the caller unrecorded.
 */
#include "platform/store/SqliteStatement.h"

namespace turfswap {

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Finalising the old statement first means that assigning an empty one releases it; a null
        // pointer is harmless here.
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

int SqliteStatement::BindText(int index, std::string_view text) {
    // An empty view may carry no pointer at all, which SQLite would store as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::BindInt(int index, int64_t value) {
    return sqlite3_bind_int64(statement_, index, value);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement_);
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the bound values, so they are cleared separately.
    sqlite3_clear_bindings(statement_);
}

int SqliteStatement::Run() {
    int result = Step();
    Reset();
    return result == SQLITE_ROW ? SQLITE_DONE : result;
}

std::string_view SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) return {};
    // The size is asked for after the text, since fetching the text may convert the value. The
    // view lasts until the next step or reset.
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

}  // namespace turfswap
