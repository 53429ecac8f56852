// Statements are prepared with SQLITE_PREPARE_PERSISTENT: the store keeps
// them for its whole life.
#include "SqliteDb.h"

#include <optional>

namespace morvane {

// Text holding no statement, such as an empty string, gives SQLITE_OK and a null statement, so the
// caller gets nothing with `error` untouched; on failure the pointer SQLite leaves is null, which
// finalize ignores.
SqliteStatement prepareStatement(sqlite3* db, std::string_view sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
    if (result != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return SqliteStatement(statement);
}

SqliteQuery& SqliteQuery::bind(std::string_view text) {
    // ++bound_ numbers parameters 1, 2 and on in call order, as SQLite counts from 1;
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end after the call.
    return check(sqlite3_bind_text64(statement_, ++bound_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqliteQuery& SqliteQuery::bind(std::span<const std::uint8_t> bytes) {
    return check(sqlite3_bind_blob64(statement_, ++bound_, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

std::string SqliteQuery::text(int column) const {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return chars ? std::string(chars, static_cast<std::size_t>(size)) : std::string();
}

std::span<const std::uint8_t> SqliteQuery::bytes(int column) const {
    // A zero-length blob also gives a null pointer, so it and NULL both yield an empty span, which
    // points into SQLite's memory only until the next step or reset.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::span(data, static_cast<std::size_t>(size)) : std::span<const std::uint8_t>();
}

std::optional<std::string> executeScript(sqlite3* db, const char* sql) {
    char* message = nullptr;
    // sqlite3_exec stops at the first failing statement; earlier ones stay applied unless a
    // transaction surrounds them.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
    std::string error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return error;
}

namespace {

// The first column of the first row, read by `read`.
template <typename Read>
auto queryOne(sqlite3* db, const char* sql, std::string& error, Read read)
    -> std::optional<decltype(read(std::declval<const SqliteQuery&>()))> {
    const SqliteStatement statement = prepareStatement(db, sql, error);
    if (!statement) return std::nullopt;
    // Declared after `statement`, so it is destroyed first and resets the statement before it is
    // finalized.
    SqliteQuery query(statement);
    const int result = query.step();
    if (result == SQLITE_ROW) return read(query);
    // A query that yields no row counts as a failure here.
    error = result == SQLITE_DONE ? std::string("no value") : std::string(sqlite3_errmsg(db));
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> queryInteger(sqlite3* db, const char* sql, std::string& error) {
    return queryOne(db, sql, error, [](const SqliteQuery& query) { return query.integer(0); });
}

std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error) {
    return queryOne(db, sql, error, [](const SqliteQuery& query) { return query.text(0); });
}

}  // namespace morvane
