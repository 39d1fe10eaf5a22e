// Input that reaches the program while a statement runs: only the busy dialog's 取消 acts
// on it, and the work ends as it would have without it (or as 取消 makes it end).
#include <functional>
#include <random>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "app/main_window_fixture.h"
#include "console/sql_console_window.h"
#include "console/sql_editor.h"
#include "schema/designer_cell_editors.h"
#include "schema/table_designer_window.h"
#include "sqlitedb/sqlite_dataset.h"
#include "sqlitedb/text_table.h"
#include "support/busy_dialog.h"

namespace tabulor::testing {
namespace {

// Every insert into t, and the console's statement, take a few hundred calls of the progress
// handler; `wide` holds rows enough for its alteration to last as long.
const char* const kSlowSql =
    "CREATE TABLE t (id INTEGER, name TEXT);"
    "INSERT INTO t VALUES (1, 'old');"
    "CREATE TABLE sink (n);"
    "CREATE TRIGGER slow AFTER INSERT ON t BEGIN"
    " INSERT INTO sink WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r"
    " WHERE n < 100000) SELECT n FROM r; END;"
    "CREATE TABLE wide (a INTEGER, b TEXT);"
    "INSERT INTO wide WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r"
    " WHERE n < 60000) SELECT n, 'row ' || n FROM r;";

const char* const kSlowStatement =
    "INSERT INTO sink WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r"
    " WHERE n < 100000) SELECT n FROM r";

// As the window system delivers it: the guard tells the user's events by this flag.
void sendFromTheUser(QObject* receiver, QEvent& event) {
  QSpontaneKeyEvent::setSpontaneous(&event);
  QCoreApplication::instance()->notify(receiver, &event);
}

// The window's × (or Alt+F4).
void closeByTheUser(QWidget* window) {
  QCloseEvent close;
  sendFromTheUser(window->windowHandle(), close);
}

// Esc on a window the user has brought to the front, through the window system's path:
// shortcuts (the busy dialog's own Esc for 取消) are tried before the key reaches a widget.
void pressEscape(QWidget* window) {
  QApplication::setActiveWindow(window);
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
}

void dropFile(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  sendFromTheUser(target, enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  sendFromTheUser(target, drop);
}

// When the user acts: as soon as the work has begun (the busy cursor), or once the busy
// dialog is up.
enum class When { BeforeTheDialog, WithTheDialog };

// Sends one intrusion at its moment, from the event loop the work itself runs.
class IntrudingUser {
 public:
  IntrudingUser(When when, std::function<void()> intrude) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, when, intrude = std::move(intrude)] {
      const bool now = when == When::WithTheDialog ? shownBusyDialog() != nullptr
                                                   : QApplication::overrideCursor() != nullptr;
      if (!now) return;
      timer_.stop();
      sent = true;
      intrude();
    });
    timer_.start();
  }
  bool sent = false;

 private:
  QTimer timer_;
};

class InputDuringWork : public MainWindowTest {
 protected:
  void SetUp() override {
    database = makeDatabase("slow.db", kSlowSql);
    other = makeDatabase("other.db", "CREATE TABLE elsewhere (x)");
    start({database});
    window->show();
    QApplication::setActiveWindow(window.get());
    selectInTree(QStringLiteral("t"));
    prompts.clear();
  }
  void TearDown() override { environment.setTickStep(0); }

  void selectInTree(const QString& name) {
    const auto items = ui().树型框1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty());
    ui().树型框1->setCurrentItem(items.front());
  }
  QString currentInTree() const {
    QTreeWidgetItem* item = ui().树型框1->currentItem();
    return item ? item->text(0) : QString();
  }
  void clickTreeItem(const QString& name) {
    QTreeWidget& tree = *ui().树型框1;
    const auto items = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(items.front()).center());
  }
  void clickMenu(const char* title) {
    QMenuBar& bar = *window->menuBar();
    QTest::mouseClick(
        &bar, Qt::LeftButton, {},
        bar.actionGeometry(window->menu(QString::fromUtf8(title))->menuAction()).center());
  }
  // The work's clock: each reading counts as 10 ms, so the dialog comes after a few dozen
  // calls of the progress handler.
  void runAsLongWork(const std::function<void()>& work) {
    environment.setTickStep(10);
    work();
    environment.setTickStep(0);
  }
  // Lets the event loop run what the work held back.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  std::string inFile(const std::string& sql) const {
    SqliteDB db;
    if (!db.open(toProgramText(database))) return "<no database>";
    auto query = db.query(sql);
    return query->requery() ? query->fetchAllText(false).cell(0, 0) : "<failed>";
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& record : prompts.records(ScriptedPrompts::Kind::Message)) texts << record.text;
    return texts;
  }

  QString database;
  QString other;
};

struct Intrusion {
  const char* name;
  When when;
  std::function<void(InputDuringWork&)> send;
  // Esc and × on the busy dialog mean 取消 where it is offered.
  bool cancelsWhereOffered = false;
};

class EachIntrusion : public InputDuringWork,
                      public ::testing::WithParamInterface<std::tuple<Intrusion, bool>> {
 public:
  void clickTree() { clickTreeItem(QStringLiteral("sink")); }
  void clickTableMenu() { clickMenu("表"); }
  void closeMainWindow() { closeByTheUser(window.get()); }
  void dropOtherFile() { dropFile(window.get(), other); }
};

const Intrusion kIntrusions[] = {
    {"EscOnTheBusyDialog", When::WithTheDialog,
     [](InputDuringWork&) { pressEscape(shownBusyDialog()); }, true},
    {"CloseOfTheBusyDialog", When::WithTheDialog,
     [](InputDuringWork&) { closeByTheUser(shownBusyDialog()); }, true},
    {"ClickOnTheTree", When::BeforeTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).clickTree(); }},
    {"ClickOnTheTreeBesideTheDialog", When::WithTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).clickTree(); }},
    {"ClickOnAMenu", When::BeforeTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).clickTableMenu(); }},
    {"CloseOfTheMainWindow", When::BeforeTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).closeMainWindow(); }},
    {"CloseOfTheMainWindowBesideTheDialog", When::WithTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).closeMainWindow(); }},
    {"DroppedFile", When::BeforeTheDialog,
     [](InputDuringWork& test) { static_cast<EachIntrusion&>(test).dropOtherFile(); }},
};

// 表 → 插入空记录 on a table whose insert trigger lasts, outside and inside the user's
// transaction, with one intrusion sent while the statement runs.
TEST_P(EachIntrusion, LeavesTheInsertAsItWouldHaveBeen) {
  const auto& [intrusion, inTransaction] = GetParam();
  if (inTransaction) window->action(Command::BeginTransaction)->trigger();
  prompts.clear();
  IntrudingUser user(intrusion.when, [&] { intrusion.send(*this); });
  runAsLongWork([&] { window->action(Command::InsertEmptyRecord)->trigger(); });
  ASSERT_TRUE(user.sent) << "the work never reached the intrusion's moment";

  const bool cancelled = intrusion.cancelsWhereOffered && !inTransaction;
  EXPECT_EQ(logLines().contains(QStringLiteral("已取消：插入空记录")), cancelled);
  EXPECT_EQ(boxTexts(),
            cancelled ? QStringList() : QStringList{QStringLiteral("已成功插入空记录。")});
  EXPECT_EQ(currentInTree(), QStringLiteral("t")) << "the click was not taken";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
  EXPECT_EQ(shownBusyDialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  if (inTransaction) {
    prompts.clear();
    window->action(Command::CommitTransaction)->trigger();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("已成功提交事务。")})
        << "the insert's statement was finished";
  }
  EXPECT_EQ(inFile("SELECT count(*) FROM t"), cancelled ? "1" : "2");
  EXPECT_EQ(inFile("SELECT count(*) FROM sink"), cancelled ? "0" : "100000");

  settle();
  const bool closeAsked = QString::fromUtf8(intrusion.name).startsWith("CloseOfTheMainWindow");
  EXPECT_EQ(window->isVisible(), !closeAsked) << "a close asked for during work comes after it";
  EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("other.db")))
      << "the dropped file was not opened";
}

INSTANTIATE_TEST_SUITE_P(Cases, EachIntrusion,
                         ::testing::Combine(::testing::ValuesIn(kIntrusions), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "InTransaction" : "");
                         });

// A cell typed into and left open is written before the command's work starts, as its own
// edit; the focus the busy dialog takes commits nothing inside the statement.
TEST_F(InputDuringWork, AnOpenCellEditorIsWrittenBeforeTheCommandsWork) {
  EGrid& grid = *ui().高级表格1;
  grid.setFocus();
  grid.edit(grid.model()->index(0, 1));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "the cell editor is open";
  editor->selectAll();
  QTest::keyClicks(editor, "typed");

  runAsLongWork([&] { window->action(Command::InsertEmptyRecord)->trigger(); });
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("已成功插入空记录。")});
  EXPECT_EQ(inFile("SELECT name FROM t WHERE id = 1"), "typed");
  EXPECT_EQ(inFile("SELECT count(*) FROM t"), "2");
}

// The console's statement runs on while its window is closed by × or its 关闭 is clicked:
// the × closes it afterwards, the click is dropped.
TEST_F(InputDuringWork, TheConsoleOutlivesItsStatement) {
  for (const bool byCross : {true, false}) {
    window->action(Command::RunSql)->trigger();
    QPointer<SqlConsoleWindow> console = window->findChild<SqlConsoleWindow*>();
    ASSERT_NE(console, nullptr);
    console->单选框_执行类SQL->setChecked(true);
    console->编辑框_SQL语句->setPlainText(QString::fromUtf8(kSlowStatement));
    console->单选框_执行类SQL->setChecked(true);
    prompts.clear();
    IntrudingUser user(When::WithTheDialog, [&] {
      if (byCross)
        closeByTheUser(console);
      else
        QTest::mouseClick(console->按钮_关闭, Qt::LeftButton);
    });
    runAsLongWork([&] { console->runConsoleSql(); });
    ASSERT_TRUE(user.sent);
    EXPECT_EQ(boxTexts().size(), 1u) << "the statement's own box";
    settle();
    EXPECT_EQ(console.isNull(), byCross) << (byCross ? "closed after the work" : "click dropped");
    if (console) {
      console->closeSqlConsole();
      settle();
    }
  }
  EXPECT_EQ(inFile("SELECT count(*) FROM sink"), "200000");
}

// The designer's 确定 alters a table of many rows while the designer is closed by ×.
TEST_F(InputDuringWork, TheDesignerOutlivesItsAlteration) {
  selectInTree(QStringLiteral("wide"));
  window->action(Command::ModifyTable)->trigger();
  QPointer<TableDesignerWindow> designer = window->findChild<TableDesignerWindow*>();
  ASSERT_NE(designer, nullptr);
  EGrid& grid = *designer->高级表格1;
  grid.edit(grid.model()->index(0, 0));
  QWidget* editor = grid.findChild<DesignerCellEditors*>()->openEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "aa");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  prompts.clear();

  IntrudingUser user(When::WithTheDialog, [&] { closeByTheUser(designer); });
  runAsLongWork([&] { QTest::mouseClick(designer->按钮_确定, Qt::LeftButton); });
  ASSERT_TRUE(user.sent);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("修改表 wide 成功！")});
  settle();
  EXPECT_TRUE(designer.isNull());
  EXPECT_EQ(inFile("SELECT count(aa) FROM wide"), "60000");
}

// The program's own close of a window during work (a box's accept, a window's close) goes
// ahead at once, though Qt passes it to the window as from the window system; waiting for
// the work would leave a box's event loop running for ever.
TEST_F(InputDuringWork, TheProgramsOwnClosesGoAhead) {
  QDialog box(window.get());
  QWidget other;
  bool hiddenAtOnce = false;
  IntrudingUser user(When::WithTheDialog, [&] {
    box.show();
    other.show();
    box.accept();
    other.close();
    hiddenAtOnce = !box.isVisible() && !other.isVisible();
  });
  runAsLongWork([&] { window->action(Command::InsertEmptyRecord)->trigger(); });
  ASSERT_TRUE(user.sent);
  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Random input of every kind above, sent at random moments while several commands run:
// whatever comes, nothing is re-entered and nothing crashes.
TEST_F(InputDuringWork, RandomInputDuringSeveralCommands) {
  std::mt19937 random(20261213);
  const std::vector<std::function<void()>> intrusions = {
      [] {
        if (QDialog* dialog = shownBusyDialog()) pressEscape(dialog);
      },
      [] {
        if (QDialog* dialog = shownBusyDialog()) closeByTheUser(dialog);
      },
      [this] { clickTreeItem(QStringLiteral("sink")); },
      [this] { clickMenu("表"); },
      [this] { QTest::keyClick(ui().高级表格1, Qt::Key_Delete); },
      [this] { dropFile(window.get(), other); },
      [this] { QTest::mouseDClick(ui().高级表格1->viewport(), Qt::LeftButton); },
  };
  const std::vector<Command> commands = {Command::InsertEmptyRecord, Command::BeginTransaction,
                                         Command::InsertEmptyRecord, Command::CommitTransaction,
                                         Command::InsertEmptyRecord};
  QTimer user;
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (QApplication::overrideCursor() && random() % 4 == 0)
      intrusions[random() % intrusions.size()]();
  });
  user.start();
  for (int round = 0; round < 3; ++round)
    for (Command command : commands) {
      selectInTree(QStringLiteral("t"));
      runAsLongWork([&] { window->action(command)->trigger(); });
      settle();
    }
  user.stop();
  EXPECT_EQ(shownBusyDialog(), nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_NE(inFile("SELECT count(*) FROM t"), "<failed>");
}

}  // namespace
}  // namespace tabulor::testing
