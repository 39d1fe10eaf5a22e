// The console's SQL box: QScintilla's SQL lexer and completion lists set up for the console.

#include "console/sql_editor.h"

#include <algorithm>
#include <string>

#include <Qsci/qscilexersql.h>
#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace tabulor {
namespace {

// Lines of text around the caret that completion reads: enough for the statement being
// typed and the aliases it gives, and little in a text of millions of lines.
constexpr long kLinesBeforeCaret = 200;
constexpr long kLinesAfterCaret = 50;
constexpr qsizetype kMostBytesRead = 256 * 1024;

// The list's separators: characters no name holds.
constexpr char kListSeparator = '\x1e';
constexpr char kListTypeSeparator = '\x1f';

// Marks "[...]" names, which the SQL lexer takes for brackets.
constexpr int kBracketNameIndicator = 8;

const QColor kKeywordColour(0x00, 0x00, 0xB0);
const QColor kFunctionColour(0x80, 0x00, 0x80);
const QColor kStringColour(0xA3, 0x15, 0x15);
const QColor kNumberColour(0x09, 0x86, 0x58);
const QColor kCommentColour(0x00, 0x80, 0x00);
const QColor kQuotedNameColour(0x00, 0x6E, 0x8C);
const QColor kOperatorColour(0x60, 0x40, 0x00);

std::string lowerCaseList(const std::vector<std::string_view>& words) {
  std::string list;
  for (std::string_view word : words) {
    if (!list.empty()) list += ' ';
    for (char c : word) list += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return list;
}

// The SQL lexer with the engine's keywords and functions.
class SqlLexer : public QsciLexerSQL {
 public:
  using QsciLexerSQL::QsciLexerSQL;

  const char* keywords(int set) const override {
    static const std::string keywords = lowerCaseList(sqlKeywords());
    static const std::string functions = lowerCaseList(sqlFunctions());
    if (set == 1) return keywords.c_str();
    if (set == 5) return functions.c_str();
    return nullptr;
  }
};

// The designed font is set in pixels; Scintilla takes sizes in points.
QFont inPoints(QFont font, const QWidget& widget) {
  if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / widget.logicalDpiY());
  return font;
}

bool isKeywordOrFunction(std::string_view word) {
  const auto listed = [word](const std::vector<std::string_view>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  return listed(sqlKeywords()) || listed(sqlFunctions());
}

}  // namespace

SqlEditor::SqlEditor(QWidget* parent) : QsciScintilla(parent) {
  installSqlEditorAccessibility();
  setUpLook();
  setUpCompletion();
  // Changes are heard of before they are made, never after: QScintilla answers every change
  // it is told of by counting the characters before it, which at the end of a long text
  // costs as much as reading the whole text. So the box notes the change and gives
  // edited() when the event that made it is handled.
  SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char* text, int length) {
            onChanging(position, type, text, length);
          });
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &SqlEditor::onUpdate);
}

void SqlEditor::setUpLook() {
  setUtf8(true);
  setEolMode(EolUnix);
  // The whole text is styled in the background: a jump to the end of a long text shows at
  // once and takes its colours a moment later.
  SendScintilla(SCI_SETIDLESTYLING, SC_IDLESTYLING_ALL);

  const QFont text = inPoints(font(), *this);
  auto* lexer = new SqlLexer(this);
  lexer->setQuotedIdentifiers(true);
  lexer->setDefaultFont(text);
  lexer->setFont(text, -1);
  lexer->setDefaultPaper(palette().base().color());
  lexer->setPaper(palette().base().color(), -1);
  lexer->setColor(palette().text().color(), -1);
  for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                    QsciLexerSQL::CommentDocKeyword, QsciLexerSQL::CommentDocKeywordError})
    lexer->setColor(kCommentColour, style);
  lexer->setColor(kKeywordColour, QsciLexerSQL::Keyword);
  lexer->setColor(kFunctionColour, QsciLexerSQL::KeywordSet5);
  lexer->setColor(kStringColour, QsciLexerSQL::SingleQuotedString);
  lexer->setColor(kNumberColour, QsciLexerSQL::Number);
  lexer->setColor(kOperatorColour, QsciLexerSQL::Operator);
  // To the engine "..." is a name, as `...` and [...] are.
  lexer->setColor(kQuotedNameColour, QsciLexerSQL::DoubleQuotedString);
  lexer->setColor(kQuotedNameColour, QsciLexerSQL::QuotedIdentifier);
  setLexer(lexer);
  SendScintilla(SCI_INDICSETSTYLE, kBracketNameIndicator, INDIC_TEXTFORE);
  SendScintilla(SCI_INDICSETFORE, kBracketNameIndicator, kQuotedNameColour);

  setMarginType(0, NumberMargin);
  setMarginWidth(1, 0);
  setMarginsFont(text);
  setMarginsBackgroundColor(palette().window().color());
  setMarginsForegroundColor(palette().placeholderText().color());
  updateLineNumberWidth();

  SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L);
  // The horizontal scroll bar shows once a line is wider than the box, as in a text box.
  SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);

  setBraceMatching(SloppyBraceMatch);
  setMatchedBraceBackgroundColor(QColor(0xC8, 0xE6, 0xFF));
  setTabWidth(4);
}

void SqlEditor::setUpCompletion() {
  SendScintilla(SCI_AUTOCSETSEPARATOR, kListSeparator);
  SendScintilla(SCI_AUTOCSETTYPESEPARATOR, kListTypeSeparator);
  SendScintilla(SCI_AUTOCSETIGNORECASE, true);
  SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_PERFORMSORT);
  SendScintilla(SCI_AUTOCSETCHOOSESINGLE, false);
  SendScintilla(SCI_AUTOCSETMAXHEIGHT, 8);
  connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &SqlEditor::onCharacterAdded);
  connect(this, qOverload<const char*, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
          &SqlEditor::onCompletionChosen);
}

void SqlEditor::setCompletionNames(std::vector<SqlObjectNames> objects) {
  objects_ = std::move(objects);
}

void SqlEditor::setPlainText(const QString& text) {
  loadText(text);
  emit edited();
}

void SqlEditor::loadText(const QString& text) { loadUtf8(text.toStdString()); }

void SqlEditor::loadUtf8(const std::string& utf8) {
  // Like a plain text box, a new text starts a new history: nothing of a long text is kept
  // twice for undo.
  loading_ = true;
  SendScintilla(SCI_SETUNDOCOLLECTION, false);
  SendScintilla(SCI_SETTEXT, utf8.c_str());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, true);
  loading_ = false;
  changed_ = false;
  changes_.clear();
  updateLineNumberWidth();
}

void SqlEditor::insertAtCaret(const QString& text) {
  replaceSelectedText(text);
  finishEdit();
}

void SqlEditor::setSelectionOffsets(int anchor, int caret) {
  SendScintilla(SCI_SETSEL, positionAt(anchor), positionAt(caret));
}

void SqlEditor::moveCaretToEnd() { SendScintilla(SCI_DOCUMENTEND); }

QString SqlEditor::leadingText(int characters) const {
  const long end = SendScintilla(SCI_POSITIONRELATIVE, 0UL, characters);
  const long length = end > 0 || characters == 0 ? end : SendScintilla(SCI_GETTEXTLENGTH);
  QByteArray bytes(length + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, 0, length, bytes.data());
  return QString::fromUtf8(bytes.constData(), length);
}

// Offsets come from an index of lines by their first character, not from counting. It is
// made when first asked for (by assistive tools, mostly) and kept up to date from then on, so
// a long text loaded while no one asks is not indexed.
void SqlEditor::indexCharacters() const {
  if (indexed_) return;
  indexed_ = true;
  SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

int SqlEditor::offsetAt(long position) const {
  indexCharacters();
  const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  return static_cast<int>(
      SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16) +
      SendScintilla(SCI_COUNTCODEUNITS, lineStart, position));
}

long SqlEditor::positionAt(int offset) const {
  indexCharacters();
  const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, offset, SC_LINECHARACTERINDEX_UTF16);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  const long lineOffset =
      SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
  return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - lineOffset);
}

int SqlEditor::characterCount() const { return offsetAt(SendScintilla(SCI_GETTEXTLENGTH)); }

bool SqlEditor::showCompletion(bool asked) {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
  const long from =
      std::max<long>(SendScintilla(SCI_POSITIONFROMLINE, std::max(0L, line - kLinesBeforeCaret)),
                     caret - kMostBytesRead);
  const long to = std::min<long>(
      SendScintilla(SCI_GETLINEENDPOSITION, std::min<long>(lines() - 1, line + kLinesAfterCaret)),
      caret + kMostBytesRead / 4);
  QByteArray slice(to - from + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, from, to, slice.data());
  const std::optional<SqlCompletion> completion =
      sqlCompletionAt(std::string_view(slice.constData(), static_cast<std::size_t>(to - from)),
                      static_cast<std::size_t>(caret - from), objects_, asked);
  if (!completion) {
    if (isListActive()) cancelList();
    return false;
  }
  std::string list;
  for (const std::string& name : completion->names) {
    if (!list.empty()) list += kListSeparator;
    list += name;
  }
  const long typed = caret - from - static_cast<long>(completion->wordStart);
  SendScintilla(SCI_AUTOCSHOW, static_cast<uintptr_t>(typed), list.c_str());
  return true;
}

QMenu* SqlEditor::createTextMenu() {
  QMenu* menu = createStandardContextMenu();
  // QScintilla's items are the ones a text box has; Qt's own translations word them.
  for (QAction* item : menu->actions())
    if (!item->isSeparator())
      item->setText(QCoreApplication::translate("QWidgetTextControl", item->text().toUtf8()));
  return menu;
}

void SqlEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
    showCompletion(true);
    event->accept();
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

void SqlEditor::inputMethodEvent(QInputMethodEvent* event) {
  // While the input method composes, its text stands in the box unfinished.
  composing_ = !event->preeditString().isEmpty();
  QsciScintilla::inputMethodEvent(event);
}

bool SqlEditor::event(QEvent* event) {
  const bool handled = QsciScintilla::event(event);
  finishEdit();
  return handled;
}

bool SqlEditor::viewportEvent(QEvent* event) {
  const bool handled = QsciScintilla::viewportEvent(event);
  finishEdit();
  return handled;
}

void SqlEditor::onChanging(int position, int type, const char*, int length) {
  if (loading_) return;
  changed_ = true;
  if (QAccessible::isActive()) {
    Change change{(type & SC_MOD_BEFOREINSERT) != 0, position, length, offsetAt(position), {}};
    if (!change.inserted) {
      QByteArray removed(length + 1, '\0');
      SendScintilla(SCI_GETTEXTRANGE, position, position + length, removed.data());
      change.removedText = QString::fromUtf8(removed.constData(), length);
    }
    changes_.push_back(std::move(change));
  }
  // A change made outside the box's own events (a menu's undo, a click in the list) is
  // finished once the event loop is back.
  if (!finishQueued_) {
    finishQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          finishQueued_ = false;
          finishEdit();
        },
        Qt::QueuedConnection);
  }
}

void SqlEditor::finishEdit() {
  if (!changed_) return;
  changed_ = false;
  updateLineNumberWidth();
  for (const Change& change : changes_) {
    if (change.inserted) {
      QByteArray inserted(change.length + 1, '\0');
      SendScintilla(SCI_GETTEXTRANGE, change.position, change.position + change.length,
                    inserted.data());
      QAccessibleTextInsertEvent told(this, change.offset,
                                      QString::fromUtf8(inserted.constData(), change.length));
      QAccessible::updateAccessibility(&told);
    } else {
      QAccessibleTextRemoveEvent told(this, change.offset, change.removedText);
      QAccessible::updateAccessibility(&told);
    }
  }
  changes_.clear();
  if (!composing_) emit edited();
}

void SqlEditor::onUpdate(int updated) {
  if ((updated & SC_UPDATE_SELECTION) && QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, offsetAt(SendScintilla(SCI_GETCURRENTPOS)));
    QAccessible::updateAccessibility(&moved);
  }
  markBracketNames();
}

void SqlEditor::onCharacterAdded() {
  if (!composing_) showCompletion(false);
}

void SqlEditor::onCompletionChosen(const char* chosen, int wordStart) {
  // The name goes in as the engine reads it, quoted where it must be; keywords and
  // functions as listed.
  cancelList();
  const std::string_view name(chosen);
  const std::string text = isKeywordOrFunction(name) ? std::string(name) : sqlNameForText(name);
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  SendScintilla(SCI_SETTARGETRANGE, wordStart, caret);
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.c_str());
  SendScintilla(SCI_GOTOPOS, wordStart + static_cast<long>(text.size()));
  finishEdit();
}

void SqlEditor::updateLineNumberWidth() {
  const int digits = static_cast<int>(QString::number(std::max(lines(), 1)).size());
  if (digits == lineNumberDigits_) return;
  lineNumberDigits_ = digits;
  setMarginWidth(0, QString(std::max(digits, 2) + 1, QLatin1Char('9')));
}

void SqlEditor::markBracketNames() {
  const long firstLine =
      SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
  const long lastLine = std::min<long>(lines() - 1, firstLine + SendScintilla(SCI_LINESONSCREEN));
  const long from = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
  const long to = SendScintilla(SCI_GETLINEENDPOSITION, lastLine);
  SendScintilla(SCI_SETINDICATORCURRENT, kBracketNameIndicator);
  SendScintilla(SCI_INDICATORCLEARRANGE, from, to - from);
  QByteArray shown(to - from + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, from, to, shown.data());
  shown.truncate(to - from);
  // A "[" the lexer styles as an operator opens a name that the next "]" closes.
  for (qsizetype open = shown.indexOf('['); open >= 0; open = shown.indexOf('[', open + 1)) {
    if (SendScintilla(SCI_GETSTYLEAT, from + static_cast<long>(open)) != QsciLexerSQL::Operator)
      continue;
    const qsizetype close = shown.indexOf(']', open + 1);
    if (close < 0) break;
    SendScintilla(SCI_INDICATORFILLRANGE, from + static_cast<long>(open),
                  static_cast<long>(close + 1 - open));
    open = close;
  }
}

}  // namespace tabulor
