/*
 * Tests how the program picks its folder, fills in a missing template list, and reads the desktop
 * or test environment. chooseProgramFolder is given an executable folder and a per-user data
 * folder and returns one of them; when it returns the data folder it has created it.
 * provideDefaultTemplates copies a missing list into the program folder from the nearest default.
 * Each test builds its own tree inside a TempDir.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fstream>

#include "support/temp_dir.h"
#include "support/test_environment.h"

namespace tabulor {
namespace {

// A folder of the test's as Qt spells paths, with '/' on every system.
QString qtPath(const testing::TempDir& dir, const std::string& name) {
  // Converts separators so that, on Windows, "C:\t\bin" becomes "C:/t/bin" and compares equal to
  // the paths the code under test returns.
  return QDir::fromNativeSeparators(QString::fromStdString(dir.file(name)));
}

TEST(ProgramFolder, IsTheExecutablesFolderWhenWritable) {
  testing::TempDir dir;
  const QString executable = qtPath(dir, "bin");
  const QString data = qtPath(dir, "data");
  QDir().mkpath(executable);
  EXPECT_EQ(chooseProgramFolder(executable, data), executable);
  // When the executable folder is chosen, the data folder is not made.
  EXPECT_FALSE(QFileInfo::exists(data));
  // Trying the folder leaves nothing behind.
  EXPECT_EQ(QDir(executable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

TEST(ProgramFolder, IsThePerUserDataFolderCreatedOnDemandWhereNoFileCanBeMade) {
  testing::TempDir dir;
  const QString executable = qtPath(dir, "bin");
  const QString data = qtPath(dir, "data/Tabulor");
  QDir().mkpath(executable);
  // With only read and execute rights for the owner, an ordinary user cannot make the probe file.
  QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner);
  // A user whom permissions do not stop can still create the probe, so the fallback cannot be
  // reached and the test is skipped.
  if (QTemporaryFile(executable + QStringLiteral("/probe-XXXXXX")).open())
    GTEST_SKIP() << "running as a user who writes anywhere";
  EXPECT_EQ(chooseProgramFolder(executable, data), data);
  EXPECT_TRUE(QFileInfo(data).isDir());
}

// The Debian package and the Windows installer lay out the same tree; the executable's
// folder is writable here, as the user's own installation on Windows is.
TEST(ProgramFolder, AnInstalledProgramUsesTheDataFolderEvenWhereItMayWrite) {
  testing::TempDir dir;
  const QString executable = qtPath(dir, "Programs/Tabulor/bin");
  const QString data = qtPath(dir, "AppData/Local/Tabulor");
  QDir().mkpath(executable);
  // A share/tabulor folder beside bin marks an installed tree, and that alone sends the choice to
  // the data folder.
  QDir().mkpath(qtPath(dir, "Programs/Tabulor/share/tabulor"));
  EXPECT_EQ(chooseProgramFolder(executable, data), data);
  EXPECT_TRUE(QFileInfo(data).isDir());
  EXPECT_EQ(QDir(executable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

TEST(ProgramFolder, AMissingExecutableFolderFallsBackToTheDataFolderCreatedOnDemand) {
  testing::TempDir dir;
  const QString data = qtPath(dir, "share/Tabulor");
  // The "gone" folder is never created, so the executable folder does not exist.
  EXPECT_EQ(chooseProgramFolder(qtPath(dir, "gone"), data), data);
  EXPECT_TRUE(QFileInfo(data).isDir());
}

// Where default template lists lie before the program folder is provided with one.
struct TemplateCase {
  const char* name;
  const char* besideExecutable;  // nullptr: no such file
  const char* installed;
  const char* usersOwn;
  const char* expected;  // the program folder's list afterwards; nullptr: none
};

class DefaultTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DefaultTemplates, AMissingListIsCopiedFromTheNearestDefault) {
  const TemplateCase& c = GetParam();
  testing::TempDir dir;
  const QString prefix = qtPath(dir, "usr");
  const QString executable = prefix + QStringLiteral("/bin");
  // The space and non-ASCII characters in the folder name check that such paths survive the copy.
  const QString program = qtPath(dir, "home/用户 数据/Tabulor");
  const QString name = QStringLiteral("/SQL模板.txt");
  // A null text leaves the file out, modelling a missing file; the ASSERT inside the lambda only
  // returns from the lambda.
  const auto write = [](const QString& file, const char* text) {
    if (!text) return;
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  };
  QDir().mkpath(executable);
  QDir().mkpath(program);
  write(executable + name, c.besideExecutable);
  // The installed default lies under share/tabulor in the parent of bin.
  write(prefix + QStringLiteral("/share/tabulor") + name, c.installed);
  write(program + name, c.usersOwn);

  provideDefaultTemplates(program, executable);

  QFile result(program + name);
  // A null expectation means no list may be created at all.
  if (!c.expected) {
    EXPECT_FALSE(result.exists());
    return;
  }
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray(c.expected));
}

// Taken together, the cases rank the sources: an existing list in the program folder is never
// replaced, then the file beside the executable wins, then the installed one.
INSTANTIATE_TEST_SUITE_P(
    ProgramFolder, DefaultTemplates,
    ::testing::Values(
        TemplateCase{"InstalledOnly", nullptr, "select 1\r\n", nullptr, "select 1\r\n"},
        TemplateCase{"BesideTheExecutableWins", "beside", "installed", nullptr, "beside"},
        TemplateCase{"TheUsersOwnIsKept", "beside", "installed", "mine", "mine"},
        TemplateCase{"NoDefaultLeavesNone", nullptr, nullptr, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopEnvironment, TicksDoNotGoBackAndArgumentsExcludeTheProgram) {
  DesktopEnvironment desktop;
  const auto first = desktop.tickCount();
  EXPECT_GE(desktop.tickCount(), first);
  // The list returned by arguments() must leave out the program's own path.
  EXPECT_FALSE(desktop.arguments().contains(QCoreApplication::applicationFilePath()));
}

// The tick count names temporary tables: it counts from the system's start (as
// /proc/uptime does), not from the program's, so two runs do not reuse small numbers.
TEST(DesktopEnvironment, TicksCountFromTheSystemsStart) {
  std::ifstream uptime("/proc/uptime");
  double seconds = 0;
  ASSERT_TRUE(uptime >> seconds);
  const auto ticks = DesktopEnvironment().tickCount();
  // Ticks are in milliseconds, so seconds * 1000 compares like with like; the 5000 ms margin
  // absorbs any delay between the two readings.
  EXPECT_NEAR(static_cast<double>(ticks), seconds * 1000, 5000);
}

TEST(TestEnvironment, IsInstalledForItsLifetimeWithAFixedClock) {
  {
    ScopedTestEnvironment env(QStringLiteral("/tmp/x"));
    env.setTickCount(42);
    EXPECT_EQ(environment().programFolder(), QStringLiteral("/tmp/x"));
    EXPECT_EQ(environment().tickCount(), 42);
    environment().setClipboardText(QStringLiteral("剪贴板"));
    EXPECT_EQ(environment().clipboardText(), QStringLiteral("剪贴板"));
    environment().openWithEditor(QStringLiteral("/tmp/x/log.txt"));
    EXPECT_EQ(env.editedFiles(), QStringList({QStringLiteral("/tmp/x/log.txt")}));
  }
  // After the scope ends, environment() is a DesktopEnvironment again.
  EXPECT_NE(dynamic_cast<DesktopEnvironment*>(&environment()), nullptr);
}

}  // namespace
}  // namespace tabulor
