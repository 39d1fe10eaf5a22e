/*
 * Checks exportCsv, which runs a query that only reads on the fixture's database and writes the
 * rows to a CSV file, and realText, which gives the text of a real. exportTo fills a
 * CsvExportRequest, and otherFiles lists the folder beside t.db to show that no temporary file
 * stays behind. The cases cover how each storage class is written and quoted, encodings and their
 * byte order marks, tab separation without a header, and an existing file that survives a failed
 * or cancelled export. They also cover refusing statements that change anything, and a round trip
 * through importCsv that keeps the values.
 */
#include "transfer/core/csv_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "transfer/core/csv_import.h"
#include "transfer_fixture.h"

namespace tabulor::testing {
namespace {

using namespace tabulor::transfer;
using Status = TransferResult::Status;

// A progress callback that always answers true, so no export stops by itself.
const TransferProgress kGoOn = [](std::int64_t, std::int64_t) { return true; };

class CsvExport : public TransferTest {
 protected:
  TransferResult exportTo(const std::string& path, const std::string& sql,
                          FileEncoding encoding = FileEncoding::Utf8,
                          const TransferProgress& progress = kGoOn) {
    CsvExportRequest request;
    request.sql = sql;
    request.file = path;
    request.encoding = encoding;
    return exportCsv(db, request, 0, progress);
  }

  // The names in the folder besides the database: no temporary file may stay behind.
  std::vector<std::string> otherFiles() {
    std::vector<std::string> names;
    // Only names are compared; t.db is the fixture's own database file and is left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().filename() != "t.db") names.push_back(entry.path().filename().string());
    // Sorted so the comparison does not depend on the order of the directory listing.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Names and values holding a comma, a quote or a line break are quoted, with inner quotes doubled.
// An empty string is written as "" while NULL is an empty field, and a blob is written as its
// hexadecimal digits. The lowest integer is written in full, and reals are written so they read
// back exactly, so 1e20 becomes 1e+20. Blanks around text stay unquoted, and each row ends in
// CRLF.
TEST_F(CsvExport, WritesEachStorageClassAsTheEngineHoldsIt) {
  ASSERT_TRUE(db.execute(
      "CREATE TABLE v(\"a,b\", c); INSERT INTO v VALUES"
      "(42, 0.1), (-9223372036854775808, 1.0), (1e20, 0.30000000000000004),"
      "('say \"hi\"', 'x,y'), ('two\r\nlines', ''), (NULL, x'00FF10'), ('张三', ' 007 ')"));
  const std::string path = folder.file("out.csv");
  const auto result = exportTo(path, wholeTableQuery("v"));
  ASSERT_EQ(result.status, Status::Done) << result.fault.reason;
  EXPECT_EQ(result.rows, 7);
  EXPECT_EQ(readFile(path),
            "\"a,b\",c\r\n"
            "42,0.1\r\n"
            "-9223372036854775808,1.0\r\n"
            "1e+20,0.30000000000000004\r\n"
            "\"say \"\"hi\"\"\",\"x,y\"\r\n"
            "\"two\r\nlines\",\"\"\r\n"
            ",00FF10\r\n"
            "张三, 007 \r\n");
}

// Each value's text must parse back with strtod to the same double, including the smallest
// subnormal and the largest finite value; a whole real keeps its .0, and negative infinity is
// written -Inf.
TEST_F(CsvExport, RealsReadBackEqual) {
  for (const double value : {0.1, 1.0 / 3, 1e-300, -2.5e300, 123456789.123, 5e-324,
                             std::numeric_limits<double>::max(), 1e15, 1e16})
    EXPECT_EQ(std::strtod(realText(value).c_str(), nullptr), value) << realText(value);
  EXPECT_EQ(realText(2.0), "2.0");
  EXPECT_EQ(realText(-INFINITY), "-Inf");
}

// Utf8WithBom puts the three-byte mark first, Utf8 writes none, and Gb18030 converts the text;
// every case overwrites the same file.
TEST_F(CsvExport, EncodingsAndTheirMarks) {
  ASSERT_TRUE(db.execute("CREATE TABLE v(名称); INSERT INTO v VALUES('张三')"));
  const std::pair<FileEncoding, std::string> cases[] = {
      {FileEncoding::Utf8WithBom, "\xEF\xBB\xBF名称\r\n张三\r\n"},
      {FileEncoding::Utf8, "名称\r\n张三\r\n"},
      {FileEncoding::Gb18030, "\xC3\xFB\xB3\xC6\r\n\xD5\xC5\xC8\xFD\r\n"},
  };
  for (const auto& [encoding, bytes] : cases) {
    const std::string path = folder.file("out.csv");
    ASSERT_EQ(exportTo(path, wholeTableQuery("v"), encoding).status, Status::Done);
    EXPECT_EQ(readFile(path), bytes);
  }
}

TEST_F(CsvExport, TabSeparatedWithoutHeader) {
  ASSERT_TRUE(db.execute("CREATE TABLE v(a, b); INSERT INTO v VALUES('x,y', 'p\tq')"));
  // Aggregate order: query, file, encoding, separator, then false for the header row. With a tab
  // as separator a comma needs no quoting but a tab does.
  CsvExportRequest request{wholeTableQuery("v"), folder.file("out.tsv"), FileEncoding::Utf8, '\t',
                           false};
  ASSERT_EQ(exportCsv(db, request, 1, kGoOn).status, Status::Done);
  EXPECT_EQ(readFile(request.file), "x,y\t\"p\tq\"\r\n");
}

// A failure or 取消 leaves no partial file, and a file that was there as it was.
TEST_F(CsvExport, StoppedExportsLeaveTheOldFileAlone) {
  // 5000 rows give the cancellation cases room to stop part-way through.
  ASSERT_TRUE(db.execute(
      "CREATE TABLE v(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < 5000) INSERT INTO v SELECT i FROM n"));
  // The target already exists with known contents, which every case must leave intact.
  const std::string path = writeFile("out.csv", "old contents");
  struct Case {
    const char* name;
    std::string sql;
    TransferProgress progress;
    Status status;
  };
  // FailsHalfWay overflows at row 3000 by taking abs of the lowest integer. The cancel cases
  // answer false once 2048 rows, and then all 5000, are done. CancelledInALongStep answers false
  // at every call, while the query spends its time sorting, and DELETE is refused as a statement
  // that writes.
  const Case cases[] = {
      {"FailsHalfWay",
       "SELECT CASE WHEN x = 3000 THEN abs(-9223372036854775807 - 1) ELSE x END FROM v", kGoOn,
       Status::Failed},
      {"CancelledHalfWay", "SELECT x FROM v",
       [](std::int64_t done, std::int64_t) { return done < 2048; }, Status::Cancelled},
      {"CancelledAtTheEnd", "SELECT x FROM v",
       [](std::int64_t done, std::int64_t) { return done < 5000; }, Status::Cancelled},
      {"CancelledInALongStep", "SELECT x FROM v ORDER BY random()",
       [](std::int64_t, std::int64_t) { return false; }, Status::Cancelled},
      {"RefusesAStatementThatWrites", "DELETE FROM v", kGoOn, Status::Failed},
  };
  for (const Case& c : cases) {
    const auto result = exportTo(path, c.sql, FileEncoding::Utf8, c.progress);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(readFile(path), "old contents") << c.name;
    // Only out.csv is left in the folder, so whatever temporary file an export wrote has been
    // removed.
    EXPECT_EQ(otherFiles(), std::vector<std::string>{"out.csv"}) << c.name;
  }
  // The refused DELETE took no row away.
  EXPECT_EQ(value("SELECT count(*) FROM v"), "5000");
}

// Only a query that hands back rows and changes nothing is exported; anything else is
// refused before it runs, whatever the engine calls read-only, and the user's open
// transaction, its changes and the connection stay as they were.
TEST_F(CsvExport, OnlyQueriesThatReadAreExported) {
  ASSERT_TRUE(db.execute("CREATE TABLE v(x); INSERT INTO v VALUES(1)"));
  // An open transaction with its own change and a savepoint; any refused statement, had it run,
  // would end, commit or alter this state.
  ASSERT_TRUE(db.execute("BEGIN; INSERT INTO v VALUES(2); SAVEPOINT s"));
  const char* refused[] = {"ROLLBACK",
                           "COMMIT",
                           "BEGIN",
                           "END",
                           "SAVEPOINT other",
                           "RELEASE s",
                           "ROLLBACK TO s",
                           "ATTACH ':memory:' AS other",
                           "DETACH temp",
                           "PRAGMA user_version = 3",
                           "PRAGMA foreign_keys = ON",
                           "DELETE FROM v",
                           "WITH c AS (SELECT 1) DELETE FROM v",
                           "CREATE TABLE w(a)",
                           "ANALYZE",
                           "VACUUM"};
  const std::string path = folder.file("out.csv");
  for (const char* sql : refused) {
    const auto result = exportTo(path, sql);
    EXPECT_EQ(result.status, Status::Failed) << sql;
    EXPECT_FALSE(result.fault.reason.empty()) << sql;
    // queryRefusal reports the same refusal on its own, for the same statement.
    EXPECT_TRUE(queryRefusal(db, sql)) << sql;
    // A refused export creates no file at all.
    EXPECT_FALSE(std::filesystem::exists(path)) << sql;
    EXPECT_TRUE(db.inTransaction()) << sql;
  }
  // Had any refused statement run, the row count, user_version or the attached database list would
  // show it.
  EXPECT_EQ(value("SELECT count(*) FROM v"), "2");
  EXPECT_EQ(value("SELECT user_version FROM pragma_user_version"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM pragma_database_list WHERE name = 'other'"), "0");
  for (const char* sql : {"SELECT x FROM v", "values (1), (2)",
                          "  -- note\n with c AS (SELECT 1) "
                          "SELECT * FROM c",
                          "PRAGMA table_info(v)", "/* x */ PRAGMA user_version"}) {
    EXPECT_FALSE(queryRefusal(db, sql)) << sql;
    EXPECT_EQ(exportTo(path, sql).status, Status::Done) << sql;
  }
  EXPECT_TRUE(db.inTransaction());
}

// A temporary table of the same name does not stand in for the table of the database.
TEST_F(CsvExport, ATableIsTheMainDatabasesOne) {
  // The temp table v shadows main.v for an unqualified name; the query from wholeTableQuery must
  // still read the main database's table.
  ASSERT_TRUE(
      db.execute("CREATE TABLE v(x); INSERT INTO v VALUES('main');"
                 "CREATE TEMP TABLE v(x); INSERT INTO v VALUES('temp'), ('temp')"));
  const std::string path = folder.file("out.csv");
  ASSERT_EQ(exportTo(path, wholeTableQuery("v")).status, Status::Done);
  EXPECT_EQ(readFile(path), "x\r\nmain\r\n");
  // countRows finds the main table's single row too, not the two temporary ones.
  EXPECT_EQ(countRows(db, "v"), 1);
}

// Export a table, import the file into a new table: the same rows and values. A blob comes
// back as its hexadecimal text.
TEST_F(CsvExport, RoundTripKeepsRowsAndValues) {
  // The rows cover both integer bounds, reals that need every digit, empty text beside NULL, an
  // empty blob, quotes, commas and line breaks inside text, and blanks around text.
  ASSERT_TRUE(
      db.execute("CREATE TABLE src(i INTEGER, r REAL, t TEXT, b BLOB);"
                 "INSERT INTO src VALUES"
                 "(1, 5.0, '张三', x'00FF'),"
                 "(-9223372036854775808, 1.0, '', NULL),"
                 "(NULL, 0.30000000000000004, NULL, x''),"
                 "(9223372036854775807, -2.5e300, '007', x'7F'),"
                 "(0, NULL, '\"引号\", 逗号\r\n换行', x'E5BCA0'),"
                 "(42, 1e-300, ' 前后空格 ', NULL)"));
  // Each encoding is exported and read back with detectEncoding on the file's start, so the import
  // itself recognises the mark or the GB18030 bytes.
  for (const FileEncoding encoding : {FileEncoding::Utf8WithBom, FileEncoding::Gb18030}) {
    const std::string path = folder.file("round.csv");
    ASSERT_EQ(exportTo(path, wholeTableQuery("src"), encoding).status, Status::Done);
    CsvImportRequest request;
    request.file = path;
    request.format = {detectEncoding(readFileStart(path)), ',', true};
    request.table = "back";
    // emptyAsNull turns an unquoted empty field back into NULL, which is how NULL was written; the
    // empty text, written as "", stays text.
    request.emptyAsNull = true;
    const auto imported = importCsv(db, request, kGoOn);
    ASSERT_EQ(imported.status, Status::Done) << imported.fault.reason;
    EXPECT_EQ(imported.rows, 6);
    // Values equal and of the same storage class: 1.0 and 1 are equal, yet not the same.
    EXPECT_EQ(value("SELECT count(*) FROM src JOIN back ON src.rowid = back.rowid "
                    "WHERE src.i IS back.i AND src.r IS back.r AND src.t IS back.t "
                    "AND typeof(src.i) = typeof(back.i) AND typeof(src.r) = typeof(back.r) "
                    "AND typeof(src.t) = typeof(back.t) "
                    "AND (src.b IS NULL AND back.b IS NULL OR hex(src.b) IS back.b)"),
              "6");
    // Row 1's values come back as an integer and as text, not as two texts.
    EXPECT_EQ(rows("SELECT typeof(i), typeof(t) FROM back WHERE rowid = 1"),
              std::vector<std::string>{"integer|text"});
    ASSERT_TRUE(db.execute("DROP TABLE back"));
  }
}

}  // namespace
}  // namespace tabulor::testing
