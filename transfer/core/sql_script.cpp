// Running a file of SQL statements of any size against the open database, as one unit of work.

#include "transfer/core/sql_script.h"

#include <fstream>
#include <string>

#include "schema/core/damaged_file.h"
#include "schema/core/own_transaction.h"
#include "sqlitedb/sql_statements.h"
#include "sqlitedb/sqlite_db.h"
#include "sqlitedb/text_scanning.h"
#include "transfer/core/csv_reader.h"
#include "transfer/core/text_encoding.h"

namespace tabulor::transfer {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::int64_t kStatementsPerCheck = 1024;

std::string text(const char* utf8) { return programTextFromUtf8(utf8); }

bool isWord(std::string_view word, const char* wanted) {
  return equalsIgnoringAsciiCase(word, wanted);
}

// Splits decoded text into statements and runs them, keeping only the statement not yet
// ended.
class ScriptRun {
 public:
  // writableSchema is set once a statement switches writable_schema.
  ScriptRun(SqliteDB& db, const std::function<bool()>& keepGoing, bool& writableSchema)
      : db_(db), keepGoing_(keepGoing), writableSchema_(writableSchema) {}

  // Takes the next decoded text; false once a statement failed or 取消 stopped the run.
  bool take(std::string_view utf8) {
    pending_.erase(0, start_);
    scan_ -= start_;
    start_ = 0;
    pending_.append(utf8);
    for (std::size_t at = pending_.find(';', scan_); at != std::string::npos;
         at = pending_.find(';', at + 1)) {
      // The engine reads up to a NUL: the statement's end, for the moment.
      const char after = pending_[at + 1];
      pending_[at + 1] = '\0';
      const char* statement = pending_.c_str() + start_;
      const bool ran = !endsWholeStatement(statement) || run(statement, at + 1 - start_);
      pending_[at + 1] = after;
      if (!ran) return false;
    }
    scan_ = pending_.size();
    return true;
  }

  // What is left at the end of the file: a last statement without its ';' runs too.
  bool finish() {
    if (pending_.find_first_not_of(" \t\r\n\f", start_) == std::string::npos) return true;
    pending_ += ';';
    const char* statement = pending_.c_str() + start_;
    if (endsWholeStatement(statement)) return run(statement, pending_.size() - start_);
    fault_ = CsvFault{lineOf(statement),
                      text("语句直到文件末尾都没有结束（引号、注释或触发器没有结束）。")};
    return false;
  }

  // The line the next text would start on, were the pending text counted too.
  std::int64_t lineAfterPending() const {
    LineCounter lines = lines_;
    lines.see(std::string_view(pending_).substr(start_));
    return lines.line();
  }

  std::int64_t statements() const { return statements_; }
  bool stopped() const { return stopped_; }
  const std::optional<CsvFault>& fault() const { return fault_; }

 private:
  // The line a statement's first word is on; the lines before it are counted from here on.
  std::int64_t lineOf(const char* statement) {
    const std::string_view word = firstSqlWord(statement);
    lines_.see(std::string_view(statement, static_cast<std::size_t>(word.data() - statement)));
    return lines_.line();
  }

  // Runs one whole statement of size bytes, NUL-terminated, from the pending text's start.
  bool run(const char* statement, std::size_t size) {
    const std::string_view sql(statement, size);
    const std::int64_t line = lineOf(statement);
    const std::string_view word = firstSqlWord(sql);
    lines_.see(sql.substr(static_cast<std::size_t>(word.data() - statement)));
    start_ += size;
    if (word.empty() && sql.find_first_not_of(" \t\r\n\f;") == std::string_view::npos)
      return true;  // no statement at all, a ';' after comments
    // A dump's own bounds are this run's: its unit of work stands for them.
    if (isWord(word, "BEGIN") || isWord(word, "COMMIT") || isWord(word, "END")) return true;
    if (isWord(word, "ROLLBACK") &&
        !isWord(firstSqlWord(sql.substr(static_cast<std::size_t>(word.data() - statement) + 8)),
                "TO")) {
      fault_ = CsvFault{line, text("脚本在这里撤销整个事务（ROLLBACK），所以什么也没有执行。")};
      return false;
    }
    if (isWord(word, "PRAGMA") && findText(sql, "writable_schema", 1, true) > 0)
      writableSchema_ = true;
    if (!db_.executeUtf8(statement)) {
      fault_ = CsvFault{line, db_.errorText()};
      return false;
    }
    if (++statements_ % kStatementsPerCheck == 0 && !keepGoing_()) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  SqliteDB& db_;
  const std::function<bool()>& keepGoing_;
  std::string pending_;
  std::size_t start_ = 0;  // where the next statement starts in pending_
  std::size_t scan_ = 0;   // where the next ';' is looked for
  LineCounter lines_;      // over the text before start_
  std::int64_t statements_ = 0;
  bool& writableSchema_;
  bool stopped_ = false;
  std::optional<CsvFault> fault_;
};

}  // namespace

TransferResult runSqlScript(SqliteDB& db, const std::filesystem::path& file,
                            const TransferProgress& progress,
                            const std::function<void()>& commitStarts) {
  std::error_code sizeError;
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, sizeError));
  std::ifstream in(file, std::ios::binary);
  if (sizeError || !in) return TransferResult::failed(0, text("无法读取文件。"));
  if (const auto refusal = schema::damagedFileRefusal(db, text("执行SQL文件")))
    return TransferResult::failed(0, refusal->notice->text);

  // A catalogue written straight (a virtual table of a dump) is read afresh once the work is
  // over, committed or undone, and the switch is never left on.
  struct SchemaReread {
    SqliteDB& db;
    bool needed = false;
    ~SchemaReread() {
      if (needed) db.execute("PRAGMA writable_schema=RESET");
    }
  } reread{db};
  schema::OwnTransaction work(db, "sql_script");
  if (!work.begin()) return TransferResult::failed(0, db.errorText());
  // A dump's "PRAGMA foreign_keys=OFF" does nothing inside the unit: its rows may come before
  // those they refer to, so references are checked once, at the commit.
  if (!work.insideUserTransaction() && !db.execute("PRAGMA defer_foreign_keys=ON"))
    return TransferResult::failed(0, db.errorText());
  std::int64_t read = 0;
  const std::function<bool()> keepGoing = [&] { return progress(read, size); };
  ScriptRun script(db, keepGoing, reread.needed);
  Decoder decoder(detectEncoding(readFileStart(file)));
  std::string piece(kPieceBytes, '\0');
  std::string decoded;
  for (bool last = false; !last;) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return TransferResult::failed(0, text("读文件失败。"));
    read += static_cast<std::int64_t>(got);
    last = got < piece.size();
    decoded.clear();
    const bool whole = decoder.decode(std::string_view(piece.data(), got), decoded, last);
    if (!script.take(decoded)) break;
    if (!whole)
      return TransferResult::failed(script.lineAfterPending(),
                                    text("这一行有不属于文件编码的字节。"));
    if (!progress(read, size)) return {TransferResult::Status::Cancelled, 0, {}};
  }
  if (script.stopped()) return {TransferResult::Status::Cancelled, 0, {}};
  if (!script.fault() && !script.finish() && script.stopped())
    return {TransferResult::Status::Cancelled, 0, {}};
  if (script.fault()) return {TransferResult::Status::Failed, 0, *script.fault()};
  // The last moment 取消 can still leave nothing behind.
  if (!progress(size, size)) return {TransferResult::Status::Cancelled, 0, {}};
  if (commitStarts) commitStarts();
  if (!work.commit()) return TransferResult::failed(0, db.errorText());
  return {TransferResult::Status::Done, script.statements(), {}};
}

}  // namespace tabulor::transfer
