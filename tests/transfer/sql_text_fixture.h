// Databases written out as SQL text and read back: what tells two databases apart.
#pragma once

#include <string>
#include <vector>

#include "sqlitedb/bulk_rows.h"
#include "transfer/core/sql_dump.h"
#include "transfer/core/sql_script.h"
#include "transfer_fixture.h"

namespace tabulor::testing {

// Every storage class, Chinese text, quotes and line breaks, blobs and NULL, a WITHOUT ROWID
// table, an index, a trigger, a view, AUTOINCREMENT ahead of the rows, user_version.
inline const char* const kEverythingSql =
    "CREATE TABLE 人员(id INTEGER PRIMARY KEY AUTOINCREMENT, 姓名 TEXT NOT NULL, 分数 REAL,"
    " 备注, 照片 BLOB);"
    "CREATE TABLE log(what);"
    "CREATE TRIGGER 人员_记录 AFTER INSERT ON 人员 BEGIN INSERT INTO log VALUES(new.姓名); END;"
    "INSERT INTO 人员(姓名, 分数, 备注, 照片) VALUES"
    " ('张三', 0.30000000000000004, 'say ''hi''; \"there\"', x'00FF10'),"
    " ('李四', 5.0, 'two' || char(10) || 'lines' || char(13, 10) || 'and CR LF', x''),"
    " ('王五', -2.5e300, NULL, NULL),"
    " ('赵六', 1e-300, 42, 'text in a blob column'),"
    " ('x', 1e999, -9223372036854775808, 9223372036854775807);"
    "DELETE FROM 人员 WHERE 姓名 = 'x';"
    "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
    "INSERT INTO kv VALUES('a', 1), ('b', 'ü 😀'), ('c', x'01'), ('nul', CAST(x'610062' AS TEXT)),"
    " ('inf', -1e999), ('empty', ''), ('cr', 'back\\' || char(13, 10) || '\\r');"
    "CREATE INDEX 人员_姓名 ON 人员(姓名 DESC);"
    "CREATE VIEW 高分 AS SELECT 姓名 FROM 人员 WHERE 分数 > 1;"
    "CREATE VIEW 高分的人数 AS SELECT count(*) FROM 高分;"
    "PRAGMA user_version = 42;";

// Fixture shared by the SQL text tests: it dumps the fixture's db, runs scripts into new databases
// and compares a database file with t.db.
class SqlTextTest : public TransferTest {
 protected:
  // How the database in the file differs from t.db: catalogue records, user_version, and
  // each table's rows with their storage classes (none when they are the same).
  std::vector<std::string> differencesFrom(const std::string& file) {
    std::vector<std::string> found;
    // A second connection to t.db with the file attached as "other", so one query can read both
    // databases side by side.
    SqliteDB both;
    EXPECT_TRUE(both.open(folder.file("t.db")));
    EXPECT_TRUE(both.execute("ATTACH '" + file + "' AS other")) << both.errorText();
    // Gives the count as text, or the engine's error in angle brackets when the query fails or
    // yields no row; since that is never "0", a failed query is reported as a difference.
    const auto count = [&](const std::string& sql) {
      RowReader reader;
      if (!reader.open(both, sql) || reader.next() != RowReader::Step::Row)
        return std::string("<") + both.errorText() + ">";
      return std::to_string(reader.integer(0));
    };
    const auto compare = [&](const std::string& what, const std::string& mine,
                             const std::string& theirs) {
      // EXCEPT is one-sided, so each pair is run both ways: a row only in main shows in the first
      // pass, a row only in other in the second.
      for (const auto& [a, b] : {std::pair{mine, theirs}, std::pair{theirs, mine}}) {
        const std::string missing = count("SELECT count(*) FROM (" + a + " EXCEPT " + b + ")");
        if (missing != "0") found.push_back(what + ": " + missing);
      }
    };
    // Page numbers are left out of the catalogue comparison, since two files place the same
    // objects on different pages.
    compare("catalogue", "SELECT type, name, tbl_name, sql FROM main.sqlite_schema",
            "SELECT type, name, tbl_name, sql FROM other.sqlite_schema");
    compare("user_version", "SELECT user_version FROM main.pragma_user_version",
            "SELECT user_version FROM other.pragma_user_version");
    RowReader tables;
    // Tables are taken from main only; a table present only in the other file already shows as a
    // catalogue difference.
    EXPECT_TRUE(tables.open(both, "SELECT name FROM main.sqlite_schema WHERE type = 'table'"));
    std::vector<std::string> names;
    while (tables.next() == RowReader::Step::Row) names.emplace_back(tables.bytes(0));
    for (const std::string& name : names) {
      RowReader columns;
      // Hidden value 1 marks a virtual table's hidden columns, which are skipped; generated
      // columns (hidden 2 and 3) are kept and compared.
      EXPECT_TRUE(columns.open(
          both, "SELECT name FROM pragma_table_xinfo('" + name + "') WHERE hidden <> 1"));
      std::string list;
      while (columns.next() == RowReader::Step::Row) {
        // Each value is paired with its typeof, so 1, 1.0 and '1' count as different.
        const std::string column = quotedName(columns.bytes(0));
        list += (list.empty() ? "" : ", ") + column + ", typeof(" + column + ")";
      }
      const std::string table = quotedName(name);
      compare(name, "SELECT " + list + " FROM main." + table,
              "SELECT " + list + " FROM other." + table);
      // EXCEPT removes duplicate rows, so two tables that differ only in how often a row repeats
      // are caught by comparing row counts.
      const std::string rows = "SELECT count(*) FROM main." + table;
      if (count(rows) != count("SELECT count(*) FROM other." + table))
        found.push_back(name + ": row counts");
    }
    return found;
  }

  // An empty object, as in dump(script), writes the whole database; a name writes that one table
  // or view.
  transfer::TransferResult dump(const std::string& file, const std::string& object = {},
                                const transfer::TransferProgress& progress = goOn()) {
    transfer::SqlDumpRequest request;
    request.file = file;
    request.object = object;
    return transfer::dumpSql(db, request, progress);
  }

  // Runs the script against a new database, and closes it.
  transfer::TransferResult runInNewDatabase(const std::string& script, const std::string& file) {
    SqliteDB fresh;
    EXPECT_TRUE(fresh.open(file, true));
    return transfer::runSqlScript(fresh, script, goOn());
  }

  // Progress callback that answers yes to every call, so a run under it is never cancelled.
  static transfer::TransferProgress goOn() {
    return [](std::int64_t, std::int64_t) { return true; };
  }
};

}  // namespace tabulor::testing
