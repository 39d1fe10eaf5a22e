// Writing a whole database, or one table or view of it, as SQL text that loads it again.

#include "transfer/core/sql_dump.h"

#include <cmath>
#include <optional>
#include <vector>

#include "sqlitedb/bulk_rows.h"
#include "sqlitedb/codepage.h"
#include "sqlitedb/sqlite_db.h"
#include "sqlitedb/text_scanning.h"
#include "transfer/core/csv_export.h"
#include "transfer/core/replacing_file.h"

namespace tabulor::transfer {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
constexpr std::int64_t kRowsPerCheck = 1024;

std::string text(const char* utf8) { return programTextFromUtf8(utf8); }

// A catalogue record (UTF-8).
struct SchemaEntry {
  std::string type;
  std::string name;
  std::string table;
  std::string sql;
};

// Appends text in single quotes, inner ones doubled.
void appendQuoted(std::string& out, std::string_view utf8) {
  out += '\'';
  for (std::size_t quote; (quote = utf8.find('\'')) != std::string_view::npos;) {
    out.append(utf8.substr(0, quote + 1));
    out += '\'';
    utf8.remove_prefix(quote + 1);
  }
  out.append(utf8);
  out += '\'';
}

std::string quotedText(std::string_view utf8) {
  std::string quoted;
  appendQuoted(quoted, utf8);
  return quoted;
}

// Appends text holding CR as a literal whose CRs are put back by replace(): the sqlite3
// shell reads its input by lines and drops the CR of each CR LF, even inside quotes. The
// stand-in "\r" can only be a CR's in text without a backslash.
void appendWithCarriageReturns(std::string& out, std::string_view utf8) {
  std::string marked;
  for (const char c : utf8) c == '\r' ? marked += "\\r" : marked += c;
  out += "replace(";
  appendQuoted(out, marked);
  out += ",'\\r',char(13))";
}

// Appends a value as an SQL literal that reads back as the same value of the same storage
// class (UTF-8): integers and reals exact, text quoted, a blob as X'…'.
void appendLiteral(std::string& out, const RowReader& reader, int column) {
  const StoredKind kind = reader.kind(column);
  switch (kind) {
    case StoredKind::Null:
      out += "NULL";
      return;
    case StoredKind::Integer:
      appendInteger(out, reader.integer(column));
      return;
    case StoredKind::Real:
      // Beyond the largest double, as the engine reads an infinity back.
      if (const double real = reader.real(column); std::isinf(real))
        out += real > 0 ? "1e999" : "-1e999";
      else
        out += realText(real);
      return;
    case StoredKind::Text:
    case StoredKind::Blob:
      break;
  }
  const std::string_view bytes = reader.bytes(column);
  if (kind == StoredKind::Text && isValidUtf8(bytes) &&
      bytes.find('\0') == std::string_view::npos) {
    if (bytes.find('\r') == std::string_view::npos) return appendQuoted(out, bytes);
    if (bytes.find('\\') == std::string_view::npos) return appendWithCarriageReturns(out, bytes);
  }
  // A blob, or text no plain literal can hold (a NUL, bytes that are not UTF-8, CR beside a
  // backslash), byte for byte.
  if (kind == StoredKind::Text) out += "CAST(";
  out += "X'";
  appendHex(out, bytes);
  out += '\'';
  if (kind == StoredKind::Text) out += " AS TEXT)";
}

// The catalogue in the order it was made, the tables' records first.
std::optional<std::vector<SchemaEntry>> readSchema(SqliteDB& db) {
  RowReader reader;
  if (!reader.open(db,
                   "SELECT type, name, tbl_name, sql FROM main.sqlite_schema WHERE sql NOT NULL "
                   "ORDER BY type <> 'table', name = 'sqlite_sequence', "
                   "CASE type WHEN 'view' THEN 0 WHEN 'trigger' THEN 1 ELSE 2 END, rowid"))
    return std::nullopt;
  std::vector<SchemaEntry> entries;
  RowReader::Step step;
  while ((step = reader.next()) == RowReader::Step::Row)
    entries.push_back({std::string(reader.bytes(0)), std::string(reader.bytes(1)),
                       std::string(reader.bytes(2)), std::string(reader.bytes(3))});
  if (step == RowReader::Step::Failed) return std::nullopt;
  return entries;
}

bool isVirtual(const SchemaEntry& entry) {
  return startsWithIgnoringAsciiCase(entry.sql, "CREATE VIRTUAL TABLE");
}

bool isStatistics(const SchemaEntry& entry) {
  return equalsIgnoringAsciiCase(entry.name, "sqlite_stat1") ||
         equalsIgnoringAsciiCase(entry.name, "sqlite_stat4");
}

// The columns a table's rows are written with (UTF-8): all but generated and hidden ones;
// whether any was left out.
struct Columns {
  std::vector<std::string> names;
  bool someLeftOut = false;
};

std::optional<Columns> writtenColumns(SqliteDB& db, const std::string& programName) {
  RowReader reader;
  if (!reader.open(db, "SELECT name, hidden FROM pragma_table_xinfo(" +
                           std::string(quotedText(programName)) + ", 'main')"))
    return std::nullopt;
  Columns columns;
  while (reader.next() == RowReader::Step::Row) {
    if (reader.integer(1) != 0)
      columns.someLeftOut = true;
    else
      columns.names.emplace_back(reader.bytes(0));
  }
  return columns;
}

class DumpWriter {
 public:
  DumpWriter(SqliteDB& db, const SqlDumpRequest& request, const TransferProgress& progress)
      : db_(db), file_(request.file), encoder_(request.encoding), progress_(progress) {}

  TransferResult run(const std::string& objectUtf8) {
    auto schema = readSchema(db_);
    if (!schema) return TransferResult::failed(0, db_.errorText());
    std::vector<SchemaEntry> entries;
    for (SchemaEntry& entry : *schema)
      if (objectUtf8.empty() || equalsIgnoringAsciiCase(entry.table, objectUtf8) ||
          entry.name == "sqlite_sequence")
        entries.push_back(std::move(entry));
    if (!objectUtf8.empty() && entries.empty())
      return TransferResult::failed(0, text("找不到要导出的表或视图。"));
    if (!file_.isOpen()) return TransferResult::failed(0, text("不能在这个文件夹里写文件。"));
    for (const SchemaEntry& entry : entries)
      if (entry.type == "table" && !isVirtual(entry) && !entry.name.starts_with("sqlite_"))
        total_ += countRows(db_, programTextFromUtf8(entry.name)).value_or(0);
    if (!progress_(0, total_)) return cancelled();

    out_ += "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n";
    if (objectUtf8.empty()) {
      RowReader version;
      if (version.open(db_, "PRAGMA main.user_version") && version.next() == RowReader::Step::Row &&
          version.integer(0) != 0)
        out_ += "PRAGMA user_version=" + std::to_string(version.integer(0)) + ";\n";
    }
    bool writableSchema = false;
    bool statisticsMade = false;
    for (const SchemaEntry& entry : entries) {
      if (entry.type != "table") {
        out_ += entry.sql + ";\n";
        continue;
      }
      std::string rowsQuery;
      std::string insertInto;
      if (entry.name == "sqlite_sequence") {
        // Created along with the first AUTOINCREMENT table, and filled by its rows.
        if (objectUtf8.empty()) {
          out_ += "DELETE FROM sqlite_sequence;\n";
          rowsQuery = "SELECT name, seq FROM main.sqlite_sequence";
        } else {
          // Only an AUTOINCREMENT table that has counted has a row, and makes the table.
          const std::string name = sequenceName(objectUtf8);
          if (name.empty()) continue;
          out_ += "DELETE FROM sqlite_sequence WHERE name = " + quotedText(name) + ";\n";
          rowsQuery = "SELECT name, seq FROM main.sqlite_sequence WHERE name = " + quotedText(name);
        }
        insertInto = "INSERT INTO sqlite_sequence VALUES(";
      } else if (isStatistics(entry)) {
        if (!objectUtf8.empty()) continue;
        // The engine makes its statistics tables itself.
        if (!statisticsMade) out_ += "ANALYZE sqlite_schema;\n";
        statisticsMade = true;
        rowsQuery = "SELECT * FROM main." + quotedName(entry.name);
        insertInto = "INSERT INTO " + quotedName(entry.name) + " VALUES(";
      } else if (entry.name.starts_with("sqlite_")) {
        continue;
      } else if (isVirtual(entry) && objectUtf8.empty()) {
        // Into the catalogue as it is: no module is asked to make it, its shadow tables
        // bring its contents.
        if (!writableSchema) out_ += "PRAGMA writable_schema=ON;\n";
        writableSchema = true;
        out_ += "INSERT INTO sqlite_schema(type,name,tbl_name,rootpage,sql)VALUES('table'," +
                quotedText(entry.name) + "," + quotedText(entry.table) + ",0," +
                quotedText(entry.sql) + ");\n";
        continue;
      } else {
        out_ += entry.sql + ";\n";
        const auto columns = writtenColumns(db_, programTextFromUtf8(entry.name));
        if (!columns) return TransferResult::failed(0, db_.errorText());
        if (columns->names.empty()) continue;
        std::string list;
        for (const std::string& column : columns->names)
          list += (list.empty() ? "" : ",") + quotedName(column);
        rowsQuery = "SELECT " + list + " FROM main." + quotedName(entry.name);
        insertInto = "INSERT INTO " + quotedName(entry.name) +
                     (columns->someLeftOut ? "(" + list + ")" : std::string()) + " VALUES(";
      }
      if (auto stopped = writeRows(rowsQuery, insertInto)) return *stopped;
    }
    if (writableSchema) out_ += "PRAGMA writable_schema=OFF;\n";
    out_ += "COMMIT;\n";
    if (!flush()) return writeFailed();
    // The last moment 取消 can still leave no file behind.
    if (!progress_(rows_, total_)) return cancelled();
    if (!file_.install()) return TransferResult::failed(0, text("写文件失败。"));
    return {TransferResult::Status::Done, rows_, {}};
  }

 private:
  // The object's name as sqlite_sequence holds it; empty when it holds none.
  std::string sequenceName(const std::string& objectUtf8) {
    RowReader reader;
    const auto query =
        fromUtf8("SELECT name FROM main.sqlite_sequence WHERE name = " + quotedText(objectUtf8) +
                 " COLLATE NOCASE");
    if (!query || !reader.open(db_, *query) || reader.next() != RowReader::Step::Row) return {};
    return std::string(reader.bytes(0));
  }

  // Every row of the query (UTF-8 SQL), each an INSERT; a result when the work stops.
  std::optional<TransferResult> writeRows(const std::string& queryUtf8,
                                          const std::string& insertInto) {
    RowReader reader;
    const auto query = fromUtf8(queryUtf8);
    if (!query || !reader.open(db_, *query))
      return TransferResult::failed(0,
                                    query ? db_.errorText() : text("名称不能用程序的代码页表示。"));
    const int columns = reader.columnCount();
    for (;;) {
      const RowReader::Step step = reader.next();
      if (step == RowReader::Step::End) return std::nullopt;
      if (step == RowReader::Step::Failed) {
        if (!progress_(rows_, total_)) return cancelled();
        return TransferResult::failed(0, db_.errorText());
      }
      out_ += insertInto;
      for (int column = 0; column < columns; ++column) {
        if (column) out_ += ',';
        appendLiteral(out_, reader, column);
      }
      out_ += ");\n";
      ++rows_;
      if (out_.size() >= kFlushBytes && !flush()) return writeFailed();
      if (rows_ % kRowsPerCheck == 0 && !progress_(rows_, total_)) return cancelled();
    }
  }

  bool flush() {
    encoded_.clear();
    if (!encoder_.encode(out_, encoded_)) return false;
    out_.clear();
    return file_.write(encoded_);
  }

  static TransferResult cancelled() { return {TransferResult::Status::Cancelled, 0, {}}; }
  static TransferResult writeFailed() {
    return TransferResult::failed(0, text("写文件失败，或有文本不能用所选编码表示。"));
  }

  SqliteDB& db_;
  ReplacingFile file_;
  Encoder encoder_;
  const TransferProgress& progress_;
  std::string out_;
  std::string encoded_;
  std::int64_t rows_ = 0;
  std::int64_t total_ = 0;
};

}  // namespace

TransferResult dumpSql(SqliteDB& db, const SqlDumpRequest& request,
                       const TransferProgress& progress) {
  const auto object = toUtf8(request.object);
  if (!object) return TransferResult::failed(0, text("名称不能转换为UTF-8。"));
  return DumpWriter(db, request, progress).run(*object);
}

}  // namespace tabulor::transfer
