// The busy cursor and dialog of long work: when they come, what 取消 does, and the bar.
#include "platform/busy_progress.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include "platform/engine_watch.h"
#include "sqlitedb/sqlite_dataset.h"
#include "sqlitedb/sqlite_db.h"
#include "support/busy_dialog.h"
#include "support/test_environment.h"

namespace tabulor {
namespace {

using testing::busyDialogBar;
using testing::busyDialogCancel;
using testing::busyDialogText;
using testing::shownBusyDialog;

class BusyProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.open(":memory:", true));
    ASSERT_TRUE(db.execute(
        "CREATE TABLE t (a); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
        " WHERE i < 20000) INSERT INTO t SELECT i FROM n"));
    window.show();
    watch.emplace(&window, db, [this](const QString& line) { log << line; });
  }
  // A statement that calls the progress handler once, this long after the last call.
  bool statementAfter(std::int64_t milliseconds) {
    env.setTickCount(env.tickCount() + milliseconds);
    return db.execute("SELECT count(*) FROM t AS a, (SELECT 1 UNION SELECT 2)");
  }
  std::string sum() {
    auto result = db.query("SELECT sum(a) FROM t");
    return result->requery() ? result->fetchAllText().cell(0, 0) : "<failed>";
  }

  ScopedTestEnvironment env{QString()};
  QWidget window;
  SqliteDB db;
  QStringList log;
  // Made once the fixture's rows are in, so their insert leaves no busy cursor behind.
  std::optional<EngineWatch> watch;
};

TEST_F(BusyProgressTest, ShowsABusyCursorThenADialogWhoseCancelInterruptsTheWork) {
  const auto work = watch->begin(QStringLiteral("修改表"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "nothing before the engine works";
  ASSERT_TRUE(statementAfter(0));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ASSERT_TRUE(statementAfter(400));
  EXPECT_EQ(shownBusyDialog(), nullptr) << "short work shows no dialog";

  ASSERT_TRUE(statementAfter(200));
  QDialog* dialog = shownBusyDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(busyDialogText(dialog), QStringLiteral("正在修改表，请稍候……"));
  QPushButton* cancel = busyDialogCancel(dialog);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("取消"));

  cancel->click();
  env.setTickCount(env.tickCount() + 100);
  EXPECT_FALSE(db.execute("UPDATE t SET a = -a")) << "the engine is told to stop";
  EXPECT_EQ(db.errorText(), "interrupted");
  EXPECT_EQ(log, QStringList{QStringLiteral("已取消：修改表")});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(shownBusyDialog(), nullptr);
  EXPECT_EQ(sum(), "200010000") << "the interrupted change was undone";
}

// Interrupting a change would undo the user's whole transaction.
TEST_F(BusyProgressTest, InsideATransactionTheWorkCannotBeCancelled) {
  ASSERT_TRUE(db.beginTransaction());
  const auto work = watch->begin(QStringLiteral("执行SQL语句"));
  ASSERT_TRUE(statementAfter(0));
  ASSERT_TRUE(statementAfter(600));
  QDialog* dialog = shownBusyDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(busyDialogCancel(dialog), nullptr);
  EXPECT_TRUE(busyDialogText(dialog).contains(QStringLiteral("不能取消")));
}

// Our own work: once it can no longer be undone 取消 goes away, and a step that cannot
// call back runs on another thread while the window is kept painted.
TEST_F(BusyProgressTest, OwnWorkLosesItsCancelWhenItCanNoLongerBeUndone) {
  auto work = watch->begin(QStringLiteral("导出表格"), EngineWatch::Cancelling::OwnChecks);
  EXPECT_TRUE(work.keepGoing());
  env.setTickCount(env.tickCount() + 600);
  EXPECT_TRUE(work.keepGoing());
  QDialog* dialog = shownBusyDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(busyDialogCancel(dialog), nullptr);

  work.endCancelling();
  EXPECT_EQ(busyDialogCancel(dialog), nullptr);
  std::atomic<bool> stepDone = false;
  int turns = 0;
  work.runBeside(
      [&stepDone] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        stepDone = true;
      },
      [&turns](bool goOn) {
        EXPECT_TRUE(goOn);
        ++turns;
      });
  EXPECT_TRUE(stepDone);
  EXPECT_GE(turns, 1) << "the window answered while the step ran";
  EXPECT_TRUE(dialog->isVisible());
}

// Work that knows its size shows a bar of what is done, in any size of bytes; until the
// size is known the bar only says the work goes on.
TEST_F(BusyProgressTest, OwnWorkOfKnownSizeShowsHowMuchIsDone) {
  auto work = watch->begin(QStringLiteral("备份数据库文件"), EngineWatch::Cancelling::OwnChecks);
  work.setProgress(0, 0);
  EXPECT_TRUE(work.keepGoing());
  env.setTickCount(env.tickCount() + 600);
  EXPECT_TRUE(work.keepGoing());
  QDialog* dialog = shownBusyDialog();
  ASSERT_NE(dialog, nullptr);
  QProgressBar* bar = busyDialogBar(dialog);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 0) << "a bar that only moves";

  constexpr std::int64_t kGiB = std::int64_t{1} << 30;
  const std::vector<std::tuple<std::int64_t, std::int64_t, QString>> cases = {
      {0, 4 * kGiB, QStringLiteral("0%")},
      {3 * kGiB, 4 * kGiB, QStringLiteral("75%")},
      {4 * kGiB, 4 * kGiB, QStringLiteral("100%")},
      {5 * kGiB, 4 * kGiB, QStringLiteral("100%")},  // a file that grew while it was copied
  };
  for (const auto& [done, total, shown] : cases) {
    work.setProgress(done, total);
    EXPECT_TRUE(work.keepGoing());
    EXPECT_EQ(bar->text(), shown) << done << " of " << total;
  }
}

}  // namespace
}  // namespace tabulor
