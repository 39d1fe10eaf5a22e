// What assistive tools see of the SQL box: an editable text they can read and change.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include "console/sql_editor.h"

namespace tabulor {
namespace {

// The box as an editable text with offsets in characters as a QString counts them, as a
// plain text box gives them. QScintilla's own interface counts the whole text on every
// question; this one asks the editor's index of lines.
class SqlEditorAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  // The role is EditableText so assistive tools treat the box as a field they may type into; the
  // widget given here is what editor() casts back to a SqlEditor.
  explicit SqlEditorAccessible(SqlEditor* editor)
      : QAccessibleWidget(editor, QAccessible::EditableText) {}

  // The text and editable-text interfaces are this same object, so a tool asking for either gets
  // offsets counted through the editor's index of lines; every other kind goes to
  // QAccessibleWidget.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The widget's own state plus the flags of a multi-line field whose text can be edited and
  // selected.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // The Value is the whole text; the name, description and other kinds are the widget's.
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Value) return editor().toPlainText();
    return QAccessibleWidget::text(which);
  }

  // Writing the Value replaces the whole text through setPlainText, so it counts as an edit like
  // any other and edited() follows.
  void setText(QAccessible::Text which, const QString& text) override {
    if (which == QAccessible::Value)
      editor().setPlainText(text);
    else
      QAccessibleWidget::setText(which, text);
  }

  // --- reading
  QString text(int startOffset, int endOffset) const override {
    // Offsets become UTF-8 byte positions first: over the text "é1", offsets 0 to 2 become bytes 0
    // to 3, since é takes two bytes.
    const long from = editor().positionAt(startOffset);
    const long to = editor().positionAt(endOffset);
    // An empty or reversed range gives an empty string without asking the editor.
    if (to <= from) return {};
    // One byte more than the range, for the terminating zero the editor writes after it; the
    // string is then built from the range's bytes alone.
    QByteArray bytes(to - from + 1, '\0');
    editor().SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    return QString::fromUtf8(bytes.constData(), to - from);
  }

  // Taken from the editor's index, so no question here counts the whole text.
  int characterCount() const override { return editor().characterCount(); }

  // The caret's byte position, turned into a character offset.
  int cursorPosition() const override {
    return editor().offsetAt(editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  }

  // SCI_GOTOPOS also drops any selection and scrolls the caret into view; no text changes, so
  // edited() does not follow.
  void setCursorPosition(int position) override {
    editor().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, editor().positionAt(position));
  }

  // At most one selection is reported: the box's selection counts as one, from its start to its
  // end.
  int selectionCount() const override { return editor().hasSelectedText() ? 1 : 0; }

  // Both outputs are zeroed first, so any index but 0, or no selection, reads back as the empty
  // range 0 to 0.
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || !editor().hasSelectedText()) return;
    *startOffset =
        editor().offsetAt(editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = editor().offsetAt(editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
  }

  // The box holds one selection, so adding one replaces it.
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }

  // The selection collapses onto the caret, which stays where it was.
  void removeSelection(int index) override {
    if (index == 0)
      editor().SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                             editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  }

  // The start offset becomes the anchor and the end offset the caret.
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index == 0) editor().setSelectionOffsets(startOffset, endOffset);
  }

  // Lines are the editor's own; other pieces are found as a plain text box finds them.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    // Characters, words and sentences come from Qt's default, which works through this interface's
    // own text() and characterCount().
    if (boundary != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    // The line holding the offset, found by the editor from its byte position.
    const long line = editor().SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             editor().positionAt(offset));
    *startOffset =
        editor().offsetAt(editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    *endOffset = editor().offsetAt(
        editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
    // When the next line's start does not lie after this one's, as can happen on the last line,
    // the line runs to the end of the text.
    if (*endOffset <= *startOffset) *endOffset = characterCount();
    // The line ends where the next begins, so its "\n" is part of what is returned.
    return text(*startOffset, *endOffset);
  }

  // The character's top-left corner comes from the editor in viewport coordinates; its width is
  // that character measured in the box's font and its height one line of that font.
  QRect characterRect(int offset) const override {
    const long position = editor().positionAt(offset);
    const int x = static_cast<int>(
        editor().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(
        editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const QFontMetrics metrics(editor().font());
    const QRect rect(x, y, metrics.horizontalAdvance(text(offset, offset + 1)), metrics.height());
    // Qt expects the rectangle in screen coordinates.
    return rect.translated(editor().viewport()->mapToGlobal(QPoint(0, 0)));
  }

  // The global point is taken into the viewport first; SCI_POSITIONFROMPOINTCLOSE gives -1 when no
  // character is near the point, and that is reported as -1.
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint at = editor().viewport()->mapFromGlobal(point);
    const long position =
        editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, at.x(), at.y());
    return position < 0 ? -1 : editor().offsetAt(position);
  }

  // SCI_SCROLLRANGE gives priority to its second position, so the start of the substring is shown
  // first and its end too where the view has room.
  void scrollToSubstring(int startIndex, int endIndex) override {
    editor().SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, editor().positionAt(endIndex),
                           editor().positionAt(startIndex));
  }

  // No attributes are kept: each offset is reported as a run of its own with an empty attribute
  // string.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // --- changing: each change is an edit of the user's
  void deleteText(int startOffset, int endOffset) override {
    // Deleting is replacing the range with nothing.
    replaceText(startOffset, endOffset, QString());
  }

  // Inserting is replacing the empty range at the offset.
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

  // The range is selected and the text goes in through insertAtCaret, so each change a tool makes
  // counts as the user's edit and edited() follows.
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    editor().setSelectionOffsets(startOffset, endOffset);
    editor().insertAtCaret(text);
  }

 private:
  // widget() is the editor given to the constructor; the factory builds this interface only for a
  // SqlEditor, so the cast holds.
  SqlEditor& editor() const { return *static_cast<SqlEditor*>(widget()); }
};

// Qt asks each installed factory in turn; nullptr lets it go on to the next one and to its own
// interfaces. Only an object whose class name is exactly SqlEditor gets this one, so a class
// derived from it does not.
QAccessibleInterface* sqlEditorAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(SqlEditor::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new SqlEditorAccessible(static_cast<SqlEditor*>(object));
  return nullptr;
}

}  // namespace

// The class is asked for before QScintilla's base class, so this interface is the box's.
void installSqlEditorAccessibility() {
  // A function-local static is initialised once, even with calls from several threads, so the
  // factory is installed once however often this is called.
  static const bool installed = [] {
    QAccessible::installFactory(sqlEditorAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace tabulor
