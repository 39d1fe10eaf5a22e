// The console's SQL box as an editor: completion as the user types, the context menu and its
// save, and what assistive tools see.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "console/sql_save_dialog.h"
#include "console_window_fixture.h"

namespace tabulor::testing {
namespace {

// Each test starts with one database holding 订单, a table with a spaced name, one with full-width
// parentheses and a view over 订单. The prompts are cleared after start so a test's records hold
// only its own dialogs and boxes; the console is then opened and the SQL box given focus so key
// clicks reach it.
class SqlBox : public ConsoleWindowTest {
 protected:
  void SetUp() override {
    start({makeDatabase("box.db",
                        "create table 订单 (编号 integer primary key, 客户编号, 金额);"
                        "create table \"order details\" (订单编号, 数量);"
                        "create table \"明细（旧）\" (x);"
                        "create view 大单 as select 编号, 金额 from 订单 where 金额 > 100;")});
    prompts.clear();
    openConsole();
    editor().setFocus();
  }

  SqlEditor& editor() { return *console->编辑框_SQL语句; }

  // Keys as typed: Chinese comes through the input method, finished.
  void typeKeys(const QString& keys) {
    // ASCII characters go in as key clicks; anything from U+0080 up is committed one character at
    // a time by an input-method event. "select * from 订单" therefore sends 14 clicks and then two
    // commits.
    for (const QChar c : keys) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(&editor(), c.toLatin1());
        continue;
      }
      QInputMethodEvent finished;
      finished.setCommitString(c);
      QApplication::sendEvent(&editor(), &finished);
    }
  }

  // Chooses an entry of the list shown, as a click or Return would.
  void choose(const QString& entry) {
    // The list must already be showing. SCI_AUTOCSELECT selects the entry matching the UTF-8 text,
    // and SCI_AUTOCCOMPLETE inserts the selected entry as the user's choice would.
    ASSERT_TRUE(editor().isListActive());
    editor().SendScintilla(QsciScintillaBase::SCI_AUTOCSELECT, uintptr_t{0},
                           entry.toUtf8().constData());
    editor().SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  }

  // Bytes are read raw, with no newline translation, so \r\n endings and a non-UTF-8 encoding
  // compare exactly; a file that cannot be opened gives an empty string.
  static std::string fileBytes(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The SQL box's context menu as the user opens it.
  QMenu* openMenu() {
    // The menu is found by object name among the editor's children, so this returns null unless
    // showSqlMenu parents and names it that way.
    console->showSqlMenu(QPoint(5, 5));
    return editor().findChild<QMenu*>(QStringLiteral("SQL语句_右键菜单"));
  }
};

// Each case types a prefix into an empty box, picks an entry and checks the whole text. A keyword
// prefix is replaced by the keyword in capitals, names that are not plain words are inserted
// double-quoted, and after an alias or a view and a dot the chosen column is appended. The list
// must close after every choice.
TEST_F(SqlBox, CompletesNamesAsTypedQuotingWhereNeeded) {
  struct Case {
    const char* typed;
    const char* chosen;
    const char* text;
  };
  const Case cases[] = {
      {"sel", "SELECT", "SELECT"},
      {"select * from or", "order details", "select * from \"order details\""},
      {"select * from 明细", "明细（旧）", "select * from \"明细（旧）\""},
      {"select * from 订单 o where o.", "金额", "select * from 订单 o where o.金额"},
      {"select 大单.", "金额", "select 大单.金额"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing the box first keeps each case from continuing the text of the one before.
    type(QString());
    typeKeys(QString::fromUtf8(c.typed));
    choose(QString::fromUtf8(c.chosen));
    EXPECT_EQ(editor().toPlainText(), QString::fromUtf8(c.text));
    EXPECT_FALSE(editor().isListActive());
  }
}

// "s" alone shows no list and "se" does. Ctrl+Space shows it on an empty box without typing a
// space. Inside an open string, a line comment or a block comment, two characters show nothing.
TEST_F(SqlBox, ListShowsAfterTwoCharactersOrOnCtrlSpaceAndNotInStringsOrComments) {
  typeKeys(QStringLiteral("s"));
  EXPECT_FALSE(editor().isListActive());
  typeKeys(QStringLiteral("e"));
  EXPECT_TRUE(editor().isListActive());

  type(QString());
  QTest::keyClick(&editor(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(editor().isListActive());
  EXPECT_EQ(editor().toPlainText(), QString());

  for (const char* typed : {"select 'se", "-- se", "/* se"}) {
    SCOPED_TRACE(typed);
    type(QString());
    typeKeys(QString::fromUtf8(typed));
    EXPECT_FALSE(editor().isListActive());
  }
}

// "xq" matches no keyword or name, so no list shows and Return breaks the line. With "sel" the
// list is open, and Return takes SELECT in place of the prefix without adding a newline.
TEST_F(SqlBox, ReturnBreaksTheLineWhenNoListShows) {
  typeKeys(QStringLiteral("select 1 xq"));
  ASSERT_FALSE(editor().isListActive());
  QTest::keyClick(&editor(), Qt::Key_Return);
  EXPECT_EQ(editor().toPlainText(), QStringLiteral("select 1 xq\n"));

  type(QString());
  typeKeys(QStringLiteral("sel"));
  ASSERT_TRUE(editor().isListActive());
  QTest::keyClick(&editor(), Qt::Key_Return);
  EXPECT_EQ(editor().toPlainText(), QStringLiteral("SELECT"));
}

// setMode(false) is set before each step so the checks can see whether the mode follows the text.
// A composing string neither shows the list nor changes the mode; the committed 订单 enters the text
// and, being two characters, opens the list; a committed "select " switches to query mode as typed
// text would.
TEST_F(SqlBox, AnInputMethodsFinishedTextCompletesAndCountsAsAnEdit) {
  setMode(false);
  QInputMethodEvent composing(QStringLiteral("dingdan"), {});
  QApplication::sendEvent(&editor(), &composing);
  EXPECT_FALSE(editor().isListActive());
  EXPECT_TRUE(executeMode());

  QInputMethodEvent finished;
  finished.setCommitString(QStringLiteral("订单"));
  QApplication::sendEvent(&editor(), &finished);
  EXPECT_EQ(editor().toPlainText(), QStringLiteral("订单"));
  EXPECT_TRUE(editor().isListActive());

  type(QString());
  setMode(false);
  QInputMethodEvent select;
  select.setCommitString(QStringLiteral("select "));
  QApplication::sendEvent(&editor(), &select);
  EXPECT_TRUE(queryMode());
}

// The menu must carry a plain QPlainTextEdit's standard items in the same order, then a separator
// (whose text is empty) and the two console items. Each label is cut at its first tab on both
// sides, so shortcut text does not enter the comparison.
TEST_F(SqlBox, MenuKeepsTheTextBoxItemsThenExportAndSave) {
  type(QStringLiteral("select 1"));
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  QPlainTextEdit plain;
  const QList<QAction*> plainItems = plain.createStandardContextMenu()->actions();
  QStringList expected;
  for (QAction* item : plainItems) expected << item->text().section(QLatin1Char('\t'), 0, 0);
  expected << QString() << QStringLiteral("导出查询结果为CSV文件...")
           << QStringLiteral("保存SQL语句到文件...");
  QStringList shown;
  for (QAction* item : menu->actions()) shown << item->text().section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(shown, expected);
}

// The box's \n is saved as \r\n. Index 0 must give the UTF-8 bytes and index 1 the listed GBK
// bytes, and importing the file back must give the same text with \r\n for either encoding.
TEST_F(SqlBox, SaveWritesTheTextInTheChosenEncodingAndReadsBack) {
  struct Case {
    int encodingIndex;
    std::string bytes;
  };
  const Case cases[] = {
      {0, "select '订单'\r\n-- 注释"},
      {1, "select '\xB6\xA9\xB5\xA5'\r\n-- \xD7\xA2\xCA\xCD"},  // GBK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encodingIndex);
    const QString file = path("saved" + std::to_string(c.encodingIndex) + ".sql");
    // The file is first filled with other bytes, so the comparison below proves the save replaced
    // them.
    std::ofstream(file.toStdString(), std::ios::binary) << "earlier";
    type(QStringLiteral("select '订单'\n-- 注释"));
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    prompts.queueFile(file);
    // The save dialog is modal, so its checks and clicks run from a zero-delay timer that fires
    // inside the dialog's own event loop once the trigger below opens it. The encoding box must
    // start at index 0 before the case's index is chosen.
    QTimer::singleShot(0, [&c] {
      auto* dialog = qobject_cast<SqlSaveDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->组合框_编码->currentIndex(), 0);  // UTF-8 unless chosen
      dialog->组合框_编码->setCurrentIndex(c.encodingIndex);
      dialog->按钮_保存->click();
    });
    // The save item is the menu's last action, as the menu test above checks.
    menu->actions().back()->trigger();
    EXPECT_EQ(fileBytes(file), c.bytes);
    EXPECT_EQ(lastBox(), box(("已成功写入文件 " + file.toStdString()).c_str(), "", 0x40));

    type(QString());
    prompts.queueFile(file);
    // The file name is queued again because the import asks for its file through the same scripted
    // prompts.
    console->importSqlFromFile();
    EXPECT_EQ(console->sqlText(), QStringLiteral("select '订单'\r\n-- 注释"));
  }
  // Only the first save dialog is checked: it must offer "sql" as the default extension.
  const auto saves = prompts.records(ScriptedPrompts::Kind::SaveFile);
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves[0].file.defaultExtension, QStringLiteral("sql"));
}

TEST_F(SqlBox, AssistiveToolsReadAndChangeAnEditableText) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("SQL语句"));
  EXPECT_TRUE(accessible->state().editable);
  QAccessibleTextInterface* text = accessible->textInterface();
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(editable, nullptr);

  // Offsets count as a QString does: a character beyond the BMP is two.
  const QString sql = QStringLiteral("update 订单 set 金额 = 1 -- 😀\nwhere 编号 = 2");
  type(sql);
  EXPECT_EQ(text->characterCount(), sql.size());
  EXPECT_EQ(text->text(0, text->characterCount()), sql);
  // Offsets 7 to 9 cover 订单 because "update " is seven UTF-16 units and each of the two Chinese
  // characters is one.
  EXPECT_EQ(text->text(7, 9), QStringLiteral("订单"));
  int start = 0;
  int end = 0;
  // At the offset of "where", LineBoundary gives the second line without its newline and sets
  // start to that same offset.
  EXPECT_EQ(text->textAtOffset(sql.indexOf(QStringLiteral("where")), QAccessible::LineBoundary,
                               &start, &end),
            QStringLiteral("where 编号 = 2"));
  EXPECT_EQ(start, sql.indexOf(QStringLiteral("where")));
  text->setCursorPosition(sql.size());
  EXPECT_EQ(text->cursorPosition(), sql.size());

  // A change through the interface is an edit: the mode follows.
  setMode(false);
  // Replacing "update" with "select" switches the console to query mode, and setting the Value
  // text to a delete statement switches it back to execute mode. Inserting two spaces and deleting
  // them must leave exactly the text that was set.
  editable->replaceText(0, 6, QStringLiteral("select"));
  EXPECT_EQ(editor().toPlainText(), QStringLiteral("select") + sql.mid(6));
  EXPECT_TRUE(queryMode());
  accessible->setText(QAccessible::Value, QStringLiteral("delete from 订单"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("delete from 订单"));
  EXPECT_TRUE(executeMode());
  editable->insertText(0, QStringLiteral("  "));
  editable->deleteText(0, 2);
  EXPECT_EQ(console->sqlText(), QStringLiteral("delete from 订单"));
}

}  // namespace
}  // namespace tabulor::testing
