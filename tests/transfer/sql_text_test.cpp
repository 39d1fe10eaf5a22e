// A database written out as SQL text and read back by the program's own runner, and SQL
// files run against a database: one unit of work, the line of a failure, 取消.
#include <gtest/gtest.h>

#include "sql_text_fixture.h"
#include "sqlitedb/codepage.h"
#include "support/code_page_scope.h"

namespace tabulor::testing {
namespace {

using namespace tabulor::transfer;
using Status = TransferResult::Status;

TEST_F(SqlTextTest, DatabaseReadBackIsTheSame) {
  ASSERT_TRUE(db.execute(kEverythingSql)) << db.errorText();
  const std::string script = folder.file("dump.sql");
  ASSERT_EQ(dump(script).status, Status::Done);
  const std::string text = readFile(script);
  EXPECT_TRUE(text.starts_with("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n")) << text;
  EXPECT_TRUE(text.ends_with("COMMIT;\n"));
  EXPECT_NE(text.find("PRAGMA user_version=42;\n"), std::string::npos);
  EXPECT_NE(text.find("'say ''hi''; \"there\"'"), std::string::npos);
  EXPECT_NE(text.find("X'00FF10'"), std::string::npos);
  EXPECT_NE(text.find("replace('two\nlines\\r\nand CR LF','\\r',char(13))"), std::string::npos);

  // Read back from UTF-8, and from the Chinese code page, whose file the runner finds out;
  // its emoji need GB18030's four-byte part, which some systems (Wine) lack.
  const bool gb18030 = fourByteGb18030Offered();
  std::vector<FileEncoding> encodings{FileEncoding::Utf8};
  if (gb18030) encodings.push_back(FileEncoding::Gb18030);
  for (const FileEncoding encoding : encodings) {
    SqlDumpRequest request{script, {}, encoding};
    const auto written = dumpSql(db, request, goOn());
    ASSERT_EQ(written.status, Status::Done) << written.fault.reason;
    const std::string back = folder.file("back" + std::to_string(static_cast<int>(encoding)));
    const auto read = runInNewDatabase(script, back);
    ASSERT_EQ(read.status, Status::Done) << read.fault.line << ": " << read.fault.reason;
    EXPECT_EQ(differencesFrom(back), std::vector<std::string>{});
  }
  if (gb18030) {
    EXPECT_NE(readFile(script).find("\xD5\xC5\xC8\xFD"), std::string::npos);  // 张三 in GBK
  }
}

// One table or view: its definition, rows, indexes and triggers, and its AUTOINCREMENT
// count; nothing of the rest.
TEST_F(SqlTextTest, OneTableOrViewAlone) {
  ASSERT_TRUE(db.execute(kEverythingSql)) << db.errorText();
  const std::string script = folder.file("one.sql");
  ASSERT_EQ(dump(script, "人员").status, Status::Done);
  ASSERT_EQ(runInNewDatabase(script, folder.file("one.db")).status, Status::Done);
  SqliteDB one;
  ASSERT_TRUE(one.open(folder.file("one.db")));
  EXPECT_EQ(one.listTables(true, true, false),
            (std::vector<std::string>{"sqlite_sequence", "人员"}));
  RowReader reader;
  ASSERT_TRUE(reader.open(one,
                          "SELECT (SELECT count(*) FROM 人员), (SELECT seq FROM "
                          "sqlite_sequence), (SELECT group_concat(name) FROM sqlite_schema "
                          "WHERE type IN ('index', 'trigger')), (SELECT user_version FROM "
                          "pragma_user_version)"));
  ASSERT_EQ(reader.next(), RowReader::Step::Row);
  EXPECT_EQ(reader.integer(0), 4);
  EXPECT_EQ(reader.integer(1), 5);
  EXPECT_EQ(reader.bytes(2), "人员_记录,人员_姓名");
  EXPECT_EQ(reader.integer(3), 0);

  ASSERT_EQ(dump(script, "高分").status, Status::Done);
  EXPECT_EQ(readFile(script),
            "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
            "CREATE VIEW 高分 AS SELECT 姓名 FROM 人员 WHERE 分数 > 1;\nCOMMIT;\n");
}

// The file is cut at statement ends the engine finds: a ';' in a text, a comment or a
// trigger's body ends nothing; a last statement without ';' runs; a dump's own BEGIN and
// COMMIT are the bounds of the run's unit; a file in the Chinese code page is found out.
TEST_F(SqlTextTest, StatementsEndWhereTheEngineEndsThem) {
  const std::string gbkName = "\xC3\xFB\xB3\xC6";  // 名称
  const std::string script = writeFile(
      "s.sql",
      "BEGIN TRANSACTION;\n"
      "CREATE TABLE t(a, " +
          gbkName +
          ");  -- a comment; with a ';'\n"
          "/* another; */ INSERT INTO t VALUES('x;y', 'one\r\ntwo');\n"
          "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  UPDATE t SET a = a || ';' WHERE rowid = "
          "new.rowid;\n  SELECT 1;\nEND;\n"
          "INSERT INTO t VALUES('\xD5\xC5\xC8\xFD', 2)\n;COMMIT;\n"
          "INSERT INTO t(a) VALUES('last')");
  const auto result = runSqlScript(db, script, goOn());
  ASSERT_EQ(result.status, Status::Done) << result.fault.line << ": " << result.fault.reason;
  EXPECT_EQ(result.rows, 5);
  EXPECT_EQ(rows("SELECT a, coalesce(名称, '-') FROM t"),
            (std::vector<std::string>{"x;y|one\r\ntwo", "张三;|2", "last;|-"}));
  EXPECT_FALSE(db.inTransaction());
}

// Whatever stops a script, nothing of it remains; a failing statement is named by the line
// it starts on, with the engine's reason. Inside the user's transaction, the user's own
// changes and the transaction stay.
TEST_F(SqlTextTest, AStoppedScriptLeavesNothing) {
  ASSERT_TRUE(db.execute("CREATE TABLE u(k INTEGER UNIQUE); INSERT INTO u VALUES(1)"));
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "INSERT INTO fresh VALUES(" + std::to_string(i) + ");\n";
  struct Case {
    const char* name;
    std::string script;
    TransferProgress progress;
    Status status;
    std::int64_t line;
    const char* reason;
  };
  // Says no on its call-th question.
  const auto stopOnCall = [](int call) -> TransferProgress {
    return [call, calls = 0](std::int64_t, std::int64_t) mutable { return ++calls < call; };
  };
  const Case cases[] = {
      {"NoSuchTable",
       "CREATE TABLE fresh(a);\nINSERT INTO u VALUES(2);\nINSERT INTO fresh\n"
       "VALUES('a\nb');\n\n  INSERT INTO nosuch VALUES(1);\nINSERT INTO u VALUES(3);",
       goOn(), Status::Failed, 7, "no such table: nosuch"},
      {"Constraint",
       "CREATE TABLE fresh(a);\r\nINSERT INTO u VALUES(2);\r\nINSERT INTO u VALUES(1);", goOn(),
       Status::Failed, 3, "UNIQUE constraint failed: u.k"},
      {"Unfinished", "CREATE TABLE fresh(a);\nINSERT INTO fresh VALUES('open);\n", goOn(),
       Status::Failed, 2, nullptr},
      {"Rollback", "CREATE TABLE fresh(a);\nROLLBACK;\n", goOn(), Status::Failed, 2, nullptr},
      {"WritableSchema",
       "CREATE TABLE fresh(a);\nPRAGMA writable_schema=ON;\nINSERT INTO sqlite_schema VALUES("
       "'table', 'v', 'v', 0, 'CREATE VIRTUAL TABLE v USING fts5(x)');\nSELECT nosuch();\n",
       goOn(), Status::Failed, 4, "no such function: nosuch"},
      {"CancelledHalfWay", "CREATE TABLE fresh(a);\n" + many, stopOnCall(1), Status::Cancelled, 0,
       nullptr},
      {"CancelledAtTheEnd", "CREATE TABLE fresh(a);\n", stopOnCall(2), Status::Cancelled, 0,
       nullptr},
  };
  for (const bool userTransaction : {false, true}) {
    if (userTransaction) {
      ASSERT_TRUE(db.execute("BEGIN; INSERT INTO u VALUES(10)"));
    }
    for (const Case& c : cases) {
      const auto result = runSqlScript(db, writeFile("s.sql", c.script), c.progress);
      EXPECT_EQ(result.status, c.status) << c.name;
      EXPECT_EQ(result.fault.line, c.line) << c.name;
      if (c.reason) {
        EXPECT_EQ(result.fault.reason, c.reason) << c.name;
      }
      EXPECT_FALSE(db.tableExists("fresh")) << c.name;
      EXPECT_EQ(value("SELECT group_concat(k) FROM u"), userTransaction ? "1,10" : "1") << c.name;
      EXPECT_EQ(db.inTransaction(), userTransaction) << c.name;
      EXPECT_EQ(value("SELECT count(*) FROM sqlite_schema WHERE name = 'v'"), "0") << c.name;
      RowReader writable;
      ASSERT_TRUE(writable.open(db, "PRAGMA writable_schema"));
      ASSERT_EQ(writable.next(), RowReader::Step::Row);
      EXPECT_EQ(writable.integer(0), 0) << c.name;
    }
  }
}

// With foreign keys enforced, a dump's rows may come before the rows they refer to; a
// reference still missing at the end fails the whole file.
TEST_F(SqlTextTest, ForeignKeysAreCheckedAtTheEnd) {
  ASSERT_TRUE(
      db.execute("PRAGMA foreign_keys=ON; CREATE TABLE p(id INTEGER PRIMARY KEY);"
                 "CREATE TABLE c(p REFERENCES p(id))"));
  const auto script = [&](const std::string& child) {
    return writeFile("fk.sql",
                     "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nINSERT INTO c VALUES(" + child +
                         ");\nINSERT INTO p VALUES(1);\nCOMMIT;\n");
  };
  EXPECT_EQ(runSqlScript(db, script("1"), goOn()).status, Status::Done);
  ASSERT_TRUE(db.execute("DELETE FROM c; DELETE FROM p"));
  const auto result = runSqlScript(db, script("2"), goOn());
  EXPECT_EQ(result.status, Status::Failed);
  EXPECT_EQ(result.fault.reason, "FOREIGN KEY constraint failed");
  EXPECT_EQ(value("SELECT (SELECT count(*) FROM p) + (SELECT count(*) FROM c)"), "0");
  EXPECT_EQ(value("SELECT foreign_keys FROM pragma_foreign_keys"), "1");
}

// A dump is written whole or not at all: 取消 at any moment leaves no file, and a file that
// was there as it was.
TEST_F(SqlTextTest, ACancelledDumpLeavesNoFile) {
  ASSERT_TRUE(db.execute(
      "CREATE TABLE v(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < 5000) INSERT INTO v SELECT i FROM n"));
  const std::string path = writeFile("out.sql", "old contents");
  for (const std::int64_t stopAt : {0, 2048, 5000}) {
    const auto result = dump(path, {}, [stopAt](std::int64_t done, std::int64_t total) {
      EXPECT_EQ(total, 5000);
      return done < stopAt;
    });
    EXPECT_EQ(result.status, Status::Cancelled) << stopAt;
    EXPECT_EQ(readFile(path), "old contents") << stopAt;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << stopAt;  // t.db and out.sql
  }
}

// Long statements cut by the pieces the file is read in, and a file far bigger than a piece.
TEST_F(SqlTextTest, ABigFileRunsWhole) {
  std::string longText;
  for (int i = 0; i < 700; ++i) longText += "长文本;'' ";
  std::string script = "CREATE TABLE t(n, s);\n";
  for (int i = 0; i < 1000; ++i)
    script += "INSERT INTO t VALUES(" + std::to_string(i) + ", '" + longText + "');\n";
  ASSERT_GT(script.size(), std::size_t{4} << 20);
  const auto result = runSqlScript(db, writeFile("big.sql", script), goOn());
  ASSERT_EQ(result.status, Status::Done) << result.fault.line << ": " << result.fault.reason;
  EXPECT_EQ(value("SELECT count(*) || ' ' || sum(n) || ' ' || count(DISTINCT s) || ' ' || "
                  "length(min(s)) FROM t"),
            "1000 499500 1 4200");
}

}  // namespace
}  // namespace tabulor::testing
