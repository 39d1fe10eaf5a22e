// Writing the rows of a table, a view or a query to a CSV file.

#include "transfer/core/csv_export.h"

#include <csv.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sqlitedb/bulk_rows.h"
#include "sqlitedb/sqlite_db.h"
#include "sqlitedb/text_scanning.h"
#include "transfer/core/replacing_file.h"

namespace tabulor::transfer {
namespace {

// Once the buffered rows reach 1 MiB, they are encoded and written, so memory use stays bounded
// however many rows there are.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// progress is asked every 1024 rows, for example after rows 1024 and 2048, rather than after every
// row.
constexpr std::int64_t kRowsPerCheck = 1024;

std::string text(const char* utf8) { return programTextFromUtf8(utf8); }

}  // namespace

// The output is resized once and then filled, two uppercase digits per byte with the high nibble
// first; a byte of 171 gives AB.
void appendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * 2);
  char* to = out.data() + start;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *to++ = kDigits[byte >> 4];
    *to++ = kDigits[byte & 15];
  }
}

void appendInteger(std::string& out, std::int64_t value) {
  // A signed 64-bit value needs at most 20 characters including the sign, so 24 is enough for
  // to_chars.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string wholeTableQuery(const std::string& table) {
  return "SELECT * FROM main." + quotedName(table);
}

// Returns nothing when the statement opens for reading. Otherwise it returns the engine's error
// text, or the fixed message when the engine gave no reason, which is the case the console test
// expects for statements refused without an error.
std::optional<std::string> queryRefusal(SqliteDB& db, const std::string& sql) {
  RowReader reader;
  if (reader.open(db, sql)) return std::nullopt;
  const std::string reason = db.errorText();
  return reason.empty() ? text(
                              "只能导出返回记录而不修改数据库的查询（SELECT、VALUES、WITH … "
                              "SELECT 或只读的 PRAGMA），这条语句没有执行。")
                        : reason;
}

// Returns nothing if the count query cannot be opened or does not produce a row.
std::optional<std::int64_t> countRows(SqliteDB& db, const std::string& table) {
  RowReader reader;
  if (!reader.open(db, "SELECT count(*) FROM main." + quotedName(table))) return std::nullopt;
  // Counting a big table is one long engine instruction: it runs beside the window.
  RowReader::Step step = RowReader::Step::Failed;
  db.runLongStep([&] { step = reader.next(); });
  if (step != RowReader::Step::Row) return std::nullopt;
  return reader.integer(0);
}

// to_chars writes the shortest text that reads back as the same double. A result with no '.', 'e'
// or 'n' gets .0 added, so 90 is written as 90.0 and a reader does not take it for an integer; inf
// values become Inf or -Inf.
std::string realText(double value) {
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string written(digits, end);
  if (written.find_first_of(".en") == std::string::npos) written += ".0";
  return written;
}

void appendCsvText(std::string& out, std::string_view utf8, char separator) {
  // Empty text is quoted so that it stays distinct from NULL, which writes nothing between
  // separators.
  const bool needsQuotes = utf8.empty() || utf8.find_first_of("\"\r\n") != std::string_view::npos ||
                           utf8.find(separator) != std::string_view::npos;
  if (!needsQuotes) {
    out.append(utf8);
    return;
  }
  const std::size_t start = out.size();
  // The worst case is every byte being a quote, which is doubled, plus the two enclosing quotes;
  // a"b becomes "a""b", 6 bytes against the 8 reserved.
  out.resize(start + utf8.size() * 2 + 2);
  const std::size_t written =
      csv_write(out.data() + start, out.size() - start, utf8.data(), utf8.size());
  out.resize(start + written);
}

TransferResult exportCsv(SqliteDB& db, const CsvExportRequest& request, std::int64_t expectedRows,
                         const TransferProgress& progress) {
  TransferResult result;
  RowReader reader;
  // On failure the statement is opened again inside queryRefusal only to build the message, so the
  // dereference relies on that second open failing too.
  if (!reader.open(db, request.sql))
    return TransferResult::failed(0, *queryRefusal(db, request.sql));
  // The returns before install leave the target untouched: on failure or cancel, no file is
  // written in its place.
  ReplacingFile file(request.file);
  if (!file.isOpen()) return TransferResult::failed(0, text("不能在这个文件夹里写文件。"));

  Encoder encoder(request.encoding);
  std::string rows(byteOrderMark(request.encoding));
  std::string encoded;
  // Buffered rows are encoded to the chosen encoding before writing; an encode failure means some
  // text cannot be represented in that encoding.
  const auto flush = [&] {
    encoded.clear();
    if (!encoder.encode(rows, encoded)) return false;
    rows.clear();
    return file.write(encoded);
  };
  const int columns = reader.columnCount();
  const char separator = request.separator;
  if (request.headerRow) {
    for (int column = 0; column < columns; ++column) {
      if (column) rows += separator;
      appendCsvText(rows, reader.columnName(column), separator);
    }
    rows += "\r\n";
  }
  for (;;) {
    const RowReader::Step step = reader.next();
    if (step == RowReader::Step::End) break;
    // A failed step is put to progress first: if progress says to stop, the result is Cancelled
    // rather than a failure.
    if (step == RowReader::Step::Failed) {
      if (!progress(result.rows, expectedRows)) return {TransferResult::Status::Cancelled, 0, {}};
      return TransferResult::failed(0, db.errorText());
    }
    for (int column = 0; column < columns; ++column) {
      if (column) rows += separator;
      switch (reader.kind(column)) {
        case StoredKind::Null:
          break;
        case StoredKind::Integer:
          appendInteger(rows, reader.integer(column));
          break;
        case StoredKind::Real:
          rows += realText(reader.real(column));
          break;
        case StoredKind::Text:
          appendCsvText(rows, reader.bytes(column), separator);
          break;
        case StoredKind::Blob:
          // An empty blob is written as empty text is, so it does not read back as NULL.
          if (const std::string_view bytes = reader.bytes(column); bytes.empty())
            rows += "\"\"";
          else
            appendHex(rows, bytes);
          break;
      }
    }
    rows += "\r\n";
    ++result.rows;
    if (rows.size() >= kFlushBytes && !flush())
      return TransferResult::failed(0, text("写文件失败，或有文本不能用所选编码表示。"));
    if (result.rows % kRowsPerCheck == 0 && !progress(result.rows, expectedRows))
      return {TransferResult::Status::Cancelled, 0, {}};
  }
  if (!flush()) return TransferResult::failed(0, text("写文件失败，或有文本不能用所选编码表示。"));
  // The last moment 取消 can still leave no file behind.
  if (!progress(result.rows, expectedRows)) return {TransferResult::Status::Cancelled, 0, {}};
  // install is the step that puts the finished file in place, after the last chance to cancel has
  // passed.
  if (!file.install()) return TransferResult::failed(0, text("写文件失败。"));
  return result;
}

}  // namespace tabulor::transfer
