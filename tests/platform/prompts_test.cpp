/*
 * Checks the prompts interface in two forms: the scripted one that ScopedScriptedPrompts installs
 * for its own scope, and QtPrompts, which opens real Qt dialogs. The scripted one records each
 * message box, input box, file dialog and menu, and answers from queued replies, so tests call
 * prompts() and then inspect records(). For the real dialogs, whenModal schedules a zero-delay
 * timer before the blocking call. The lambda then runs inside the dialog's modal loop, reads its
 * title, buttons and icon, and closes it with a click. Further cases cover turning a Windows
 * filter string into Qt name filters and adding the default extension.
 */
#include "platform/prompts.h"

#include <gtest/gtest.h>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "platform/qt_translations.h"
#include "support/scripted_prompts.h"

namespace tabulor {
namespace {

// A box given only flags records an empty title, and the ErrorIcon flag is recorded as 0x10; a raw
// 0x14 passed with a title is kept exactly as given.
TEST(ScriptedPrompts, RecordsEveryBoxWithTextTitleAndFlags) {
  ScopedScriptedPrompts scripted;
  prompts().messageBox(QStringLiteral("写文件失败！"), MessageFlags::ErrorIcon);
  prompts().messageBox(QStringLiteral("a"), QStringLiteral("错误："), 0x14);
  // ASSERT before indexing, so a missing record stops the test instead of reading past the end of
  // the list.
  ASSERT_EQ(scripted.records().size(), 2u);
  EXPECT_EQ(scripted.records()[0].text, QStringLiteral("写文件失败！"));
  EXPECT_EQ(scripted.records()[0].title, QString());
  EXPECT_EQ(scripted.records()[0].flags, 0x10);
  EXPECT_EQ(scripted.records()[1].title, QStringLiteral("错误："));
  EXPECT_EQ(scripted.records()[1].flags, 0x14);
}

// Queued answers are used first, in order; once the queue is empty a box answers with its first
// button, which is Yes for YesNo and Ok for flags 0.
TEST(ScriptedPrompts, AnswersFromTheQueueThenWithTheFirstButton) {
  ScopedScriptedPrompts scripted;
  scripted.queueAnswer(Answer::No);
  EXPECT_EQ(prompts().messageBox(QStringLiteral("?"), MessageFlags::YesNo), Answer::No);
  EXPECT_EQ(prompts().messageBox(QStringLiteral("?"), MessageFlags::YesNo), Answer::Yes);
  EXPECT_EQ(prompts().messageBox(QStringLiteral("!"), 0), Answer::Ok);
}

// Input boxes take queued values in order, and a queued nullopt and an empty queue both come back
// as a cancel; the save dialog adds defaultExtension to a queued name that has none.
TEST(ScriptedPrompts, InputAndFileDialogsAnswerFromQueuesAndCancelWhenEmpty) {
  ScopedScriptedPrompts scripted;
  scripted.queueInput(QStringLiteral("t1"));
  scripted.queueInput(std::nullopt);
  EXPECT_EQ(prompts().inputBox(QStringLiteral("名称："), {}, QStringLiteral("x")),
            std::optional<QString>(QStringLiteral("t1")));
  EXPECT_EQ(prompts().inputBox(QStringLiteral("名称："), {}, {}), std::nullopt);
  EXPECT_EQ(prompts().inputBox(QStringLiteral("名称："), {}, {}), std::nullopt);
  // records(kind) keeps only requests of that kind; here it holds the first input box and the
  // initial text that box was given.
  EXPECT_EQ(scripted.records(ScriptedPrompts::Kind::Input)[0].initialText, QStringLiteral("x"));

  FileDialogRequest request;
  request.defaultExtension = QStringLiteral("sdb");
  request.title = QStringLiteral("新建数据库");
  scripted.queueFile(QStringLiteral("/tmp/a"));
  EXPECT_EQ(prompts().saveFileName(request), std::optional<QString>(QStringLiteral("/tmp/a.sdb")));
  // This open call returns nullopt; it is recorded under its own kind, so the SaveFile records
  // below hold only the one save.
  EXPECT_EQ(prompts().openFileName(request), std::nullopt);
  const auto dialogs = scripted.records(ScriptedPrompts::Kind::SaveFile);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, QStringLiteral("新建数据库"));
}

// Under scripting, popupMenu returns at once; the record keeps the menu's object name in its text
// field, not the menu's title, together with the position given.
TEST(ScriptedPrompts, RecordsPoppedMenusWithoutBlocking) {
  ScopedScriptedPrompts scripted;
  QMenu menu(QStringLiteral("表"));
  menu.setObjectName(QStringLiteral("菜单_表"));
  prompts().popupMenu(menu, QPoint(3, 4));
  const auto menus = scripted.records(ScriptedPrompts::Kind::Menu);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].text, QStringLiteral("菜单_表"));
  EXPECT_EQ(menus[0].position, QPoint(3, 4));
}

// While the scope lives, prompts() is the scripted object itself; once it is destroyed, prompts()
// yields a QtPrompts instance again.
TEST(Prompts, TheScriptedOnesAreReplacedByTheRealOnesWhenTheyGo) {
  {
    ScopedScriptedPrompts scripted;
    EXPECT_EQ(&prompts(), &scripted);
  }
  EXPECT_NE(dynamic_cast<QtPrompts*>(&prompts()), nullptr);
}

// Windows filters alternate description and pattern, separated by |. Each pair becomes one Qt
// filter: the description followed by its patterns in parentheses, with ; between patterns turned
// into a space. An empty filter gives no name filters at all.
TEST(FileDialogFilter, WindowsFilterBecomesQtNameFilters) {
  EXPECT_EQ(qtNameFilters(QStringLiteral("Sqlite数据库文件(*.db)|*.db|所有文件(*.*)|*.*")),
            QStringList({QStringLiteral("Sqlite数据库文件(*.db) (*.db)"),
                         QStringLiteral("所有文件(*.*) (*.*)")}));
  EXPECT_EQ(qtNameFilters(QStringLiteral("图片|*.bmp;*.jpg")),
            QStringList({QStringLiteral("图片 (*.bmp *.jpg)")}));
  EXPECT_TRUE(qtNameFilters(QString()).isEmpty());
}

// The dialog as the program builds it, in Qt's own form (the one the program shows when
// the desktop offers none of its own).
class FileDialogLook : public ::testing::Test {
 protected:
  // DontUseNativeDialog is set before setUpFileDialog so that Qt's widget dialog is built, since
  // its combo box and labels are looked up below by object name.
  void SetUp() override {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FileDialogRequest request;
    request.filter = QStringLiteral("Sqlite数据库文件(*.db)|*.db|所有文件(*.*)|*.*");
    request.defaultExtension = QStringLiteral("sdb");
    setUpFileDialog(dialog, request, false);
  }

  // A member of the fixture, so each test gets a freshly built dialog.
  QFileDialog dialog;
};

// The type combo shows each description unchanged, while nameFilters() carries the description
// with the pattern list appended.
TEST_F(FileDialogLook, ShowsEachDescriptionAsGivenAndFiltersByItsPatterns) {
  const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  // ASSERT on the count before reading items, so itemText is never asked for an index that does
  // not exist.
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0), QStringLiteral("Sqlite数据库文件(*.db)"));
  EXPECT_EQ(types->itemText(1), QStringLiteral("所有文件(*.*)"));
  EXPECT_EQ(dialog.nameFilters().constFirst(), QStringLiteral("Sqlite数据库文件(*.db) (*.db)"));
}

// installChineseQtTranslations returns the translator it installed, or null where the translation
// cannot be loaded. The label texts are first read into locals, and then the translator is removed
// and deleted. Later tests in the same process therefore run untranslated, whatever the
// expectations give.
TEST_F(FileDialogLook, SpeaksChineseOnceQtsOwnTranslationsAreInstalled) {
  QTranslator* translator = installChineseQtTranslations(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qtbase_zh_CN is missing: scripts/install-deps installs it";
  QFileDialog translated;
  translated.setOption(QFileDialog::DontUseNativeDialog);
  setUpFileDialog(translated, FileDialogRequest(), false);
  // Looks a label up by the object name Qt's dialog gives it and yields an empty string if there
  // is none, so a missing label fails the comparison instead of dereferencing null.
  const auto text = [&](const char* name) {
    const auto* label = translated.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  };
  const QString lookIn = text("lookInLabel");
  const QString fileName = text("fileNameLabel");
  const QString fileType = text("fileTypeLabel");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(lookIn, QStringLiteral("查找范围："));
  EXPECT_EQ(fileName, QStringLiteral("文件名称(&N)："));
  EXPECT_EQ(fileType, QStringLiteral("文件类型："));
}

// An extension is added only to a name that has none; an existing one is kept even when it differs
// from the default, and an empty default leaves the name unchanged.
TEST(FileDialogFilter, DefaultExtensionOnlyForNamesWithoutOne) {
  EXPECT_EQ(withDefaultExtension(QStringLiteral("/d/shop"), QStringLiteral("sdb")),
            QStringLiteral("/d/shop.sdb"));
  EXPECT_EQ(withDefaultExtension(QStringLiteral("/d/shop.db"), QStringLiteral("sdb")),
            QStringLiteral("/d/shop.db"));
  EXPECT_EQ(withDefaultExtension(QStringLiteral("/d.x/shop"), QString()),
            QStringLiteral("/d.x/shop"));
}

}  // namespace
}  // namespace tabulor

namespace tabulor {
namespace {

// Hands the next modal dialog to `act` once it is up; act must close it.
void whenModal(std::function<void(QWidget*)> act) {
  // The zero-delay timer fires only once an event loop runs, which is the modal loop of the dialog
  // that the next blocking call opens; act therefore sees that dialog as activeModalWidget. If act
  // does not close it, the call under test never returns.
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

// Sorted so that comparisons do not depend on the order in which findChildren returns the buttons.
QStringList buttonTexts(QWidget* dialog) {
  QStringList texts;
  for (auto* button : dialog->findChildren<QPushButton*>()) texts << button->text();
  texts.sort();
  return texts;
}

// YesNo with ErrorIcon gives the 是 and 否 buttons with accelerators, a Critical icon and 是 as the
// default. With no title given, the box is titled 信息：, and clicking 否 returns Answer::No.
TEST(QtPrompts, MessageBoxMapsTheWindowsFlags) {
  QtPrompts real;
  QString title;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString defaultButton;
  whenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    buttons = buttonTexts(box);
    icon = box->icon();
    defaultButton = box->defaultButton()->text();
    for (auto* button : box->buttons())
      if (button->text() == QStringLiteral("否(&N)")) button->click();
  });
  EXPECT_EQ(real.messageBox(QStringLiteral("删除后不能恢复，请确认是否继续？"), {},
                            MessageFlags::YesNo | MessageFlags::ErrorIcon),
            Answer::No);
  EXPECT_EQ(title, QStringLiteral("信息："));
  EXPECT_EQ(buttons, QStringList({QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(defaultButton, QStringLiteral("是(&Y)"));
}

// SecondButtonDefault makes 取消 the default of an OK/Cancel box, so clicking the default returns
// Cancel; a given title replaces 信息：.
TEST(QtPrompts, SecondButtonDefaultAndAGivenTitle) {
  QtPrompts real;
  QString title, defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  whenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    icon = box->icon();
    defaultButton = box->defaultButton()->text();
    box->defaultButton()->click();
  });
  EXPECT_EQ(real.messageBox(QStringLiteral("?"), QStringLiteral("请确认："),
                            MessageFlags::OkCancel | MessageFlags::QuestionIcon |
                                MessageFlags::SecondButtonDefault),
            Answer::Cancel);
  EXPECT_EQ(title, QStringLiteral("请确认："));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(defaultButton, QStringLiteral("取消"));
}

// The input dialog is titled 请输入： whatever prompt is given and shows the initial text in its line
// edit. Clicking 确认输入 returns the edited text.
TEST(QtPrompts, InputBoxHasItsCaptionsAndReturnsTheText) {
  QtPrompts real;
  QString title, initial;
  QStringList buttons;
  whenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    buttons = buttonTexts(dialog);
    auto* edit = dialog->findChild<QLineEdit*>();
    initial = edit->text();
    edit->setText(QStringLiteral("新名称"));
    for (auto* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("确认输入(&O)")) button->click();
  });
  EXPECT_EQ(real.inputBox(QStringLiteral("请输入新的表名称："), {}, QStringLiteral("goods")),
            std::optional<QString>(QStringLiteral("新名称")));
  EXPECT_EQ(title, QStringLiteral("请输入："));
  EXPECT_EQ(initial, QStringLiteral("goods"));
  EXPECT_EQ(buttons, QStringList({QStringLiteral("取消(&C)"), QStringLiteral("确认输入(&O)")}));

  whenModal([](QWidget* dialog) {
    for (auto* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("取消(&C)")) button->click();
  });
  // Clicking 取消 gives nullopt, even with a title given and no initial text.
  EXPECT_EQ(real.inputBox(QStringLiteral("?"), QStringLiteral("t"), {}), std::nullopt);
}

// The chosen file comes back as the system writes paths, as messages and the log show it.
TEST(QtPrompts, SaveFileNameGivesTheFileAsTheSystemWritesIt) {
  QtPrompts real;
  const QString folder = QDir::tempPath();
  whenModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    // The name is chosen without an extension, so the result must show that .sdb was added; accept
    // is a slot and is called through the meta-object system.
    files->selectFile(folder + QStringLiteral("/shop"));
    QMetaObject::invokeMethod(files, "accept");
  });
  FileDialogRequest request;
  request.defaultExtension = QStringLiteral("sdb");
  // The file does not exist yet, so the request must not require one.
  request.fileMustExist = false;
  const std::optional<QString> path = real.saveFileName(request);
  ASSERT_TRUE(path);
  // The expected value is the absolute path with native separators: on Windows it uses
  // backslashes, elsewhere it is unchanged.
  EXPECT_EQ(*path,
            QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QStringLiteral("shop.sdb"))));
#ifdef Q_OS_WIN
  EXPECT_FALSE(path->contains(QLatin1Char('/')));
#endif
}

}  // namespace
}  // namespace tabulor
