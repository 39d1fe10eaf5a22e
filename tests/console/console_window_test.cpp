/*
 * Drives the SQL console opened from the main window through ConsoleWindowTest. It covers opening
 * with or without a database, the table tree and double-click insertion, and the query or execute
 * mode chosen from the first word. It also covers running statements into the main grid or against
 * the database, cancelling a long query, code page limits, importing SQL files, the template list
 * read from the program folder, and the layout on resize. Most tests call openConsole after the
 * fixture's SetUp has opened console.db, then type or run text and read the main grid, the
 * recorded message boxes and the log. The helpers at the top flatten a tree and a grid row into
 * strings so that a whole result compares in one assertion.
 */
#include <sqlite3.h>

#include <fstream>

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "console_window_fixture.h"
#include "files/database_files.h"
#include "sqlitedb/sqlite_dataset.h"
#include "support/busy_dialog.h"
#include "support/code_page_scope.h"

namespace tabulor::testing {
namespace {

using ConsoleWindow = ConsoleWindowTest;

// Flattens the console tree into one line per table and one per field, each field indented by two
// spaces; deeper levels are not read.
QStringList consoleTree(const QTreeWidget& tree) {
  QStringList lines;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* table = tree.topLevelItem(i);
    lines << table->text(0);
    for (int j = 0; j < table->childCount(); ++j)
      lines << QStringLiteral("  ") + table->child(j)->text(0);
  }
  return lines;
}

// Reads one grid row including the fixed number column, so row 0 is the heading and each data row
// starts with its sequence number.
QStringList gridRow(const EGrid& grid, int row) {
  QStringList cells;
  for (int c = 0; c < grid.columnCount(); ++c) cells << grid.cellText(row, c);
  return cells;
}

TEST_F(ConsoleWindow, OpensFromMenuAndToolbarEvenWithoutADatabase) {
  // Undoes the fixture's SetUp, which opened console.db.
  closeDatabase(*window);
  ASSERT_TRUE(inNoDatabaseState());
  // Opened through the toolbar button here, where openConsole uses the menu action.
  window->toolbarButton(Command::RunSql)->trigger();
  console = window->findChild<SqlConsoleWindow*>();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->windowTitle(), QStringLiteral("执行SQL语句"));
  EXPECT_TRUE(console->isModal());
  // With no database the tree stays empty.
  EXPECT_EQ(console->树型框1->topLevelItemCount(), 0);
  EXPECT_TRUE(queryMode());
  EXPECT_FALSE(executeMode());

  // Without a database both modes fail with the run-failed box and an empty engine text.
  run(QStringLiteral("select 1"));
  EXPECT_EQ(lastBox(), runFailedBox(QString()));
  setMode(false);
  console->runConsoleSql();
  EXPECT_EQ(lastBox(), runFailedBox(QString()));
  // The console is deleted on close, not only hidden, so findChild finds nothing afterwards.
  closeConsole();
  EXPECT_EQ(window->findChild<SqlConsoleWindow*>(), nullptr);
}

TEST_F(ConsoleWindow, TreeListsTheTablesWithTheirFieldsOnly) {
  // A view and a temp table sit beside the second table, and the tree must list only the two main
  // tables.
  ASSERT_TRUE(state.db.execute(
      "create table 订单 (编号 integer primary key, 金额); create view v as select a from t;"
      "create temp table tt (y)"));
  openConsole();
  // Fields are listed in the order of the table definition.
  EXPECT_EQ(consoleTree(*console->树型框1),
            QStringList({"t", "  a", "  b", "订单", "  编号", "  金额"}));
}

TEST_F(ConsoleWindow, DoubleClickInsertsTheNameAtTheCaretAndRestoresTheClipboard) {
  // One double-click case: the item path, the starting text, the selection offsets and the text
  // expected afterwards.
  struct Case {
    const char* item;  // "table" or "table/field"
    const char* text;
    int selectionStart;
    int selectionEnd;  // equal to the start: a caret
    const char* expected;
  };
  // A table inserts its bare name and a field inserts table.field; either replaces any selection.
  const Case cases[] = {
      {"t", "select * from ", 14, 14, "select * from t"},
      {"t/b", "select  from t", 7, 7, "select t.b from t"},
      {"t/a", "select X from t", 7, 8, "select t.a from t"},  // replaces the selection
  };
  openConsole();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The clipboard is set before each case so that a missed restore can be told apart.
    environment.setClipboardText(QStringLiteral("earlier text"));
    type(QString::fromUtf8(c.text));
    // The offsets are set after typing, because typing replaces the whole text.
    console->编辑框_SQL语句->setSelectionOffsets(c.selectionStart, c.selectionEnd);
    const QStringList path = QString::fromUtf8(c.item).split(QLatin1Char('/'));
    // Only the first top-level match is taken, and value(0) gives null when none matches.
    QTreeWidgetItem* item = console->树型框1->findItems(path[0], Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // If no child matches, item stays the table.
    for (int i = 0; path.size() > 1 && i < item->childCount(); ++i)
      if (item->child(i)->text(0) == path[1]) item = item->child(i);
    // The signal is emitted directly instead of simulating mouse clicks.
    emit console->树型框1->itemDoubleClicked(item, 0);
    EXPECT_EQ(console->sqlText(), QString::fromUtf8(c.expected));
    EXPECT_EQ(environment.clipboardText(), QStringLiteral("earlier text"));
  }
}

TEST_F(ConsoleWindow, TheInsertedNameCountsAsAnEdit) {
  openConsole();
  // Execute is chosen before typing, and the second setMode stands for the user's explicit choice
  // after typing.
  setMode(false);
  type(QStringLiteral("select * from "));
  setMode(false);  // the user chose execute after typing
  // An empty clipboard checks that an empty value is restored too.
  environment.setClipboardText(QString());
  console->编辑框_SQL语句->moveCaretToEnd();
  // The first top-level item is table t; insertTreeNameAtCaret inserts the current item's name.
  console->树型框1->setCurrentItem(console->树型框1->topLevelItem(0));
  console->insertTreeNameAtCaret();
  // The insertion counts as an edit, so the first word select switches back to query despite the
  // user's choice.
  EXPECT_TRUE(queryMode());
  EXPECT_EQ(environment.clipboardText(), QString());
}

TEST_F(ConsoleWindow, ModeFollowsTheFirstWord) {
  struct Case {
    const char* text;
    bool queryBefore;
    bool queryAfter;
  };
  const Case cases[] = {
      {"  SELECT a from t", false, true},
      {"　select 1", false, true},  // full-width blank
      {"selection", false, true},
      {"Update t set a = 1", true, false},
      {"dropped", true, false},
      {"insert into t values (3, 'c')", true, false},
      {"alter table t add c", true, true},
      {"alter table t add c", false, false},
      {"", false, false},
      {"\tselect 1", false, false},  // tabs stay
      {"pragma table_info(t)", true, true},
  };
  openConsole();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The mode is set before typing, because typing applies the first-word rule.
    setMode(c.queryBefore);
    type(QString::fromUtf8(c.text));
    EXPECT_EQ(queryMode(), c.queryAfter);
    // In every case the two radio buttons are opposite.
    EXPECT_NE(executeMode(), c.queryAfter);
  }
}

// A query long enough for the busy dialog, then its box, with the real dialogs: the box
// once opened over the busy dialog, which went while the box was up and took it along.
TEST_F(ConsoleWindow, TheBoxAfterALongQueryOutlivesTheBusyDialog) {
  openConsole();
  // The console is really shown and made active, so a real message box becomes the active modal
  // widget.
  console->show();
  QApplication::setActiveWindow(console);
  // Without the scripted prompts the real dialogs open.
  setPrompts(nullptr);
  QString shown;
  // A zero-interval timer fires on every pass of whichever event loop is running, those of the
  // busy dialog and the box included, and accepts the first message box it finds.
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // While no box is up the active modal widget is something else or nothing, and the cast then
    // gives null.
    if (!box) return;
    shown = box->text();
    box->accept();
    closer.stop();
  });
  closer.start();
  environment.setTickStep(10);
  // The recursion yields 200000 rows, and the heading row makes 200001 grid rows.
  run(
      QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r"
                     " where n < 200000) select n, n * 2, 'row ' || n from r"));
  // The scripted prompts come back before the assertions so that later boxes are recorded again.
  setPrompts(&prompts);
  EXPECT_EQ(shown, QStringLiteral("查询成功，查询结果已显示到主窗口表格中。"));
  EXPECT_EQ(ui().高级表格1->rowCount(), 200001);
}

TEST_F(ConsoleWindow, QueryShowsItsRowsInTheMainGrid) {
  window->setTreeSelection(1);  // table t: the data view shows it
  ASSERT_TRUE(window->isTableSelected());
  openConsole();
  run(QStringLiteral("select b, a * 10 as 十倍\nfrom t order by a desc"));
  EXPECT_EQ(lastBox(), box("查询成功，查询结果已显示到主窗口表格中。", "信息：", 0x40));
  // A console query moves the tree selection to item 0, so the grid no longer counts as a table's
  // data.
  EXPECT_EQ(window->treeSelection(), 0);
  EXPECT_FALSE(window->isTableSelected());
  const EGrid& grid = *ui().高级表格1;
  EXPECT_EQ(grid.rowCount(), 3);
  // One fixed row of headings and one fixed column of sequence numbers headed 序号.
  EXPECT_EQ(grid.fixedRowCount(), 1);
  EXPECT_EQ(grid.fixedColumnCount(), 1);
  // Column names come from the statement, the 十倍 alias included.
  EXPECT_EQ(gridRow(grid, 0), QStringList({"序号", "b", "十倍"}));
  EXPECT_EQ(gridRow(grid, 1), QStringList({"1", "two", "20"}));
  EXPECT_EQ(gridRow(grid, 2), QStringList({"2", "one", "10"}));
  // The definition box shows the statement as typed, line break kept.
  EXPECT_EQ(ui().编辑框_表或视图定义->toPlainText(),
            QStringLiteral("select b, a * 10 as 十倍\nfrom t order by a desc"));
  EXPECT_TRUE(ui().编辑框_表基本信息->text().isEmpty());
  EXPECT_TRUE(console->isVisible());  // the console stays open
}

TEST_F(ConsoleWindow, AnInsertWithReturningInQueryModeInsertsOnceAndShowsItsRow) {
  openConsole();
  // The mode is set after typing, overriding the execute mode that the word insert chose.
  type(QStringLiteral("insert into t(a, b) values (3, 'three') returning a, b"));
  setMode(true);
  console->runConsoleSql();
  EXPECT_EQ(lastBox(), box("查询成功，查询结果已显示到主窗口表格中。", "信息：", 0x40));
  // A heading plus the one returned row; the count below confirms that only one row with a = 3
  // exists, so the insert ran once.
  EXPECT_EQ(ui().高级表格1->rowCount(), 2);
  EXPECT_EQ(gridRow(*ui().高级表格1, 1), QStringList({"1", "3", "three"}));
  // A separate dataset on the same connection counts the rows; requery runs it before fetchAllText
  // reads the result.
  SqliteDataset check;
  ASSERT_TRUE(check.open("select count(*) from t where a = 3", state.db));
  ASSERT_TRUE(check.requery());
  EXPECT_EQ(check.fetchAllText().cell(0, 0), "1");
}

// The rows are read to their end and the statement rewound before they are shown, so
// neither another program nor the console's next statement waits for the grid.
TEST_F(ConsoleWindow, NoLockStaysOnTheFileWhileAResultIsShown) {
  // Rows 3 to 5000 are added, so t has 5000 rows and the grid shows 5001 with its heading.
  ASSERT_TRUE(state.db.execute(
      "with recursive n(i) as (select 3 union all select i + 1 from n where i < 5000)"
      " insert into t select i, 'row ' || i from n"));
  openConsole();
  run(QStringLiteral("select a, b from t order by a"));
  ASSERT_EQ(lastBox(), box("查询成功，查询结果已显示到主窗口表格中。", "信息：", 0x40));
  // A second connection writes while the grid shows the result; an unfinished read would hold the
  // file and make this write fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(toProgramText(path("console.db")).c_str(), &other), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(other, "insert into t values (-1, 'other program')", nullptr, nullptr, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  const EGrid& grid = *ui().高级表格1;
  // The grid keeps the rows read before the other write, and row 5000 is its last data row.
  EXPECT_EQ(grid.rowCount(), 5001);
  EXPECT_EQ(gridRow(grid, 5000), QStringList({"5000", "5000", "row 5000"}));
  setMode(false);
  // The console's own next statement, a delete, also runs without waiting.
  run(QStringLiteral("delete from t where a = 5000"));
  EXPECT_EQ(lastBox(), box("SQL语句执行成功！", "信息：", 0x40));
}

TEST_F(ConsoleWindow, FailedQueryShowsTheEngineTextAndLeavesTheGrid) {
  // Item 1 puts table t in the grid; its first data row is kept to compare after the failure.
  window->setTreeSelection(1);
  const QStringList shown = gridRow(*ui().高级表格1, 1);
  openConsole();
  run(QStringLiteral("select * from missing"));
  EXPECT_EQ(lastBox(), runFailedBox(QStringLiteral("no such table: missing")));
  EXPECT_EQ(gridRow(*ui().高级表格1, 1), shown);
  // A failed query keeps both the grid and the selection.
  EXPECT_EQ(window->treeSelection(), 1);
}

// The statement is stopped where it stands and undoes its own work; the user reads that it
// was cancelled, not the engine's "interrupted".
TEST_F(ConsoleWindow, AQueryCancelledByTheUserLeavesTheGridAndSaysSoInTheLog) {
  window->setTreeSelection(1);
  const QStringList shown = gridRow(*ui().高级表格1, 1);
  openConsole();
  prompts.clear();
  environment.setTickStep(10);
  QTimer user;
  user.setInterval(0);
  // clickBusyCancel returns true once it has clicked the busy dialog's cancel, which may take
  // several timer passes.
  QObject::connect(&user, &QTimer::timeout, [&user] {
    if (testing::clickBusyCancel()) user.stop();
  });
  user.start();
  // The recursion has no bound, so only the cancel ends it.
  run(
      QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n)"
                     " select i from n"));
  environment.setTickStep(0);
  // No message box appears at all; the cancel is reported only as the log's last line.
  EXPECT_TRUE(prompts.records().empty());
  EXPECT_EQ(window->logText().split(QStringLiteral("\r\n")).last(),
            QStringLiteral("已取消：执行SQL语句"));
  EXPECT_EQ(gridRow(*ui().高级表格1, 1), shown);
}

TEST_F(ConsoleWindow, EmptyQueryRunsThePreviousStatementAgain) {
  openConsole();
  run(QStringLiteral("select a from t order by a"));
  ASSERT_TRUE(state.db.execute("insert into t values (3, 'three')"));
  prompts.clear();
  // Empty text runs the last statement again; the row inserted meanwhile proves it is a fresh run,
  // giving four grid rows with a = 3 last.
  run(QString());
  EXPECT_EQ(lastBox(), box("查询成功，查询结果已显示到主窗口表格中。", "信息：", 0x40));
  EXPECT_EQ(ui().高级表格1->rowCount(), 4);
  EXPECT_EQ(gridRow(*ui().高级表格1, 3), QStringList({"3", "3"}));
}

TEST_F(ConsoleWindow, TwoStatementsRunTheFirstAsAQueryAndAllAsAnExecute) {
  openConsole();
  setMode(true);
  // In query mode only the first statement runs, so the grid shows the count 2 and the insert is
  // not done.
  type(QStringLiteral("select count(*) from t; insert into t values (9, 'nine')"));
  console->runConsoleSql();
  EXPECT_EQ(gridRow(*ui().高级表格1, 1), QStringList({"1", "2"}));

  // Execute mode runs both statements, and exactly one row with a = 9 proves the insert ran only
  // in this run.
  setMode(false);
  console->runConsoleSql();
  EXPECT_EQ(lastBox(), box("SQL语句执行成功！", "信息：", 0x40));
  SqliteDataset check;
  ASSERT_TRUE(check.open("select count(*) from t where a = 9", state.db));
  ASSERT_TRUE(check.requery());
  EXPECT_EQ(check.fetchAllText().cell(0, 0), "1");
}

TEST_F(ConsoleWindow, ExecuteRefreshesTheMainTreeWhateverTheOutcome) {
  openConsole();
  // create turns on execute mode by its first word, and the success refreshes the main tree.
  run(QStringLiteral("create table u (x)"));
  EXPECT_TRUE(executeMode());
  EXPECT_EQ(lastBox(), box("SQL语句执行成功！", "信息：", 0x40));
  EXPECT_TRUE(treeLines().contains(QStringLiteral("  u")));

  // The first statement succeeds and the second fails; w is still in the tree, so the refresh runs
  // on failure as well and the first statement's work is kept.
  run(QStringLiteral("create table w (y); insert into missing values (1)"));
  EXPECT_EQ(lastBox(), runFailedBox(QStringLiteral("no such table: missing")));
  EXPECT_TRUE(treeLines().contains(QStringLiteral("  w")));
  EXPECT_EQ(consoleTree(*console->树型框1), QStringList({"t", "  a", "  b"}));  // filled once
  // Console runs add no SQL lines to the log.
  EXPECT_TRUE(logLines().filter(QStringLiteral("SQL")).isEmpty());
}

// Under code page 936 a character GBK lacks cannot reach the engine: the run fails and
// the statement run before is not run again in its place.
TEST_F(ConsoleWindow, SqlTheCodePageCannotHoldFailsWithoutRunningTheEarlierStatement) {
  // CodePageScope makes GBK the program code page for this test only.
  CodePageScope page("GBK");
  openConsole();
  run(QStringLiteral("select a from t order by a"));
  const QStringList shown = gridRow(*ui().高级表格1, 1);
  // The same statement is tried in both modes.
  for (const bool query : {true, false}) {
    prompts.clear();
    type(QStringLiteral("insert into t values (5, '\U0001F600')"));
    setMode(query);
    console->runConsoleSql();
    EXPECT_EQ(lastBox(), runFailedBox(QStringLiteral("SQL语句中有本机代码页无法表示的字符。")));
    // Each run gives exactly one box, the failure.
    EXPECT_EQ(prompts.records().size(), 1u);
  }
  // The grid from the earlier select is untouched, and t still has its 2 rows.
  EXPECT_EQ(gridRow(*ui().高级表格1, 1), shown);
  SqliteDataset check;
  ASSERT_TRUE(check.open("select count(*) from t", state.db));
  ASSERT_TRUE(check.requery());
  EXPECT_EQ(check.fetchAllText().cell(0, 0), "2");
}

// A file that is not valid UTF-8 but valid GB18030 is decoded as GB18030; a file that is
// neither leaves the SQL text as it was, with a message.
TEST_F(ConsoleWindow, ImportDecodesGb18030AndRefusesTextInNoKnownCodePage) {
  // Skipped where the system's GB18030 lacks the four-byte form.
  if (!testing::fourByteGb18030Offered()) GTEST_SKIP() << "no four-byte GB18030 on this system";
  // "select 中文, " then U+20000 in GB18030's four-byte form.
  std::ofstream(path("gb.sql").toStdString(), std::ios::binary)
      << "select '\xD6\xD0\xCE\xC4\x95\x32\x82\x36'";
  std::ofstream(path("bad.sql").toStdString(), std::ios::binary) << "select '\x81\x20'";
  openConsole();
  prompts.queueFile(path("gb.sql"));
  console->importSqlFromFile();
  EXPECT_EQ(console->sqlText(), QStringLiteral("select '中文\U00020000'"));
  EXPECT_TRUE(prompts.records(ScriptedPrompts::Kind::Message).empty());

  prompts.queueFile(path("bad.sql"));
  console->importSqlFromFile();
  // The failed second import keeps the text from the first one.
  EXPECT_EQ(console->sqlText(), QStringLiteral("select '中文\U00020000'"));
  // The box has no title and names the file on its own line after CR LF.
  EXPECT_EQ(lastBox(),
            std::make_tuple(QStringLiteral("无法读取文件中的文字：它既不是本机代码页的文本，也不是 "
                                           "GB18030 文本。\r\n") +
                                path("bad.sql"),
                            QString(), 0x10));
}

// Each test writes SQL模板.txt into the program folder as raw bytes before calling openConsole.
class ConsoleTemplates : public ConsoleWindowTest {
 protected:
  // encodeName gives the file system's bytes for the path, so std::ofstream can open a non-ASCII
  // name.
  void writeTemplates(const std::string& bytes) {
    std::ofstream out(
        QFile::encodeName(programFolder() + QStringLiteral("/SQL模板.txt")).toStdString(),
        std::ios::binary);
    out << bytes;
  }
  // Each list row joined with |, the heading row first.
  QStringList templateRows() const {
    QStringList rows;
    for (int r = 0; r < console->高级表格1->rowCount(); ++r)
      rows << gridRow(*console->高级表格1, r).join('|');
    return rows;
  }
};

TEST_F(ConsoleTemplates, AreReadFromTheProgramFolderIntoAHiddenList) {
  // The empty line keeps its row, numbered 2 with empty text, while the trailing CR LF adds no
  // row.
  writeTemplates("select * from t\r\n\r\nupdate t set b = 'x'\r\n");
  openConsole();
  EGrid& grid = *console->高级表格1;
  EXPECT_TRUE(grid.isHidden());
  EXPECT_EQ(templateRows(),
            QStringList({"序号|SQL模板", "1|select * from t", "2|", "3|update t set b = 'x'"}));
  // The list covers the left 448 pixels over the console's full height.
  EXPECT_EQ(grid.geometry(), QRect(0, 0, 448, console->height()));
  // Each toggleTemplateList call flips visibility.
  console->toggleTemplateList();
  EXPECT_FALSE(grid.isHidden());
  console->toggleTemplateList();
  EXPECT_TRUE(grid.isHidden());
}

TEST_F(ConsoleTemplates, AGb18030FileIsDecodedUnderUtf8) {
  writeTemplates("select * from \xB1\xED\r\n");  // 表 in GB18030
  openConsole();
  EXPECT_EQ(templateRows(), QStringList({"序号|SQL模板", "1|select * from 表"}));
}

TEST_F(ConsoleTemplates, AreProgramTextInTheProgramCodePage) {
  CodePageScope page("GBK");
  writeTemplates("select * from \xB1\xED\r\n");  // 表
  openConsole();
  EXPECT_EQ(templateRows(), QStringList({"序号|SQL模板", "1|select * from 表"}));
}

// Without a file the list has only the heading row.
TEST_F(ConsoleTemplates, MissingFileGivesTheHeadingOnly) {
  openConsole();
  EXPECT_EQ(templateRows(), QStringList({"序号|SQL模板"}));
}

// The number column belongs to the list: double-clicking a row's number applies that row.
TEST_F(ConsoleTemplates, DoubleClickingARowNumberAppliesThatRow) {
  // The last line has no line break and still becomes a row.
  writeTemplates("select 1\r\nselect 2");
  openConsole();
  // The list must be shown and exposed for real mouse events to reach its number column.
  console->toggleTemplateList();
  QHeaderView* numbers = console->高级表格1->verticalHeader();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
  // The click point is in the middle of the number column, 5 pixels into vertical header section
  // 1, and it applies select 2.
  const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(1) + 5);
  // A double-click: the first click, then the second one, reported as a double-click.
  QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(numbers->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(console->sqlText(), QStringLiteral("select 2"));
  // Applying a template hides the list.
  EXPECT_TRUE(console->高级表格1->isHidden());
}

TEST_F(ConsoleTemplates, ApplyReplacesTheTextFollowsItsWordAndHidesTheList) {
  writeTemplates("select * from t\r\nupdate t set b = 'x'");
  openConsole();
  EGrid& grid = *console->高级表格1;
  type(QStringLiteral("old text"));

  console->toggleTemplateList();
  console->applySelectedTemplate();  // no current row: nothing happens
  EXPECT_EQ(console->sqlText(), QStringLiteral("old text"));
  EXPECT_FALSE(grid.isHidden());

  // Row 2 is the update template; applying it switches to execute by its first word.
  grid.setCurrentCell(2, 1);
  emit grid.cellDoubleClicked(2, 1);
  EXPECT_EQ(console->sqlText(), QStringLiteral("update t set b = 'x'"));
  EXPECT_TRUE(executeMode());
  EXPECT_TRUE(grid.isHidden());

  console->toggleTemplateList();
  grid.setCurrentCell(1, 1);
  // The scripted prompts record the popup by the menu's object name instead of showing it.
  console->showTemplateMenu(QPoint(30, 40));
  const auto menus = prompts.records(ScriptedPrompts::Kind::Menu);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].text, QStringLiteral("SQL模板_右键菜单"));
  const QList<QAction*> items = console->SQL模板_右键菜单->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("应用选中行"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("关闭SQL模板"));
  // The first item applies current row 1, a select, so the mode goes back to query.
  items[0]->trigger();
  EXPECT_EQ(console->sqlText(), QStringLiteral("select * from t"));
  EXPECT_TRUE(queryMode());

  // Shown again so that the close item has something to hide.
  console->toggleTemplateList();
  items[2]->trigger();
  EXPECT_TRUE(grid.isHidden());
}

TEST_F(ConsoleWindow, ImportReplacesTheTextUpToTheFirstZeroByteAndKeepsTheMode) {
  // Bytes after the zero byte are dropped, and the CR LF inside is kept.
  const std::string bytes = std::string("select a\r\nfrom t") + '\0' + "ignored";
  std::ofstream(path("query.sql").toStdString(), std::ios::binary) << bytes;
  openConsole();
  // Execute is set, and "before" has no keyword, so the mode stays execute until the import.
  setMode(false);
  type(QStringLiteral("before"));

  // A nullopt answer is a cancelled dialog, and the text stays.
  prompts.queueFile(std::nullopt);
  console->importSqlFromFile();
  EXPECT_EQ(console->sqlText(), QStringLiteral("before"));

  prompts.queueFile(path("query.sql"));
  console->importSqlFromFile();
  EXPECT_EQ(console->sqlText(), QStringLiteral("select a\r\nfrom t"));
  // Import does not apply the first-word rule: select arrives and the mode stays execute.
  EXPECT_TRUE(executeMode());
  const auto dialogs = prompts.records(ScriptedPrompts::Kind::OpenFile);
  ASSERT_EQ(dialogs.size(), 2u);
  // The same pipe-separated filter form as the log save, with SQL files first.
  EXPECT_EQ(dialogs[1].file.filter,
            QStringLiteral("SQL文件(*.sql)|*.sql|文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"));
}

TEST_F(ConsoleWindow, SqlBoxWidthFollowsTheWindow) {
  openConsole();
  console->resize(800, 500);
  // The SQL box keeps its left edge at 176 and a 10-pixel right margin, so its width is 800 - 176
  // - 10; its top and height do not change.
  EXPECT_EQ(console->编辑框_SQL语句->geometry(), QRect(176, 32, 800 - 176 - 10, 280));
  // The OK button does not move with the width.
  EXPECT_EQ(console->按钮_确定->geometry(), QRect(360, 387, 80, 32));
}

}  // namespace
}  // namespace tabulor::testing
