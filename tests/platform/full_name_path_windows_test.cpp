#include <windows.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "platform/qstring_conversion.h"
#include "support/temp_dir.h"

namespace tabulor {
namespace {

// Explorer may hand a program a file by its short 8.3 name; the caption, the log and the
// backup's name then give the name the user sees.
TEST(FullNamePath, ShortNamesBecomeTheNamesTheUserSees) {
  testing::TempDir dir;
  const QString folder =
      QDir::fromNativeSeparators(QString::fromStdWString(dir.at("我的 数据库 文件夹").wstring()));
  const QString file = folder + QStringLiteral("/样例 数据库（副本）.sqlite3");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile created(file);
  ASSERT_TRUE(created.open(QIODevice::WriteOnly));
  created.close();
  wchar_t shortName[MAX_PATH];
  const DWORD length =
      GetShortPathNameW(QDir::toNativeSeparators(file).toStdWString().c_str(), shortName, MAX_PATH);
  ASSERT_GT(length, 0u);
  const QString shortPath = QDir::fromNativeSeparators(QString::fromWCharArray(shortName, length));
  if (shortPath == file) GTEST_SKIP() << "this file system keeps no short names";

  EXPECT_EQ(fullNamePath(shortPath), file);
  EXPECT_EQ(fullNamePath(file), file);
  const QString missing = folder + QStringLiteral("/没有~1.DB");
  EXPECT_EQ(fullNamePath(missing), missing);
}

}  // namespace
}  // namespace tabulor
