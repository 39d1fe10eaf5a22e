// Explorer's way in: the installer's command "…\tabulor.exe" "%1" hands the program the file's
// path, by its short 8.3 name when Explorer chooses to; the program names the file as the user
// knows it, as when it is given on the command line.

#include <windows.h>

#include <QDir>

#include "app/main_window_fixture.h"

namespace tabulor::testing {
namespace {

class ExplorerOpen : public MainWindowTest {};

TEST_F(ExplorerOpen, AShortNameOpensTheFileUnderItsFullName) {
  const QString db = makeDatabase("样例 数据库（副本） 2024年.sqlite3", "CREATE TABLE t(x)");
  wchar_t shortName[MAX_PATH];
  const DWORD length = GetShortPathNameW(db.toStdWString().c_str(), shortName, MAX_PATH);
  ASSERT_GT(length, 0u);
  const QString shortPath = QString::fromWCharArray(shortName, static_cast<qsizetype>(length));
  if (shortPath == db) GTEST_SKIP() << "this file system keeps no short names";

  start({shortPath});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulor - ") + db);
  EXPECT_EQ(logLines().last(), QStringLiteral("打开数据库：") + db);
  EXPECT_EQ(
      QDir(backupFolderPath()).entryList(QDir::Files),
      QStringList({QStringLiteral("样例 数据库（副本） 2024年.sqlite3__2024年5月3日14时5分30秒")}));
}

}  // namespace
}  // namespace tabulor::testing
