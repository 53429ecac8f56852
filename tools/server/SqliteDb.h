// A thin hold on SQLite for the server's store: the connection and its
// prepared statements closed by their owners, and one use of a statement that
// binds its parameters in order and resets itself when done, so that no read
// stays open between calls.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// The statement, or nothing with SQLite's words for what is wrong in `error`.
[[nodiscard]] SqliteStatement prepareStatement(sqlite3* db, std::string_view sql, std::string& error);

// One run of a prepared statement. A failed bind is kept and returned by
// step(), so that a chain of binds needs one check.
class SqliteQuery {
public:
    explicit SqliteQuery(const SqliteStatement& statement) : statement_(statement.get()) {}
    ~SqliteQuery() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& bind(std::int64_t value) { return check(sqlite3_bind_int64(statement_, ++bound_, value)); }
    SqliteQuery& bind(double value) { return check(sqlite3_bind_double(statement_, ++bound_, value)); }
    SqliteQuery& bind(std::string_view text);
    SqliteQuery& bind(std::span<const std::uint8_t> bytes);

    // SQLITE_ROW, SQLITE_DONE, or the error.
    [[nodiscard]] int step() { return bindResult_ != SQLITE_OK ? bindResult_ : sqlite3_step(statement_); }

    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string text(int column) const;
    // The column's bytes, or an empty span for NULL.
    std::span<const std::uint8_t> bytes(int column) const;

private:
    SqliteQuery& check(int result) {
        if (bindResult_ == SQLITE_OK) bindResult_ = result;
        return *this;
    }

    sqlite3_stmt* statement_;
    int bound_ = 0;
    int bindResult_ = SQLITE_OK;
};

// Runs statements that take no parameters (the schema, pragmas). Returns
// SQLite's words when one fails.
[[nodiscard]] std::optional<std::string> executeScript(sqlite3* db, const char* sql);

// One value of a pragma or a query with no parameters, or nothing with the
// error.
[[nodiscard]] std::optional<std::int64_t> queryInteger(sqlite3* db, const char* sql, std::string& error);
[[nodiscard]] std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error);

}  // namespace morvane
