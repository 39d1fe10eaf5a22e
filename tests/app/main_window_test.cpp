/*
 * Drives the main window through the MainWindowTest fixture and checks what the user sees. It
 * covers the state after start with no path, a good path or a missing path, and the designed
 * object names and accessible names of the controls. It compares the toolbar and menu items
 * against tables of their captions, pictures and order, checks that every command is shown and
 * connected, and tests the operation log's line format, saving and message boxes. Every test calls
 * start, optionally with database paths, before it touches window, state, prompts or environment,
 * and it reads the recorded prompts instead of real dialogs.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window_fixture.h"
#include "platform/egrid.h"

namespace tabulor::testing {
namespace {

using Kind = ScriptedPrompts::Kind;

// Groups the tests of what start leaves behind, each on the fixture's fresh window.
class StartUp : public MainWindowTest {};

TEST_F(StartUp, WithoutAPathShowsTheNoDatabaseState) {
  // start with no arguments passes no database path, so the window must come up closed.
  start();
  EXPECT_TRUE(inNoDatabaseState());
  EXPECT_EQ(state.appTitle, "Tabulor");
  EXPECT_EQ(state.displayLimit, 1000);
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(window->action(Command::DatabaseInfo)->isVisible());
  EXPECT_EQ(window->treeSelection(), -1);
  // The grid still has a cell (0, 0) holding the empty-state text, so it is not cut down to zero
  // cells.
  EXPECT_EQ(ui().高级表格1->cellText(0, 0), QStringLiteral("无数据"));
  EXPECT_EQ(window->logText(), QString());
  // No prompt may appear at start-up without a database; the missing-path test below shows that a
  // failed open does bring one.
  EXPECT_TRUE(prompts.records().empty());
  // Never disabled: the database commands that need no database, and the console.
  using enum Command;
  // The number streamed after a failure identifies which command was disabled.
  for (Command command : {NewDatabase, OpenDatabase, DeleteDatabase, Exit, RunSql})
    EXPECT_TRUE(window->action(command)->isEnabled()) << static_cast<int>(command);
}

TEST_F(StartUp, WithAPathOpensThatDatabase) {
  const QString db = makeDatabase("shop.db", "CREATE TABLE goods(name TEXT)");
  // Only the first path is opened: other.db is never made, yet no failure prompt or log line for
  // it is expected.
  start({db, path("other.db")});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulor - ") + db);
  EXPECT_EQ(state.dbPath, db.toStdString());
  EXPECT_FALSE(inNoDatabaseState());
  // The log holds exactly two lines, the backup first and the open second, so the backup is taken
  // before opening; the backup path is shown with native separators.
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("已将数据库文件备份到：") +
                                         QDir::toNativeSeparators(
                                             backupFolderPath() +
                                             QStringLiteral("/shop.db__2024年5月3日14时5分30秒")),
                                     QStringLiteral("打开数据库：") + db}));
  // The raw log starts with CR LF because each appended line is preceded by one, as the
  // OperationLog tests show.
  EXPECT_EQ(window->logText().left(2), QStringLiteral("\r\n"));
  EXPECT_TRUE(window->action(Command::DatabaseInfo)->isVisible());
  // The tree has a heading with the table count, each table indented two spaces and its fields
  // four, then the views heading even with no views.
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (1)"), QStringLiteral("  goods"),
                                      QStringLiteral("    name"), QStringLiteral("视图 (0)")}));
}

TEST_F(StartUp, WithAMissingPathReportsTheFailureAndStaysClosed) {
  const QString missing = path("missing.db");
  start({missing});
  EXPECT_TRUE(inNoDatabaseState());
  ASSERT_EQ(prompts.records().size(), 1u);
  EXPECT_EQ(prompts.records()[0].text,
            QStringLiteral("不能打开数据库 [") + missing + QStringLiteral("]！"));
  // The failed open uses flags 0x10, the same flags as the other error boxes in these tests.
  EXPECT_EQ(prompts.records()[0].flags, 0x10);
  EXPECT_EQ(logLines(),
            QStringList({QStringLiteral("[×]打开数据库失败！[") + missing + QStringLiteral("]")}));
  EXPECT_FALSE(window->action(Command::DatabaseInfo)->isVisible());
  // Opening a missing path must not create the file as a side effect, which SQLite's default open
  // mode would do.
  EXPECT_FALSE(QFile::exists(missing));
}

class MainWindowControls : public MainWindowTest {};

TEST_F(MainWindowControls, CarryTheirDesignedNamesAndAccessibleNames) {
  start();
  // Pairs of object name and accessible name; the object names are the designed ones and the
  // accessible names are the readable labels.
  const std::vector<std::pair<const char*, const char*>> named = {
      {"编辑框_操作日志", "操作日志"},
      {"组合框_显示内容", "显示内容"},
      {"树型框1", "数据库结构"},
      {"高级表格1", "数据表格"},
      {"编辑框_表或视图定义", "表或视图定义"},
      {"编辑框_表基本信息", "表基本信息"},
      {"编辑框_表名称", "表名称"},
      {"组合框_记录序号", "记录序号"},
      {"组合框_字段名称", "字段名称"}};
  for (const auto& [name, accessible] : named) {
    // findChild searches recursively, so each widget may sit at any depth under the window.
    auto* widget = window->findChild<QWidget*>(QString::fromUtf8(name));
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(accessible)) << name;
  }
  // For these four only existence is checked: the toolbar, a group box and two menu actions.
  EXPECT_NE(window->findChild<QToolBar*>(QStringLiteral("工具条1")), nullptr);
  EXPECT_NE(window->findChild<QGroupBox*>(QStringLiteral("分组框_字段读写")), nullptr);
  EXPECT_NE(window->findChild<QAction*>(QStringLiteral("菜单_新建数据库")), nullptr);
  EXPECT_NE(window->findChild<QAction*>(QStringLiteral("菜单_取最新插入ID")), nullptr);
}

// Describes the toolbar as designed so that every action, separators included, can be compared
// against it.
class Toolbar : public MainWindowTest {
 protected:
  // One toolbar slot: its command, its caption, whether it carries an icon and whether it is
  // disabled while no database is open.
  struct DesignedButton {
    std::optional<Command> command;  // none: a separator
    const char* caption;
    bool picture;
    // Used only after the database is closed: a button with this flag must then be disabled, and
    // the others stay enabled.
    bool needsOpenDatabase;
  };
  // Button by button, numbered as their object names are, separators counted.
  static std::vector<DesignedButton> designedButtons() {
    using enum Command;
    // Fifteen slots with three separators; only NewDatabase, OpenDatabase and DropTable carry a
    // picture, and NewDatabase, OpenDatabase and RunSql work without a database.
    return {{NewDatabase, "新建数据库", true, false},
            {OpenDatabase, "打开数据库", true, false},
            {CloseDatabaseButton, "关闭数据库", false, true},
            {std::nullopt, "", false, false},
            {NewTable, "新建表", false, true},
            {ModifyTable, "修改表", false, true},
            {ClearTable, "清空表", false, true},
            {DropTable, "删除表", true, true},
            {std::nullopt, "", false, false},
            {NewView, "新建视图", false, true},
            {ModifyView, "修改视图", false, true},
            {RenameView, "修改视图名称", false, true},
            {DropView, "删除视图", false, true},
            {std::nullopt, "", false, false},
            {RunSql, "执行SQL语句", false, false}};
  }
  // Looks the action up by object name; number 3, for example, gives 工具条1_按钮3, the first
  // separator, and a number with no action gives null.
  QAction* button(std::size_t number) const {
    return window->findChild<QAction*>(QStringLiteral("工具条1_按钮%1").arg(number));
  }
};

TEST_F(Toolbar, EveryButtonIsDesignedAndStandsForItsCommand) {
  start();
  const auto designed = designedButtons();
  for (std::size_t n = 0; n < designed.size(); ++n) {
    QAction* action = button(n);
    ASSERT_NE(action, nullptr) << n;
    // A slot without a command must be a separator action, and one with a command must not be.
    EXPECT_EQ(action->isSeparator(), !designed[n].command) << n;
    if (!designed[n].command) continue;
    // The window must hand out this very action for the command, so the toolbar entry is a single
    // object.
    EXPECT_EQ(window->toolbarButton(*designed[n].command), action) << n;
    EXPECT_EQ(action->text(), QString::fromUtf8(designed[n].caption)) << n;
    // A non-null icon means a picture is set, and the designed flag must match it either way.
    EXPECT_EQ(!action->icon().isNull(), designed[n].picture) << n;
  }
  // No action is numbered past the last slot, so the toolbar has no extra buttons.
  EXPECT_EQ(button(designed.size()), nullptr);
  // RenameTable has no toolbar button, so toolbarButton gives null for it.
  EXPECT_EQ(window->toolbarButton(Command::RenameTable), nullptr);
}

TEST_F(Toolbar, ButtonsFollowTheStateOfTheirCommands) {
  // With a database open, every command button starts enabled whatever its flag.
  start({makeDatabase("shop.db", "CREATE TABLE goods(name TEXT)")});
  const auto designed = designedButtons();
  for (std::size_t n = 0; n < designed.size(); ++n) {
    if (!designed[n].command) continue;
    EXPECT_TRUE(button(n)->isEnabled()) << n;
  }
  // CloseDatabase is the menu command; closing through it must also update the toolbar, whose
  // close button belongs to the separate CloseDatabaseButton command.
  window->action(Command::CloseDatabase)->trigger();
  for (std::size_t n = 0; n < designed.size(); ++n) {
    if (!designed[n].command) continue;
    EXPECT_EQ(button(n)->isEnabled(), !designed[n].needsOpenDatabase) << n;
    // Each button must share its enabled state with its command's action.
    EXPECT_EQ(window->action(*designed[n].command)->isEnabled(), button(n)->isEnabled()) << n;
  }
}

// How many connections an action's triggered() has (QObject keeps the count protected).
int triggeredReceivers(const QAction& action) {
  // QObject::receivers is protected, so a local subclass forms a pointer to the inherited member
  // and applies it to any QAction through .*, which reads the count without the object being a
  // Counter.
  struct Counter : QAction {
    static int of(const QAction& action) {
      // SIGNAL builds the old-style signature string that receivers expects; the count includes
      // every slot and functor connected to triggered(bool).
      return (action.*&Counter::receivers)(SIGNAL(triggered(bool)));
    }
  };
  return Counter::of(action);
}

// The connections a menu makes to every item it holds: more than these run something.
int menuOwnReceivers() {
  // A throwaway menu and item measure how many triggered connections the menu itself adds, so
  // Commands can allow for them on actions placed in menus.
  QMenu menu;
  // The menu owns the action and destroys it when the function returns; only the count is kept.
  return triggeredReceivers(*menu.addAction(QStringLiteral("x")));
}

class Menus : public MainWindowTest {};

// Every menu item as designed, in order ("" a separator), without pictures.
TEST_F(Menus, EveryItemIsDesignedAndHasAReceiver) {
  start();
  // Each menu title with its items in order, where the empty caption is a separator.
  const std::vector<std::pair<const char*, std::vector<const char*>>> menus = {
      {"数据库",
       {"新建数据库...", "打开数据库...", "关闭数据库", "", "备份数据库", "删除数据库", "",
        "退出"}},
      {"表",
       {"新建表...", "修改表...", "修改表名称", "删除表", "清空表", "", "插入空记录", "插入记录...",
        "删除当前记录", "导出表格",
        // The additions come after the designed items, behind a separator.
        "", "导入CSV文件...", "导出为CSV文件..."}},
      {"视图", {"新建视图", "修改视图", "修改视图名称", "删除视图"}},
      {"其它操作",
       {"执行SQL语句", "", "开始事务", "提交事务", "回滚事务", "", "取错误文本", "取错误码",
        "取最新插入ID", "", "导出为SQL文件...", "执行SQL文件..."}},
      {"帮助", {"数据库信息", "刷新", "关于"}},
  };
  for (const auto& [title, items] : menus) {
    QMenu* menu = window->menu(QString::fromUtf8(title));
    ASSERT_NE(menu, nullptr) << title;
    const QList<QAction*> actions = menu->actions();
    // The count must match exactly, so an extra item or a missing separator fails here before the
    // item loop.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << title;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const QAction& action = *actions[static_cast<qsizetype>(i)];
      const QString caption = QString::fromUtf8(items[i]);
      // The title and index are streamed so that a failure names the menu and the position.
      EXPECT_EQ(action.isSeparator(), caption.isEmpty()) << title << " " << i;
      if (caption.isEmpty()) continue;
      EXPECT_EQ(action.text(), caption);
      // Object names are 菜单_ plus the caption with every ... removed, so 新建数据库... gives 菜单_新建数据库;
      // the copy is needed because remove changes its string in place and caption is const.
      EXPECT_EQ(action.objectName(),
                QStringLiteral("菜单_") + QString(caption).remove(QStringLiteral("...")));
      // An item may carry an icon, such as a toolbar picture, only if that icon is hidden in
      // menus.
      EXPECT_TRUE(action.icon().isNull() || !action.isIconVisibleInMenu()) << items[i];
    }
  }
}

class Commands : public MainWindowTest {};

// A command nobody binds, or that neither a menu nor the toolbar shows, cannot be given.
TEST_F(Commands, EachIsShownAndRunsSomething) {
  start();
  // Walks the commands by integer value from 0 up to kCommandCount, so the enum values must be
  // contiguous.
  for (int i = 0; i < kCommandCount; ++i) {
    QAction& action = *window->action(static_cast<Command>(i));
    // A non-empty associatedObjects list counts as shown in a menu; otherwise a toolbar button
    // must exist.
    const bool inMenu = !action.associatedObjects().isEmpty();
    EXPECT_TRUE(inMenu || window->toolbarButton(static_cast<Command>(i))) << i << " is not shown";
    // An action in a menu already has the menu's own connections, so it needs more than
    // menuOwnReceivers; an action elsewhere needs at least one.
    EXPECT_GT(triggeredReceivers(action), inMenu ? menuOwnReceivers() : 0) << i << " runs nothing";
  }
}

class OperationLog : public MainWindowTest {};

TEST_F(OperationLog, EachLineIsPrecededByALineBreak) {
  start();
  window->appendLog(QStringLiteral("a"));
  window->appendLog(QString());
  window->appendLog(QStringLiteral("打开表：goods"));
  // Each appendLog puts CR LF before its text, even for an empty string, so three calls give three
  // line breaks.
  EXPECT_EQ(window->logText(), QStringLiteral("\r\na\r\n\r\n打开表：goods"));
  window->clearLog();
  EXPECT_EQ(window->logText(), QString());
}

TEST_F(OperationLog, SavesItsBytesAndOpensTheFileWithTheEditor) {
  start();
  window->appendLog(QStringLiteral("打开表：goods"));
  // The queued name has no extension and the file written is log.txt, so .txt is added; the next
  // test shows that a name already ending in .txt is kept.
  prompts.queueFile(path("log"));
  window->saveLogToFile();
  const auto dialog = prompts.records(Kind::SaveFile).at(0);
  // The filter is written as pipe-separated description and pattern pairs, not in Qt's own filter
  // syntax.
  EXPECT_EQ(dialog.file.filter, QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"));
  EXPECT_EQ(dialog.file.title, QString());
  QFile saved(path("log.txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file holds the log's UTF-8 bytes, the leading CR LF included, with nothing added.
  EXPECT_EQ(saved.readAll(), QStringLiteral("\r\n打开表：goods").toUtf8());
  EXPECT_EQ(prompts.messages(), QStringList({QStringLiteral("已成功写入文件 ") + path("log.txt")}));
  EXPECT_EQ(prompts.records(Kind::Message).at(0).flags, 0x40);
  // After saving, the written file, with its added extension, is handed to the environment to open
  // for editing.
  EXPECT_EQ(environment.editedFiles(), QStringList({path("log.txt")}));
}

// The box shows a lone CR or LF as a line break and a no-break space as a blank; the
// saved file keeps the text as it was logged.
TEST_F(OperationLog, SavesTheLoggedTextUnchanged) {
  start();
  window->appendLog(QStringLiteral("a\rb"));
  window->appendLog(QStringLiteral("c\nd"));
  // A trailing CR LF in the logged text stays, so the file ends with it.
  window->appendLog(QStringLiteral("x\u00A0y\r\n"));
  prompts.queueFile(path("log.txt"));
  window->saveLogToFile();
  QFile saved(path("log.txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Bytes are compared rather than text: the lone CR and LF come back unchanged and the no-break
  // space appears in its UTF-8 form.
  EXPECT_EQ(saved.readAll(), QByteArray("\r\na\rb\r\nc\nd\r\nx\xC2\xA0y\r\n"));
}

TEST_F(OperationLog, AnEmptyLogSavesAnEmptyFile) {
  start();
  prompts.queueFile(path("empty.txt"));
  window->saveLogToFile();
  // A missing file also reports size 0, so the single message is what shows that the save ran.
  EXPECT_EQ(QFile(path("empty.txt")).size(), 0);
  EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(OperationLog, AFailedSaveSaysSoAndKeepsTheLog) {
  start();
  window->appendLog(QStringLiteral("x"));
  // The folder does not exist, so opening the file for writing fails.
  prompts.queueFile(path("no/such/folder/log.txt"));
  window->saveLogToFile();
  EXPECT_EQ(prompts.messages(), QStringList({QStringLiteral("写文件失败！")}));
  EXPECT_EQ(prompts.records(Kind::Message).at(0).flags, 0x10);
  // The log keeps its text after a failed save.
  EXPECT_EQ(window->logText(), QStringLiteral("\r\nx"));
}

TEST_F(OperationLog, CancellingTheDialogDoesNothing) {
  start();
  // With no file queued the dialog gives no path, so nothing is written and no message box
  // follows.
  window->saveLogToFile();
  EXPECT_TRUE(prompts.records(Kind::Message).empty());
}

class Messages : public MainWindowTest {};

TEST_F(Messages, DatabaseErrorBoxAddsTheEngineText) {
  // The file is created empty and then opened through start, so state.db is connected to it.
  makeDatabase("a.db", "");
  start({path("a.db")});
  // The failing statement leaves the engine's error text behind, and showDbError reads it.
  EXPECT_FALSE(state.db.execute("SELECT * FROM nothing_here"));
  window->showDbError(QStringLiteral("执行失败！"));
  const auto box = prompts.records(Kind::Message).at(0);
  // The text is the caller's message, a fixed phrase, two CR LF and then the engine text.
  EXPECT_EQ(box.text,
            QStringLiteral("执行失败！错误信息如下：\r\n\r\nno such table: nothing_here"));
  EXPECT_EQ(box.title, QStringLiteral("错误："));
  EXPECT_EQ(box.flags, 0x10);
}

TEST_F(Messages, AboutShowsTheTitleAndTheNote) {
  start();
  window->showAbout();
  const auto box = prompts.records(Kind::Message).at(0);
  EXPECT_EQ(box.text, QStringLiteral("Tabulor特别说明：此管理器能很好地执行SQL语句，\r\n\r\n"
                                     "但不能创建视图（要查询数据可以用：执行SQL）"));
  EXPECT_EQ(box.title, QString());
  EXPECT_EQ(box.flags, 0);
}

// 退出 closes the window as its × does: the database is closed once, not once more by the menu.
TEST_F(Messages, ExitEndsTheProgramOnce) {
  start({makeDatabase("exit.db", "CREATE TABLE t (a)")});
  // The window is shown first so that its closing can be seen through isVisible.
  window->show();
  int endings = 0;
  // Counting ending makes a second close, by the menu handler after the window's own close, show
  // up as 2.
  QObject::connect(window.get(), &HostWindow::ending, [&endings] { ++endings; });
  window->action(Command::Exit)->trigger();
  EXPECT_EQ(endings, 1);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace tabulor::testing
