// The console's SQL box: an SQL editor with highlighting, line numbers and completion.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

#include <Qsci/qsciscintilla.h>

#include "console/core/sql_completion.h"

class QMenu;

namespace tabulor {

// The SQL box as a plain text box is used (its text, the caret, a quiet load) plus what an
// editor of SQL gives: the SQL lexer's colours, a line-number margin, matching brackets shown,
// and completion of keywords, functions and the names given (popping up after two typed
// characters and on Ctrl+Space). Its text ends lines with "\n" alone.
class SqlEditor : public QsciScintilla {
  Q_OBJECT

 public:
  explicit SqlEditor(QWidget* parent = nullptr);

  // The tables and views (with their columns) completion offers, besides keywords and functions.
  void setCompletionNames(std::vector<SqlObjectNames> objects);

  QString toPlainText() const { return text(); }
  // Replaces the whole text; an edit like any other.
  void setPlainText(const QString& text);
  // Replaces the whole text without counting as an edit: edited() does not follow.
  void loadText(const QString& text);
  // The same from UTF-8, which the editor holds: a long text is not converted twice.
  void loadUtf8(const std::string& utf8);
  // The text replaces the selection or goes in at the caret.
  void insertAtCaret(const QString& text);
  // The caret and selection, in characters as a QString counts them.
  void setSelectionOffsets(int anchor, int caret);
  void moveCaretToEnd();
  // The text's start: at most its first `characters` characters.
  QString leadingText(int characters) const;

  // Shows the completion list for the word at the caret when there is one; true when shown.
  // asked: the user asked for it (Ctrl+Space), so no two typed characters are needed.
  bool showCompletion(bool asked);

  // The items the box's context menu starts with (undo, redo, cut, copy, paste, delete,
  // select all), in the words of the program's other text boxes.
  QMenu* createTextMenu();

  // Positions in the text (bytes of UTF-8) and offsets (characters as a QString counts
  // them), converted through the editor's index of lines, so a long text costs no count.
  int offsetAt(long position) const;
  long positionAt(int offset) const;
  int characterCount() const;

 signals:
  // The text changed: by the user, an undo, a paste, or setPlainText/insertAtCaret; not by
  // loadText, and not while an input method composes (its finished text counts). Given once
  // the event that changed it is handled.
  void edited();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // A change about to be made, as assistive tools are told of it once made.
  struct Change {
    bool inserted = false;
    long position = 0;
    long length = 0;
    int offset = 0;
    QString removedText;
  };

  void setUpLook();
  void setUpCompletion();
  void onChanging(int position, int type, const char* text, int length);
  void finishEdit();
  void onUpdate(int updated);
  void onCharacterAdded();
  void onCompletionChosen(const char* chosen, int wordStart);
  void updateLineNumberWidth();
  void indexCharacters() const;
  void markBracketNames();

  std::vector<SqlObjectNames> objects_;
  bool loading_ = false;
  bool composing_ = false;
  bool changed_ = false;  // the text changed since edited() was last given
  bool finishQueued_ = false;
  std::vector<Change> changes_;  // kept while assistive tools listen
  int lineNumberDigits_ = 0;
  mutable bool indexed_ = false;
};

// Makes assistive tools see every SqlEditor through its own interface (once per program).
void installSqlEditorAccessibility();

}  // namespace tabulor
