/*
 * Tests opening, creating, closing, backing up and deleting database files through the main
 * window's commands, and the boxes and log lines each leaves. File dialogs and questions are
 * scripted: a test queues the file or answer the next prompt returns, then reads back what was
 * asked. Opening a file first copies it into the backup folder under a name built from the file
 * name and the environment's local time. That copy goes through an environment hook, which
 * LastingCopy replaces to hold a backup half done. The second fixture switches the program code
 * page to GBK for its tests and restores the previous one afterwards.
 */
#include "files/database_files.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/main_window_fixture.h"
#include "platform/egrid.h"
#include "sqlitedb/codepage.h"
#include "sqlitedb/sqlite_dataset.h"
#include "sqlitedb/text_table.h"
#include "support/busy_dialog.h"

namespace tabulor::testing {
namespace {

using Kind = ScriptedPrompts::Kind;

class DatabaseFiles : public MainWindowTest {
 protected:
  // Native separators make the path match the text the window logs.
  QString backupPath(const QString& name) const {
    return QDir::toNativeSeparators(backupFolderPath() + QLatin1Char('/') + name);
  }
  QStringList backups() const {
    // Hidden files are listed too, so a leftover temporary copy with a dot name would show in the
    // comparisons.
    return QDir(backupFolderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  void trigger(Command command) { window->action(command)->trigger(); }
  // The number of rows of t in a database file.
  static int rowsIn(const QString& file) {
    // Gives -1 when the file does not open or the count query returns no row; otherwise the count
    // read back from text.
    SqliteDB db;
    if (!db.open(toProgramText(file))) return -1;
    auto query = db.query("SELECT count(*) FROM t");
    query->requery();
    const TextTable table = query->fetchAllText(false);
    return table.isEmpty() ? -1 : std::stoi(table.cell(0, 0));
  }
};

// The open dialog must show its title, start folder, filter and default extension. The backup is
// logged before the open, holds the one row, and no box appears.
TEST_F(DatabaseFiles, OpenBacksUpFirstThenOpensAndLogsBoth) {
  const QString db = makeDatabase("shop.db", "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
  start();
  prompts.queueFile(db);
  trigger(Command::OpenDatabase);
  const auto dialog = prompts.records(Kind::OpenFile).at(0);
  EXPECT_EQ(dialog.title, QStringLiteral("打开数据库"));
  EXPECT_EQ(dialog.file.initialFolder, programFolder());
  EXPECT_EQ(dialog.file.filter, QStringLiteral("Sqlite数据库文件(*.db)|*.db|所有文件(*.*)|*.*"));
  EXPECT_EQ(dialog.file.defaultExtension, QStringLiteral("sdb"));
  // The backup name joins the file name and a time stamp from the test environment with "__", so
  // it can be written out in full.
  const QString backup = backupPath(QStringLiteral("shop.db__2024年5月3日14时5分30秒"));
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("已将数据库文件备份到：") + backup,
                                     QStringLiteral("打开数据库：") + db}));
  EXPECT_EQ(rowsIn(backup), 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulor - ") + db);
  EXPECT_FALSE(inNoDatabaseState());
  EXPECT_TRUE(prompts.records(Kind::Message).empty());
}

TEST_F(DatabaseFiles, ARelativePathIsHeldAsTheFullPath) {
  const QString db = makeDatabase("shop.db", "CREATE TABLE t(x)");
  // The path is given relative to the current folder, and the title, the state and the log must
  // all show the absolute path.
  start({QDir::current().relativeFilePath(db)});
  EXPECT_EQ(fromProgramText(state.dbPath), db);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulor - ") + db);
  EXPECT_EQ(logLines().last(), QStringLiteral("打开数据库：") + db);
}

// Two opens in the same second make the same backup name, so one file remains; a minute later the
// name differs and a second file sits beside the first.
TEST_F(DatabaseFiles, BackupsWithinOneSecondShareANameAndLaterOnesSitBeside) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x);");
  start({db});
  start({db});
  EXPECT_EQ(backups(), QStringList({QStringLiteral("a.db__2024年5月3日14时5分30秒")}));
  environment.setLocalDateTime(QDateTime(QDate(2024, 5, 3), QTime(14, 6, 30)));
  start({db});
  EXPECT_EQ(backups().size(), 2);
}

TEST_F(DatabaseFiles, CancellingTheDialogChangesNothing) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x);");
  start({db});
  // Nothing is queued, so the open dialog returns no file and the open database stays as it was.
  trigger(Command::OpenDatabase);
  EXPECT_FALSE(inNoDatabaseState());
  EXPECT_EQ(state.dbPath, db.toStdString());
}

TEST_F(DatabaseFiles, NewCreatesAnEmptyDatabaseWithoutBackup) {
  start();
  // "fresh" has no extension, so ".sdb" is added. A new database writes no backup, logs only its
  // creation and shows a tree with no tables and no views.
  prompts.queueFile(path("fresh"));
  trigger(Command::NewDatabase);
  const QString created = path("fresh.sdb");
  EXPECT_EQ(prompts.records(Kind::SaveFile).at(0).title, QStringLiteral("新建数据库"));
  EXPECT_TRUE(QFile::exists(created));
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("新建数据库：") + created}));
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (0)"), QStringLiteral("视图 (0)")}));
  EXPECT_TRUE(window->action(Command::DatabaseInfo)->isVisible());
}

TEST_F(DatabaseFiles, NewOverAnExistingFileReplacesItAndItsJournal) {
  const QString db = makeDatabase("old.db", "CREATE TABLE t(x);");
  // A stale journal beside the file must be removed with it, so the new database cannot pick it
  // up.
  QFile journal(db + QStringLiteral("-journal"));
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  journal.write("stale");
  journal.close();
  start();
  prompts.queueFile(db);
  trigger(Command::NewDatabase);
  EXPECT_FALSE(QFile::exists(db + QStringLiteral("-journal")));
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (0)"), QStringLiteral("视图 (0)")}));
  EXPECT_TRUE(backups().isEmpty());
}

TEST_F(DatabaseFiles, NewOnTheOpenFileDeletesItBeforeClosing) {
  const QString db = makeDatabase("open.db", "CREATE TABLE t(x);");
  start({db});
  prompts.queueFile(db);
  // The file being replaced is the one open; the window must end on the same path holding an empty
  // database.
  trigger(Command::NewDatabase);
  EXPECT_EQ(state.dbPath, db.toStdString());
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (0)"), QStringLiteral("视图 (0)")}));
}

TEST_F(DatabaseFiles, AFailedOpenLeavesTheNoDatabaseState) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x);");
  start({db});
  prompts.queueFile(path("gone.db"));
  // A file that does not exist gives one box and a failure log line, clears the path and leaves no
  // database open, even though one was open before.
  trigger(Command::OpenDatabase);
  EXPECT_TRUE(inNoDatabaseState());
  EXPECT_EQ(prompts.messages(), QStringList({QStringLiteral("不能打开数据库 [") + path("gone.db") +
                                             QStringLiteral("]！")}));
  EXPECT_EQ(logLines().last(),
            QStringLiteral("[×]打开数据库失败！[") + path("gone.db") + QStringLiteral("]"));
  EXPECT_EQ(state.dbPath, std::string());
}

// The file opens (the console can still reach it), but an empty tree is not passed off
// as the file's contents: the engine's reason is shown and logged.
TEST_F(DatabaseFiles, AnUnreadableCatalogueIsReportedNotShownAsAnEmptyDatabase) {
  QFile text(path("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("these are not the pages of a database, just some words in a file\n");
  text.close();
  const QString damaged =
      makeDatabase("damaged.db",
                   "CREATE TABLE t (x); PRAGMA writable_schema=ON;"
                   "UPDATE sqlite_master SET sql = 'CREATE TABLE t (x' WHERE name = 't';"
                   "PRAGMA writable_schema=OFF;");
  // A damaged byte the engine quotes: not UTF-8, and marked rather than emptying the reason.
  const QString quotesBadBytes = makeDatabase(
      "bad-bytes.db",
      "CREATE TABLE t (x); PRAGMA writable_schema=ON;"
      "UPDATE sqlite_master SET sql = CAST(X'435245415445205441EF4C4520742028782920' AS TEXT)"
      " WHERE name = 't';"
      "PRAGMA writable_schema=OFF;");
  const std::pair<QString, QString> cases[] = {
      {path("notes.txt"), QStringLiteral("file is not a database")},
      {damaged, QStringLiteral("malformed database schema (t)")},
      {quotesBadBytes,
       QStringLiteral("malformed database schema (t) - near \"TA\\xEFLE\": syntax error")},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file.toStdString());
    // The window is dropped and the prompts cleared so each file starts a fresh window and leaves
    // exactly its own box.
    window.reset();
    prompts.clear();
    start({file});
    // Each file still counts as open, with an empty tree, one error box starting with the engine's
    // reason and a failure log line after the open line. In the third case the expected reason
    // writes the byte that is not UTF-8 as a backslash-x escape rather than losing the text.
    EXPECT_FALSE(inNoDatabaseState());
    EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (0)"), QStringLiteral("视图 (0)")}));
    const auto boxes = prompts.records(Kind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("读取数据库结构失败！错误信息如下：\r\n\r\n") + reason))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].flags, MessageFlags::ErrorIcon);
    EXPECT_EQ(logLines().at(logLines().size() - 2), QStringLiteral("打开数据库：") + file);
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("[×]读取数据库结构失败！") + reason))
        << logLines().last().toStdString();
  }
}

// A migrated web project's JSON field is guarded by a CHECK calling JSON_VALID.
TEST_F(DatabaseFiles, AFileWhoseSchemaUsesJsonFunctionsShowsItsTables) {
  // The schema uses JSON_VALID in a CHECK and ->> in a view; all three items must load.
  // AUTOINCREMENT makes SQLite add sqlite_sequence, which is why the tree counts two tables.
  const QString db =
      makeDatabase("web.db",
                   "CREATE TABLE \"app_item\" (\"id\" integer NOT NULL PRIMARY KEY AUTOINCREMENT, "
                   "\"meta\" text NULL CHECK ((JSON_VALID(\"meta\") OR \"meta\" IS NULL)));"
                   "CREATE VIEW app_names AS SELECT meta ->> '$.name' AS name FROM app_item;");
  start({db});
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral("表 (2)"), QStringLiteral("  app_item"),
                                      QStringLiteral("    id"), QStringLiteral("    meta"),
                                      QStringLiteral("  sqlite_sequence"),
                                      QStringLiteral("    name"), QStringLiteral("    seq"),
                                      QStringLiteral("视图 (1)"), QStringLiteral("  app_names")}));
  EXPECT_TRUE(prompts.records(Kind::Message).empty());
}

// Closing clears the tree selection, shows 无数据 in the grid and closes both handles, while the name
// lists keep their last values.
TEST_F(DatabaseFiles, CloseCommandClearsTheSelectionThenCloses) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x); INSERT INTO t VALUES (5);");
  start({db});
  window->setTreeSelection(1);
  ASSERT_EQ(ui().高级表格1->cellText(1, 1), QStringLiteral("5"));
  trigger(Command::CloseDatabase);
  EXPECT_TRUE(inNoDatabaseState());
  EXPECT_FALSE(state.db.isOpen());
  EXPECT_FALSE(state.table.isOpen());
  EXPECT_TRUE(treeLines().isEmpty());
  EXPECT_EQ(window->treeSelection(), -1);
  EXPECT_EQ(ui().高级表格1->cellText(0, 0), QStringLiteral("无数据"));
  EXPECT_EQ(state.tableNames, std::vector<std::string>({"t"}));  // the lists outlive the close
}

// A transaction is left open. The backup must hold only the committed row, and the transaction
// must still accept a row and commit, leaving 3 rows. At a whole hour the expected name stops at
// the hour. No dot-named temporary file may be left behind.
TEST_F(DatabaseFiles, BackupCommandCopiesTheOpenDatabaseThroughTheEngine) {
  const QString db = makeDatabase("live.db", "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
  start({db});
  environment.setLocalDateTime(QDateTime(QDate(2024, 5, 3), QTime(15, 0, 0)));
  // An open transaction of the user: the copy holds the committed rows only, and the
  // transaction carries on afterwards.
  ASSERT_TRUE(state.db.beginTransaction());
  ASSERT_TRUE(state.db.execute("INSERT INTO t VALUES (2)"));
  trigger(Command::BackupDatabase);
  const QString backup = backupPath(QStringLiteral("live.db__2024年5月3日15时"));
  EXPECT_EQ(logLines().last(), QStringLiteral("已将数据库文件备份到：") + backup);
  EXPECT_EQ(rowsIn(backup), 1);
  EXPECT_TRUE(state.db.execute("INSERT INTO t VALUES (3)"));
  EXPECT_TRUE(state.db.commitTransaction());
  EXPECT_EQ(rowsIn(db), 3);
  EXPECT_TRUE(prompts.records(Kind::Message).empty());
  for (const QString& name : backups())
    EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST_F(DatabaseFiles, BackupIsDisabledWithoutADatabase) {
  start();
  EXPECT_FALSE(window->action(Command::BackupDatabase)->isEnabled());
}

TEST_F(DatabaseFiles, AFailingBackupIsSilentAndTheOpenGoesOn) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x);");
  // A plain file where the backup folder should be makes the backup fail; the open must still go
  // on, logging only the open and showing no box.
  QFile blocker(backupFolderPath());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  start({db});
  EXPECT_EQ(logLines(), QStringList({QStringLiteral("打开数据库：") + db}));
  EXPECT_TRUE(prompts.records(Kind::Message).empty());
}

// A backup copy that lasts: it writes the first half, then waits, the window's clock
// moving on, until the test lets it finish or the user cancels. Like a real copy it
// leaves what it wrote for the caller to clear up.
class LastingCopy {
 public:
  explicit LastingCopy(TestEnvironment& environment) : environment_(environment) {}
  void finish() { finish_ = true; }
  // Half the bytes are written and reported before the wait. Each pass advances the window's clock
  // by 100 ticks and sleeps 5 ms, and the loop gives up after 2000 passes. The rest is the size
  // minus the half, so an odd size loses nothing: 4097 bytes go out as 2048 then 2049.
  CopyOutcome operator()(const std::filesystem::path& from, const std::filesystem::path& to,
                         const CopiedBytes& copied, const std::atomic<bool>& cancelled) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream out(to, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    out.flush();
    copied(bytes.size() / 2);
    // Gives up waiting after some seconds, so a 取消 that never arrives fails the test
    // instead of hanging it.
    for (int wait = 0; !finish_ && wait < 2000; ++wait) {
      // On cancel the half-written file is left in place; the caller must remove it.
      if (cancelled) return CopyOutcome::Cancelled;
      environment_.setTickCount(environment_.tickCount() + 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.write(bytes.data() + bytes.size() / 2,
              static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
    copied(bytes.size() - bytes.size() / 2);
    return CopyOutcome::Copied;
  }

 private:
  TestEnvironment& environment_;
  // finish_ is atomic because finish() and the waiting loop may run on different threads.
  std::atomic<bool> finish_ = false;
};

// Past half a second the open shows a bar of the bytes copied while the window goes on
// answering. Left to finish, the open logs and opens as always; 取消 opens nothing, leaves
// no partial backup (not even under its temporary name) and logs only the cancel.
TEST_F(DatabaseFiles, ALongBackupShowsItsProgressAndItsCancelStopsTheOpen) {
  // Each case clears the backup folder and starts a window. The copy is held in a shared_ptr so
  // the copied std::function and the timer use the same object. The bar must read 50%, since half
  // the bytes were reported; setFileCopy({}) restores the default copy before the checks.
  const QString db = makeDatabase("big.db", "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
  const QString backup = backupPath(QStringLiteral("big.db__2024年5月3日14时5分30秒"));
  struct Case {
    bool cancel;
    QStringList log;
    QStringList backups;
  };
  const std::vector<Case> cases = {
      {false,
       {QStringLiteral("已将数据库文件备份到：") + backup, QStringLiteral("打开数据库：") + db},
       {QStringLiteral("big.db__2024年5月3日14时5分30秒")}},
      {true,
       {QStringLiteral("已取消：备份数据库文件，未打开数据库 [") + db + QStringLiteral("]")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancel);
    QDir(backupFolderPath()).removeRecursively();
    start();
    auto copy = std::make_shared<LastingCopy>(environment);
    environment.setFileCopy(
        [copy](const auto& from, const auto& to, const auto& copied, const auto& cancelled) {
          return (*copy)(from, to, copied, cancelled);
        });
    QString shownProgress;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QDialog* dialog = testing::shownBusyDialog();
      QProgressBar* bar = dialog ? testing::busyDialogBar(dialog) : nullptr;
      // A maximum of 0 is a bar with no range yet, and a recorded text means the step has already
      // run, so the cancel or finish happens once only.
      if (!bar || bar->maximum() == 0 || !shownProgress.isEmpty()) return;
      shownProgress = bar->text();
      if (c.cancel)
        testing::clickBusyCancel();
      else
        copy->finish();
    });
    user.start(0);
    prompts.queueFile(db);
    trigger(Command::OpenDatabase);
    environment.setFileCopy({});
    EXPECT_EQ(shownProgress, QStringLiteral("50%"));
    EXPECT_EQ(logLines(), c.log);
    EXPECT_EQ(backups(), c.backups);
    EXPECT_EQ(inNoDatabaseState(), c.cancel);
    if (!c.cancel) {
      EXPECT_EQ(rowsIn(backup), 1);
    }
    EXPECT_TRUE(prompts.records(Kind::Message).empty());
    EXPECT_EQ(testing::shownBusyDialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// After a yes answer the chosen file and its -wal companion are deleted. The other database stays
// on disk but is closed, and the DatabaseInfo item is hidden.
TEST_F(DatabaseFiles, DeleteAsksThenClosesAndDeletesTheFileWithItsCompanions) {
  const QString open = makeDatabase("open.db", "CREATE TABLE t(x);");
  const QString victim = makeDatabase("victim.db", "CREATE TABLE t(x);");
  QFile wal(victim + QStringLiteral("-wal"));
  ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
  wal.close();
  start({open});
  prompts.queueFile(victim);
  prompts.queueAnswer(Answer::Yes);
  trigger(Command::DeleteDatabase);
  EXPECT_EQ(prompts.records(Kind::OpenFile).at(0).title, QStringLiteral("请选择要删除的数据库"));
  const auto question = prompts.records(Kind::Message).at(0);
  EXPECT_EQ(question.text, QStringLiteral("删除后不能恢复，请确认是否继续？"));
  EXPECT_EQ(question.flags, 0x14);
  EXPECT_FALSE(QFile::exists(victim));
  EXPECT_FALSE(QFile::exists(victim + QStringLiteral("-wal")));
  EXPECT_TRUE(QFile::exists(open));
  EXPECT_TRUE(inNoDatabaseState());
  EXPECT_FALSE(window->action(Command::DatabaseInfo)->isVisible());
}

// Answering no keeps both the chosen file and the open database.
TEST_F(DatabaseFiles, DeleteAnsweredNoKeepsEverything) {
  const QString open = makeDatabase("open.db", "CREATE TABLE t(x);");
  start({open});
  prompts.queueFile(open);
  prompts.queueAnswer(Answer::No);
  trigger(Command::DeleteDatabase);
  EXPECT_TRUE(QFile::exists(open));
  EXPECT_FALSE(inNoDatabaseState());
}

TEST_F(DatabaseFiles, ARefusedCloseKeepsTheDatabaseOpen) {
  const QString db = makeDatabase("a.db", "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
  start({db});
  // A statement of another owner keeps the engine from closing.
  auto pending = state.db.query("SELECT * FROM t");
  pending->requery();
  EXPECT_FALSE(closeDatabase(*window));
  const auto box = prompts.records(Kind::Message).at(0);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("暂时无法关闭数据库！错误信息如下：\r\n\r\n")));
  EXPECT_EQ(box.title, QStringLiteral("错误："));
  EXPECT_FALSE(inNoDatabaseState());
  pending->close();
  EXPECT_TRUE(closeDatabase(*window));
}

}  // namespace
}  // namespace tabulor::testing

namespace tabulor::testing {
namespace {

// Runs the test body with code page 936 as the program code page.
class DatabaseFilesGbk : public MainWindowTest {
 protected:
  // The previous code page is saved before GBK is set and restored in the destructor, so tests
  // after these run with the usual one.
  DatabaseFilesGbk() : saved_(programCodePage()) { setProgramCodePage("GBK"); }
  ~DatabaseFilesGbk() override { setProgramCodePage(saved_); }

 private:
  std::string saved_;
};

// The database, table and row are created with text converted through toProgramText; the title,
// log, tree and grid must show the Chinese names unchanged.
TEST_F(DatabaseFilesGbk, ChineseNamesPassThroughTheCodePage) {
  const QString db = path("数据.db");
  {
    SqliteDB create;
    ASSERT_TRUE(create.open(toProgramText(db), true));
    ASSERT_TRUE(create.execute(toProgramText(
        QStringLiteral("CREATE TABLE 商品(名称); INSERT INTO 商品 VALUES ('铅笔');"))));
  }
  start({db});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulor - ") + db);
  EXPECT_EQ(logLines().last(), QStringLiteral("打开数据库：") + db);
  EXPECT_EQ(treeLines().mid(0, 3), QStringList({QStringLiteral("表 (1)"), QStringLiteral("  商品"),
                                                QStringLiteral("    名称")}));
  window->setTreeSelection(1);
  EXPECT_EQ(logLines().last(), QStringLiteral("打开表：商品"));
  EXPECT_EQ(ui().高级表格1->cellText(0, 1), QStringLiteral("名称"));
  EXPECT_EQ(ui().高级表格1->cellText(1, 1), QStringLiteral("铅笔"));
}

// The file exists, but its name cannot be written in GBK, so the open fails with the usual box and
// no database is left open.
TEST_F(DatabaseFilesGbk, APathTheCodePageCannotHoldCannotBeOpened) {
  const QString db = path("emoji😀.db");
  QFile file(db);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  start({db});
  EXPECT_TRUE(inNoDatabaseState());
  EXPECT_EQ(prompts.messages(),
            QStringList({QStringLiteral("不能打开数据库 [") + db + QStringLiteral("]！")}));
}

}  // namespace
}  // namespace tabulor::testing
