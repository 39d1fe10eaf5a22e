// The CSV commands through the main window: the menu items, the dialogs, the console's item.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <QDir>

#include <fstream>

#include "console/sql_console_window.h"
#include "console/sql_editor.h"
#include "schema/schema_window_fixture.h"
#include "sqlitedb/codepage.h"
#include "support/busy_dialog.h"
#include "transfer/csv_export_dialog.h"
#include "transfer/csv_import_dialog.h"
#include "transfer/sql_export_dialog.h"

namespace tabulor::testing {
namespace {

// Adds to SchemaWindowTest the helpers these tests need: acting on the modal dialog a command
// opens, reading the import preview, and writing, reading and listing files in the test's folder.
class CsvCommands : public SchemaWindowTest {
 protected:
  // Runs act on the dialog the next command opens, as soon as it is up.
  template <typename Dialog>
  void whenOpen(std::function<void(Dialog&)> act) {
    // A zero-delay single shot runs only once an event loop turns, so act runs inside the dialog's
    // own modal loop while it is up; whenOpen must therefore be called before trigger. act is
    // captured by value because whenOpen returns long before the timer fires.
    QTimer::singleShot(0, [act] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      // When no dialog of the expected type is active, the failure is recorded and any other modal
      // widget is closed, so the command's modal loop returns instead of leaving the test waiting.
      if (!dialog) {
        ADD_FAILURE() << "no dialog";
        if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
        return;
      }
      act(*dialog);
    });
  }

  // The preview's cells, a row's cells joined by '|'.
  static QStringList preview(const CsvImportDialog& dialog) {
    QStringList lines;
    // The first string holds the header labels and each following string holds one row; a preview
    // of 3 columns and 2 rows gives 3 strings of 3 fields each.
    const QTableWidget& table = *dialog.表格_预览;
    QStringList header;
    for (int c = 0; c < table.columnCount(); ++c) header << table.horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('|'));
    for (int r = 0; r < table.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table.columnCount(); ++c) cells << table.item(r, c)->text();
      lines << cells.join(QLatin1Char('|'));
    }
    return lines;
  }

  // The file's path in UTF-8, as QString::fromStdString reads it.
  std::string writeFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF and code-page bytes exactly as given.
    std::ofstream(dir.at(name), std::ios::binary) << bytes;
    // QString::fromStdString reads UTF-8, so returning the path in UTF-8 keeps a name such as
    // 成绩.csv intact.
    return utf8FromPath(dir.at(name));
  }

  static std::string readFile(const QString& path) {
    // toStdString gives the path in UTF-8; a file that cannot be opened reads as an empty string.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The names of the files in the test's folder.
  QStringList files() const { return QDir(path("")).entryList(QDir::Files, QDir::Name); }

  // Lines of the log that say the work was cancelled.
  QStringList cancelLines() const { return logLines().filter(QStringLiteral("已取消：")); }
};

// A spreadsheet application on a Chinese system saves GBK with CR LF: the dialog finds the
// encoding, the preview and the table show the characters.
TEST_F(CsvCommands, ImportsAChineseCodePageFileAsASpreadsheetSavesIt) {
  // The existing table 旧表 has another name, so the import has to create the table 成绩, named after
  // the file.
  openWith("CREATE TABLE 旧表(a)");
  const std::string file = writeFile(
      "成绩.csv",
      "\xD0\xD5\xC3\xFB,\xB3\xC9\xBC\xA8,\xB1\xB8\xD7\xA2\r\n"         // 姓名,成绩,备注
      "\xD5\xC5\xC8\xFD,90,\"\xB1\xB1\xBE\xA9,\xBA\xA3\xB5\xED\"\r\n"  // 张三,90,"北京,海淀"
      "\xC0\xEE\xCB\xC4,85.5,\r\n");                                   // 李四,85.5,
  // The queued path is the answer to the file prompt the import command opens.
  prompts.queueFile(QString::fromStdString(file));
  QStringList seen;
  QString encoding;
  whenOpen<CsvImportDialog>([&](CsvImportDialog& dialog) {
    encoding = dialog.组合框_编码->currentText();
    dialog.组合框_空字段->setCurrentIndex(1);  // NULL
    seen = preview(dialog);
    // The screenshot is taken only when the environment variable is set and has no effect on the
    // outcome.
    if (const char* shot = std::getenv("TABULOR_SHOT")) dialog.grab().save(QString::fromUtf8(shot));
    dialog.按钮_导入->click();
  });
  // trigger returns only after the dialog closes, so everything the callback captured is ready for
  // the checks below.
  trigger(Command::ImportCsv);
  EXPECT_EQ(encoding, QStringLiteral("GBK/GB18030（简体中文）"));
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("姓名|成绩|备注"), QStringLiteral("张三|90|北京,海淀"),
                         QStringLiteral("李四|85.5|NULL")}));
  // The 成绩 column holds 90 and 85.5; ColumnTypeGuess calls it 小数型, which becomes DOUBLE, so 90 is
  // stored as a real and reads back as 90.0. The quoted comma keeps 北京,海淀 as one field, and the
  // emptied 备注 is NULL.
  EXPECT_EQ(rows("SELECT 姓名, 成绩, quote(备注) FROM 成绩"),
            (std::vector<std::vector<std::string>>{{"张三", "90.0", "'北京,海淀'"},
                                                   {"李四", "85.5", "NULL"}}));
  EXPECT_EQ(boxes().back(), (Box{QStringLiteral("已导入 2 条记录到表 成绩。"), {}, 0x40}));
  EXPECT_TRUE(treeLines().contains(QStringLiteral("  成绩")))
      << treeLines().join(',').toStdString();
  EXPECT_EQ(logLines().back(), QStringLiteral("已导入CSV文件：") + QString::fromStdString(file) +
                                   QStringLiteral(" → 表 成绩"));
}

TEST_F(CsvCommands, ImportFailureNamesTheLineAndLeavesTheTableAsItWas) {
  openWith("CREATE TABLE t(k INTEGER UNIQUE, v); INSERT INTO t VALUES(3, 'old')");
  prompts.queueFile(QString::fromStdString(writeFile("in.csv", "k,v\n1,a\n3,b\n")));
  QStringList notes;
  whenOpen<CsvImportDialog>([&](CsvImportDialog& dialog) {
    // Importing into the existing table t, rather than a new one, is what lets the constraint
    // fail.
    dialog.单选框_已有的表->setChecked(true);
    dialog.按钮_导入->click();
  });
  trigger(Command::ImportCsv);
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes().back().text.startsWith(QStringLiteral("导入CSV文件失败：第 3 行：")))
      << boxes().back().text.toStdString();
  EXPECT_EQ(boxes().back().flags, 0x10);
  // Only the old row remains: the row for k = 1, which came before the failing line, was undone as
  // well.
  EXPECT_EQ(rows("SELECT k, v FROM t"), (std::vector<std::vector<std::string>>{{"3", "old"}}));
}

TEST_F(CsvCommands, PreviewSaysWhichRowsAreShortOrLong) {
  openWith("");
  prompts.queueFile(QString::fromStdString(writeFile("in.csv", "a;b\n1\n2;3;4\n")));
  QString notes;
  QString separator;
  whenOpen<CsvImportDialog>([&](CsvImportDialog& dialog) {
    separator = dialog.组合框_分隔符->currentText();
    notes = dialog.标签_预览说明->text();
    // Rejecting the dialog imports nothing, so no table named after the file is created.
    dialog.reject();
  });
  trigger(Command::ImportCsv);
  EXPECT_EQ(separator, QStringLiteral("分号（;）"));
  EXPECT_EQ(notes, QStringLiteral("第 2 行有 1 个字段，比标题行少：缺少的字段存为 NULL。\n"
                                  "第 3 行有 3 个字段，比标题行多：导入时会拒绝这一行。"));
  EXPECT_FALSE(state.db.tableExists("in"));
}

// Every row, not only the thousand the grid shows.
TEST_F(CsvCommands, ExportsEveryRowOfTheSelectedTable) {
  // 1500 rows is more than the grid shows, so the whole count reaching the file proves the rows
  // come from the database.
  openWith(
      "CREATE TABLE t(n, s); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
      "FROM c WHERE i < 1500) INSERT INTO t SELECT i, '第' || i FROM c");
  select(QStringLiteral("t"));
  const QString out = path("t.csv");
  prompts.queueFile(out);
  whenOpen<CsvExportDialog>([&](CsvExportDialog& dialog) {
    if (const char* shot = std::getenv("TABULOR_SHOT_EXPORT"))
      dialog.grab().save(QString::fromUtf8(shot));
    dialog.按钮_导出->click();
  });
  trigger(Command::ExportCsv);
  std::ifstream in(out.toStdString(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first 16 bytes are the byte order mark, the header and the first row, each line ended by
  // CR LF.
  EXPECT_EQ(text.substr(0, 16), "\xEF\xBB\xBFn,s\r\n1,第1\r\n");
  // 1501 line ends: one for the header and one for each of the 1500 rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1501);
  EXPECT_EQ(boxes().back(), (Box{QStringLiteral("已导出 1500 条记录到文件 ") + out, {}, 0x40}));
}

TEST_F(CsvCommands, ExportWantsATableOrViewSelected) {
  // Nothing is selected after opening, so the command stops with a box before it ever asks for a
  // file.
  openWith("CREATE TABLE t(n)");
  trigger(Command::ExportCsv);
  EXPECT_EQ(boxes().back(),
            (Box{QStringLiteral("请先在左侧的数据库结构中选中要导出的表或视图。"), {}, 0x40}));
  EXPECT_TRUE(prompts.records(ScriptedPrompts::Kind::SaveFile).empty());
}

// The console's query, every row, from the SQL box's context menu after its own items.
TEST_F(CsvCommands, ExportsTheConsolesQuery) {
  openWith("CREATE TABLE t(n); INSERT INTO t VALUES(1), (2), (3)");
  // RunSql opens the console as a child of the main window, which is why findChild reaches it.
  trigger(Command::RunSql);
  auto* console = window->findChild<SqlConsoleWindow*>();
  ASSERT_NE(console, nullptr);
  console->编辑框_SQL语句->setPlainText(QStringLiteral("select n * 10 as m from t where n > 1"));
  // Emitting the signal directly builds the context menu without a real right click; the menu is
  // then found by its object name.
  emit console->编辑框_SQL语句->customContextMenuRequested(QPoint(5, 5));
  auto* menu = console->编辑框_SQL语句->findChild<QMenu*>(QStringLiteral("SQL语句_右键菜单"));
  ASSERT_NE(menu, nullptr);
  // After the box's own items and a separator; the console's save follows it.
  const QList<QAction*> items = menu->actions();
  ASSERT_GE(items.size(), 4);
  // The expected order at the end of the menu is a separator, the export item, and the console's
  // save item last.
  EXPECT_TRUE(items[items.size() - 3]->isSeparator());
  QAction* exportItem = items[items.size() - 2];
  EXPECT_EQ(exportItem->text(), QStringLiteral("导出查询结果为CSV文件..."));
  const QString out = path("q.csv");
  prompts.queueFile(out);
  whenOpen<CsvExportDialog>([&](CsvExportDialog& dialog) {
    // With plain UTF-8 there is no leading mark, so the whole file can be compared exactly: only n
    // = 2 and 3 pass the WHERE, giving 20 and 30 under the header m.
    dialog.组合框_编码->setCurrentIndex(2);  // plain UTF-8
    dialog.按钮_导出->click();
  });
  exportItem->trigger();
  std::ifstream in(out.toStdString(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "m\r\n20\r\n30\r\n");
  // Closing the console keeps it from outliving the test.
  console->close();
}

// 取消 anywhere in the export, the row count before it included, stops it: no file, one line
// that says so, no box of success.
TEST_F(CsvCommands, CancelledExportLeavesNoFile) {
  // 300000 rows make the export long enough for a cancel to land while it is still running.
  openWith(
      "CREATE TABLE t(n, s); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
      "FROM c WHERE i < 300000) INSERT INTO t SELECT i, 'row ' || i FROM c");
  select(QStringLiteral("t"));
  // Clears what was recorded so far, so the later checks see only this export.
  prompts.clear();
  const QString out = path("t.csv");
  prompts.queueFile(out);
  whenOpen<CsvExportDialog>([&](CsvExportDialog& dialog) {
    // The tick step is set only once the dialog is up and is reset to 0 after the command, so only
    // the export's own work runs under it.
    environment.setTickStep(1000);
    dialog.按钮_导出->click();
  });
  // The CancellingUser stays alive through trigger; its non-empty cancelledOn shows that a cancel
  // really happened.
  CancellingUser user;
  trigger(Command::ExportCsv);
  environment.setTickStep(0);
  EXPECT_FALSE(user.cancelledOn.isEmpty());
  EXPECT_EQ(cancelLines(), QStringList{QStringLiteral("已取消：导出为CSV文件")});
  EXPECT_FALSE(QFile::exists(out));
  // Only the database file is left in the folder, so no partial or side file remains either.
  EXPECT_EQ(files(), QStringList{QStringLiteral("schema.db")});
  EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
}

// A statement that only the engine calls read-only (it changes no page) is refused before
// anything runs: the user's transaction stays open with its changes.
TEST_F(CsvCommands, TheConsolesTransactionStatementsAreNotExported) {
  openWith("CREATE TABLE t(n)");
  // BEGIN leaves a transaction open with one uncommitted row, which every refused statement has to
  // leave untouched.
  ASSERT_TRUE(state.db.execute("BEGIN; INSERT INTO t VALUES(1)"));
  trigger(Command::RunSql);
  auto* console = window->findChild<SqlConsoleWindow*>();
  ASSERT_NE(console, nullptr);
  // ROLLBACK, COMMIT and SAVEPOINT would end or alter the open transaction, and DELETE changes
  // rows; each must be refused before anything runs. The refusal text comes from queryRefusal.
  for (const QString& sql : {QStringLiteral("ROLLBACK"), QStringLiteral("COMMIT"),
                             QStringLiteral("SAVEPOINT s"), QStringLiteral("DELETE FROM t")}) {
    console->编辑框_SQL语句->setPlainText(sql);
    emit console->编辑框_SQL语句->customContextMenuRequested(QPoint(5, 5));
    auto* menu = console->编辑框_SQL语句->findChild<QMenu*>(QStringLiteral("SQL语句_右键菜单"));
    ASSERT_NE(menu, nullptr);
    // Clearing on each pass means the single expected box belongs to this statement alone.
    prompts.clear();
    // The item is found by its object name, so its position in the menu does not matter here.
    auto* exportItem = menu->findChild<QAction*>(QStringLiteral("菜单_导出查询结果为CSV文件"));
    ASSERT_NE(exportItem, nullptr);
    exportItem->trigger();
    EXPECT_TRUE(prompts.records(ScriptedPrompts::Kind::SaveFile).empty()) << sql.toStdString();
    ASSERT_EQ(boxes().size(), 1u) << sql.toStdString();
    EXPECT_TRUE(boxes().front().text.startsWith(QStringLiteral("导出为CSV文件失败：只能导出")))
        << boxes().front().text.toStdString();
    EXPECT_EQ(boxes().front().flags, 0x10);
    // The transaction still being open shows that neither ROLLBACK nor COMMIT ran.
    EXPECT_TRUE(state.db.inTransaction()) << sql.toStdString();
  }
  // One row shows that DELETE did not run either.
  EXPECT_EQ(rows("SELECT count(*) FROM t"), (std::vector<std::vector<std::string>>{{"1"}}));
  console->close();
}

// A file named as people name files gets a table name the program opens; a name typed that
// it cannot open is warned of first.
TEST_F(CsvCommands, AnImportedTableOpensInTheProgram) {
  openWith("");
  // The hyphen in the file name is not kept: the proposed table name becomes sales_2024.
  const QString file = QString::fromStdString(writeFile("sales-2024.csv", "a,b\n1,x\n2,y\n"));
  prompts.queueFile(file);
  QString proposed;
  whenOpen<CsvImportDialog>([&](CsvImportDialog& dialog) {
    proposed = dialog.编辑框_新表名称->text();
    dialog.按钮_导入->click();
  });
  trigger(Command::ImportCsv);
  EXPECT_EQ(proposed, QStringLiteral("sales_2024"));
  EXPECT_EQ(boxes().back().text, QStringLiteral("已导入 2 条记录到表 sales_2024。"));
  prompts.clear();
  // Selecting the new table opens it with no error box and logs 打开表.
  select(QStringLiteral("sales_2024"));
  EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
  EXPECT_TRUE(logLines().contains(QStringLiteral("打开表：sales_2024")))
      << logLines().join(',').toStdString();

  // A typed name containing a hyphen brings up a question first; the queued answer replies to it.
  // No stops the import, Yes goes ahead, so sales-2024 exists only after the second pass.
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    prompts.clear();
    prompts.queueFile(file);
    prompts.queueAnswer(answer);
    whenOpen<CsvImportDialog>([&](CsvImportDialog& dialog) {
      dialog.编辑框_新表名称->setText(QStringLiteral("sales-2024"));
      dialog.按钮_导入->click();
    });
    trigger(Command::ImportCsv);
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(boxes().front().text.startsWith(QStringLiteral("表名称“sales-2024”")))
        << boxes().front().text.toStdString();
    EXPECT_EQ(boxes().front().flags, 0x134);
    EXPECT_EQ(state.db.tableExists("sales-2024"), answer == Answer::Yes);
  }
}

// Reuses the CSV helpers and adds exportTo, which runs the SQL export through its dialog.
class SqlFileCommands : public CsvCommands {
 protected:
  // Writes the whole database, or what the dialog offers second, to the file.
  void exportTo(const QString& file, bool selected = false) {
    prompts.queueFile(file);
    // selected is captured by value because the callback runs after exportTo's frame is still
    // active but may be read later; index 1 exports the selected table alone.
    whenOpen<SqlExportDialog>([selected](SqlExportDialog& dialog) {
      if (selected) dialog.组合框_导出内容->setCurrentIndex(1);
      if (const char* shot = std::getenv("TABULOR_SHOT_SQL_EXPORT"))
        dialog.grab().save(QString::fromUtf8(shot));
      dialog.按钮_导出->click();
    });
    trigger(Command::ExportSql);
  }
};

// Written out, dropped and run again through the menu: the same tables, rows and views; the
// tree shows them.
TEST_F(SqlFileCommands, ADatabaseWrittenOutRunsInAnother) {
  // O'Brien exercises quote escaping in the written INSERT, and 3.0 in a REAL column checks that
  // reals survive the round trip.
  openWith(
      "CREATE TABLE 客户(id INTEGER PRIMARY KEY, 名称 TEXT, 余额 REAL);"
      "INSERT INTO 客户 VALUES(1, '张三', 10.5), (2, 'O''Brien', 3.0);"
      "CREATE VIEW 有钱 AS SELECT * FROM 客户 WHERE 余额 > 5");
  const QString out = path("all.sql");
  exportTo(out);
  EXPECT_EQ(boxes().back(), (Box{QStringLiteral("已导出 2 条记录到文件 ") + out, {}, 0x40}));
  EXPECT_EQ(logLines().back(), QStringLiteral("已导出为SQL文件：整个数据库 → ") + out);

  // Dropping both objects means that everything found afterwards was rebuilt from the file.
  ASSERT_TRUE(state.db.execute("DROP VIEW 有钱; DROP TABLE 客户"));
  prompts.clear();
  prompts.queueFile(out);
  trigger(Command::RunSqlFile);
  EXPECT_EQ(
      boxes().back(),
      (Box{QStringLiteral("已执行文件 ") + out + QStringLiteral(" 中的 5 条语句。"), {}, 0x40}));
  EXPECT_EQ(logLines().back(), QStringLiteral("已执行SQL文件：") + out);
  // Only 张三 has 余额 above 5; typeof shows the balance is still a real after being re-run.
  EXPECT_EQ(rows("SELECT 名称, typeof(余额) FROM 有钱"),
            (std::vector<std::vector<std::string>>{{"张三", "real"}}));
  EXPECT_TRUE(treeLines().contains(QStringLiteral("  客户")))
      << treeLines().join(',').toStdString();
}

TEST_F(SqlFileCommands, TheSelectedTableAlone) {
  openWith("CREATE TABLE a(x); INSERT INTO a VALUES(1); CREATE TABLE b(y)");
  select(QStringLiteral("a"));
  const QString out = path("a.sql");
  exportTo(out, true);
  // Table b is absent from the file. The INSERT quotes the table name, while CREATE TABLE keeps
  // the statement as it was stored.
  EXPECT_EQ(readFile(out),
            "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nCREATE TABLE a(x);\n"
            "INSERT INTO \"a\" VALUES(1);\nCOMMIT;\n");
  EXPECT_EQ(logLines().back(), QStringLiteral("已导出为SQL文件：表 a → ") + out);
}

// A failing statement half-way: the box names its line and the engine's reason, and the
// database is as before, the user's transaction still open.
TEST_F(SqlFileCommands, AFailingStatementUndoesTheWholeFile) {
  openWith("CREATE TABLE t(n); INSERT INTO t VALUES(1)");
  ASSERT_TRUE(state.db.execute("BEGIN; INSERT INTO t VALUES(2)"));
  const QString file = QString::fromStdString(
      writeFile("bad.sql",
                "INSERT INTO t VALUES(3);\nCREATE TABLE u(a);\n\nINSERT INTO nosuch "
                "VALUES(1);\nINSERT INTO t VALUES(4);\n"));
  prompts.clear();
  prompts.queueFile(file);
  trigger(Command::RunSqlFile);
  EXPECT_EQ(boxes().back(),
            (Box{QStringLiteral("执行SQL文件失败：第 4 行：no such table: nosuch\n\n"
                                "文件中的语句都已撤销，数据库没有改变。"),
                 {},
                 0x10}));
  EXPECT_EQ(logLines().back(), QStringLiteral("[×]执行SQL文件失败"));
  // The file's insert of 3 and the table u are undone, while the user's uncommitted 2 stays and
  // the transaction remains open.
  EXPECT_TRUE(state.db.inTransaction());
  EXPECT_FALSE(state.db.tableExists("u"));
  EXPECT_EQ(rows("SELECT group_concat(n) FROM t"),
            (std::vector<std::vector<std::string>>{{"1,2"}}));
}

// 取消 during either command: no file written, the database as it was, one line in the log.
TEST_F(SqlFileCommands, CancelledLeavesNothing) {
  // 100000 rows keep the SQL export busy long enough to be cancelled.
  openWith(
      "CREATE TABLE t(n, s); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
      "FROM c WHERE i < 100000) INSERT INTO t SELECT i, 'row ' || i FROM c");
  const QString out = path("t.sql");
  {
    prompts.queueFile(out);
    whenOpen<SqlExportDialog>([&](SqlExportDialog& dialog) {
      environment.setTickStep(1000);
      dialog.按钮_导出->click();
    });
    CancellingUser user;
    trigger(Command::ExportSql);
    environment.setTickStep(0);
    EXPECT_FALSE(user.cancelledOn.isEmpty());
  }
  EXPECT_EQ(cancelLines(), QStringList{QStringLiteral("已取消：导出为SQL文件")});
  EXPECT_EQ(files(), QStringList{QStringLiteral("schema.db")});

  // The script first deletes every row and then inserts 20000, so after a cancel the original
  // 100000 rows must all be back.
  std::string script = "DELETE FROM t;\n";
  for (int i = 0; i < 20000; ++i)
    script += "INSERT INTO t VALUES(" + std::to_string(i) + ", 'x');\n";
  prompts.clear();
  prompts.queueFile(QString::fromStdString(writeFile("big.sql", script)));
  {
    // There is no dialog here, so the tick step is set before trigger rather than inside a
    // callback.
    environment.setTickStep(1000);
    CancellingUser user;
    trigger(Command::RunSqlFile);
    environment.setTickStep(0);
    EXPECT_FALSE(user.cancelledOn.isEmpty());
  }
  EXPECT_EQ(cancelLines(), (QStringList{QStringLiteral("已取消：导出为SQL文件"),
                                        QStringLiteral("已取消：执行SQL文件")}));
  EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
  // max(s) compares text, so row 99999 sorts above row 100000; together with the count, this shows
  // the original rows are intact.
  EXPECT_EQ(rows("SELECT count(*), max(s) FROM t"),
            (std::vector<std::vector<std::string>>{{"100000", "row 99999"}}));
}

}  // namespace
}  // namespace tabulor::testing
