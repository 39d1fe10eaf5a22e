// SQL text between the program and the sqlite3 shell: our dump loaded by the shell, the
// shell's own dump run by the program, both into databases equal to the original.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sql_text_fixture.h"

namespace tabulor::testing {
namespace {

using namespace tabulor::transfer;
using Status = TransferResult::Status;

// A full-text table, whose module keeps its contents in shadow tables; the planner's
// statistics; stored and virtual generated columns.
const char* const kShellSql =
    "CREATE VIRTUAL TABLE ft USING fts5(title, body);"
    "INSERT INTO ft VALUES('你好 world', 'first'), ('hello again', 'second;''quoted''');"
    "CREATE TABLE g(a INTEGER, b AS (a * 2) STORED, c TEXT AS (a || '!'), d REAL);"
    "INSERT INTO g(a, d) VALUES(1, 0.1), (2, 2.0), (NULL, NULL);"
    "CREATE INDEX g_a ON g(a);"
    "ANALYZE;";

class ShellSqlText : public SqlTextTest {
 protected:
  static int shell(const std::string& arguments) {
    return std::system(("sqlite3 " + arguments + " 2>&1").c_str());
  }

  // Rows of the full-text table that answer MATCH, read in the file.
  std::string matches(const std::string& file, const std::string& query) {
    SqliteDB other;
    EXPECT_TRUE(other.open(file));
    RowReader reader;
    if (!reader.open(other,
                     "SELECT group_concat(title, '|') FROM ft WHERE ft MATCH '" + query + "'") ||
        reader.next() != RowReader::Step::Row)
      return "<" + other.errorText() + ">";
    return std::string(reader.bytes(0));
  }
};

TEST_F(ShellSqlText, OurDumpLoadsInTheShell) {
  for (const char* sql : {kEverythingSql, kShellSql}) {
    ASSERT_TRUE(db.execute(sql)) << db.errorText();
    const std::string script = folder.file("dump.sql");
    ASSERT_EQ(dump(script).status, Status::Done);
    const std::string loaded = folder.file("shell.db");
    std::filesystem::remove(loaded);
    ASSERT_EQ(shell("-bail '" + loaded + "' < '" + script + "'"), 0);
    EXPECT_EQ(differencesFrom(loaded), std::vector<std::string>{}) << sql;
    ASSERT_TRUE(db.execute("DROP TABLE IF EXISTS ft; DROP TABLE IF EXISTS g"));
  }
  EXPECT_EQ(matches(folder.file("shell.db"), "hello"), "hello again");
}

TEST_F(ShellSqlText, TheShellsDumpRunsThroughTheProgram) {
  ASSERT_TRUE(db.execute(kShellSql)) << db.errorText();
  ASSERT_TRUE(db.execute("PRAGMA user_version = 3"));  // the shell's dump leaves it out
  db.close();
  const std::string script = folder.file("shell.sql");
  ASSERT_EQ(shell("'" + folder.file("t.db") + "' .dump > '" + script + "'"), 0);
  ASSERT_TRUE(db.open(folder.file("t.db")));
  ASSERT_TRUE(db.execute("PRAGMA user_version = 0"));

  SqliteDB fresh;
  ASSERT_TRUE(fresh.open(folder.file("back.db"), true));
  const auto result = runSqlScript(fresh, script, goOn());
  ASSERT_EQ(result.status, Status::Done) << result.fault.line << ": " << result.fault.reason;
  {
    // The connection that ran it reads the full-text table at once.
    RowReader reader;
    ASSERT_TRUE(reader.open(fresh, "SELECT title FROM ft WHERE ft MATCH '你好'"));
    ASSERT_EQ(reader.next(), RowReader::Step::Row) << fresh.errorText();
    EXPECT_EQ(reader.bytes(0), "你好 world");
  }
  fresh.close();
  EXPECT_EQ(differencesFrom(folder.file("back.db")), std::vector<std::string>{});
  EXPECT_EQ(matches(folder.file("back.db"), "again"), "hello again");
}

}  // namespace
}  // namespace tabulor::testing
