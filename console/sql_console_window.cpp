// The SQL console window: its controls, tree and template list, and its handlers.

#include "console/sql_console_window.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "app/host_window.h"
#include "app/icons.h"
#include "console/core/console_run.h"
#include "console/core/sql_kind.h"
#include "console/core/sql_templates.h"
#include "console/sql_editor.h"
#include "console/sql_save_dialog.h"
#include "platform/egrid.h"
#include "platform/environment.h"
#include "platform/prompts.h"
#include "platform/qstring_conversion.h"
#include "platform/window_style.h"
#include "sqlitedb/codepage.h"
#include "sqlitedb/kept_error.h"
#include "transfer/core/text_encoding.h"
#include "transfer/transfer_commands.h"

namespace tabulor {
namespace {

// Names the work in the busy dialog and in the log line after 取消.
const QString kRunningSql = QStringLiteral("执行SQL语句");

// Builds a caption label: the widget, its designed name and its text go through named(), and then
// it is placed at the given rectangle in the parent's coordinates.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
  auto* widget = named(new QLabel(text, parent), name, text);
  widget->setGeometry(at);
  return widget;
}

// The box ends its lines with LF alone: CR LF becomes LF, in place (a CR is never a byte of a
// multi-byte character).
void toLineFeeds(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') text[kept++] = text[i];
  text.resize(kept);
}

QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, const QRect& at) {
  auto* widget = new QRadioButton(caption, parent);
  widget->setObjectName(name);
  widget->setGeometry(at);
  return widget;
}

}  // namespace

SqlConsoleWindow::SqlConsoleWindow(HostWindow& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("SqlConsoleWindow"));
  setWindowTitle(QStringLiteral("执行SQL语句"));
  applyDesignedFont(*this);
  createControls();
  applyClassicGroupBoxes(*this);
  resize(609, 459);
  // This comes after the resize: the template list set up here spans from the dialog's corner to
  // the template button's x (448) and takes the dialog's height, 459 at this point.
  onSqlConsoleCreated();
  编辑框_SQL语句->setFocus();
}

void SqlConsoleWindow::createControls() {
  标签1 = label(this, QStringLiteral("标签1"), QStringLiteral("数据库中的表和视图："),
                {8, 12, 152, 16});
  树型框1 =
      named(new QTreeWidget(this), QStringLiteral("树型框1"), QStringLiteral("数据库中的表和视图"));
  树型框1->setGeometry(8, 32, 160, 352);
  树型框1->setHeaderHidden(true);
  树型框1->setIconSize(kTreeIconSize);
  树型框1->setIndentation(16);
  标签2 = label(this, QStringLiteral("标签2"), QStringLiteral("SQL语句："), {180, 12, 152, 16});
  编辑框_SQL语句 =
      named(new SqlEditor(this), QStringLiteral("编辑框_SQL语句"), QStringLiteral("SQL语句"));
  编辑框_SQL语句->setGeometry(176, 32, 424, 280);
  编辑框_SQL语句->setContextMenuPolicy(Qt::CustomContextMenu);
  标签2->setBuddy(编辑框_SQL语句);
  分组框1 = named(new QGroupBox(QStringLiteral("SQL语句类型"), this), QStringLiteral("分组框1"),
                  QStringLiteral("SQL语句类型"));
  分组框1->setGeometry(176, 320, 360, 64);
  单选框_查询类SQL =
      radio(分组框1, QStringLiteral("单选框_查询类SQL"),
            QStringLiteral("查询类SQL语句（如select等，返回记录集）"), {8, 22, 336, 16});
  // Query is the starting kind. The two buttons are siblings in 分组框1, so checking one unchecks the
  // other, and detectSqlKind switches them once the text's first word is known.
  单选框_查询类SQL->setChecked(true);
  单选框_执行类SQL =
      radio(分组框1, QStringLiteral("单选框_执行类SQL"),
            QStringLiteral("执行类SQL（如update/delete/insert/create等）"), {8, 43, 336, 16});
  按钮_从文件导入 =
      namedButton(this, QStringLiteral("按钮_从文件导入"), QStringLiteral("从文件导入..."));
  按钮_从文件导入->setGeometry(360, 0, 89, 32);
  按钮_从模板导入 =
      namedButton(this, QStringLiteral("按钮_从模板导入"), QStringLiteral("从模板导入..."));
  按钮_从模板导入->setGeometry(448, 0, 88, 32);
  按钮_确定 = namedButton(this, QStringLiteral("按钮_确定"), QStringLiteral("确定"));
  按钮_确定->setGeometry(360, 387, 80, 32);
  按钮_关闭 = namedButton(this, QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
  按钮_关闭->setGeometry(456, 387, 80, 32);
  标签3 = label(this, QStringLiteral("标签3"),
                QStringLiteral("双击表名或字段名，可将其名称插入右侧编辑框中光标所在处。"),
                {8, 397, 344, 16});
  // The geometry given here is replaced when the console opens, where the list is hidden and made
  // to cover the left part of the dialog.
  高级表格1 = named(new EGrid(this), QStringLiteral("高级表格1"), QStringLiteral("SQL模板"));
  高级表格1->setGeometry(208, 56, 288, 120);
  高级表格1->setEditable(false);
  SQL模板_右键菜单 = new QMenu(this);
  SQL模板_右键菜单->setObjectName(QStringLiteral("SQL模板_右键菜单"));
  QAction* apply = SQL模板_右键菜单->addAction(QStringLiteral("应用选中行"));
  SQL模板_右键菜单->addSeparator();
  QAction* hide = SQL模板_右键菜单->addAction(QStringLiteral("关闭SQL模板"));

  connect(树型框1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // insertTreeNameAtCaret reads the tree's current item, so the clicked item is made current
    // first.
    树型框1->setCurrentItem(item);
    insertTreeNameAtCaret();
  });
  // Every finished edit of the box runs the kind detection again, including a template applied
  // through setPlainText.
  connect(编辑框_SQL语句, &SqlEditor::edited, this, &SqlConsoleWindow::detectSqlKind);
  connect(编辑框_SQL语句, &QWidget::customContextMenuRequested, this,
          &SqlConsoleWindow::showSqlMenu);
  connect(按钮_确定, &QPushButton::clicked, this, &SqlConsoleWindow::runConsoleSql);
  connect(按钮_关闭, &QPushButton::clicked, this, &SqlConsoleWindow::closeSqlConsole);
  connect(按钮_从模板导入, &QPushButton::clicked, this, &SqlConsoleWindow::toggleTemplateList);
  connect(按钮_从文件导入, &QPushButton::clicked, this, &SqlConsoleWindow::importSqlFromFile);
  connect(高级表格1, &EGrid::cellDoubleClicked, this, &SqlConsoleWindow::applySelectedTemplate);
  connect(高级表格1, &EGrid::rightButtonReleased, this,
          [this](int, int, const QPoint& at) { showTemplateMenu(at); });
  connect(apply, &QAction::triggered, this, &SqlConsoleWindow::applySelectedTemplate);
  connect(hide, &QAction::triggered, this, &SqlConsoleWindow::hideTemplateList);
}

void SqlConsoleWindow::onSqlConsoleCreated() {
  // The entries are read once, when the console opens, and are used both for the tree and for
  // completion.
  const std::vector<ConsoleTreeTable> tables = consoleTreeEntries(main_.state().db);
  fillConsoleTree(tables);
  giveCompletionNames(tables);
  高级表格1->hide();
  // raise() puts the list above the tree and the SQL box, so when shown it covers them rather than
  // hiding behind them.
  高级表格1->raise();
  高级表格1->setGeometry(0, 0, 按钮_从模板导入->x(), height());
  fillTemplateList();
}

void SqlConsoleWindow::fillConsoleTree(const std::vector<ConsoleTreeTable>& tables) {
  树型框1->clear();
  const QIcon picture = treeIcon(ObjectImage);  // items take the tree's first picture
  for (const ConsoleTreeTable& table : tables) {
    auto* item = new QTreeWidgetItem(树型框1, QStringList{fromProgramText(table.name)});
    item->setIcon(0, picture);
    for (const std::string& field : table.fields)
      (new QTreeWidgetItem(item, QStringList{fromProgramText(field)}))->setIcon(0, picture);
  }
}

// Completion knows what the tree shows and the views the main window read, with their columns.
void SqlConsoleWindow::giveCompletionNames(const std::vector<ConsoleTreeTable>& tables) {
  AppState& state = main_.state();
  // The tree holds only these entries, while completion also gets the views the main window has
  // read, appended after them.
  std::vector<ConsoleTreeTable> objects = tables;
  for (ConsoleTreeTable& view : consoleViewEntries(state.db, state.viewNames))
    objects.push_back(std::move(view));
  // Names are held in the program's text form; the editor works in UTF-8, so each name is passed
  // through QString to UTF-8.
  const auto utf8 = [](const std::string& name) { return fromProgramText(name).toStdString(); };
  std::vector<SqlObjectNames> names;
  names.reserve(objects.size());
  for (const ConsoleTreeTable& object : objects) {
    SqlObjectNames entry{utf8(object.name), {}};
    for (const std::string& column : object.fields) entry.columns.push_back(utf8(column));
    names.push_back(std::move(entry));
  }
  编辑框_SQL语句->setCompletionNames(std::move(names));
}

void SqlConsoleWindow::fillTemplateList() {
  const QString file = environment().programFolder() + QLatin1Char('/') +
                       QString::fromUtf8(kSqlTemplateFileName.data(),
                                         static_cast<qsizetype>(kSqlTemplateFileName.size()));
  // A missing or unreadable file reads as empty text, which splits into no templates, so the grid
  // then has only its header row.
  const std::vector<std::string> templates = readTemplateFile(nativePath(file));
  EGrid& grid = *高级表格1;
  grid.beginUpdate();
  grid.resetGrid();
  // Row 0 is the header, so two templates give three rows, numbered 1 and 2 in column 0.
  grid.setRowCount(static_cast<int>(templates.size()) + 1);
  grid.setColumnCount(2);
  grid.setCellText(0, 0, QStringLiteral("序号"));
  grid.setCellText(0, 1, QStringLiteral("SQL模板"));
  for (std::size_t i = 0; i < templates.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.setCellText(row, 0, QString::number(row));
    grid.setCellText(row, 1, fromProgramText(templates[i]));
  }
  grid.setFixedRowCount(1);
  grid.setFixedColumnCount(1);
  grid.endUpdate();
  grid.verticalHeader()->setFixedWidth(32);
  grid.setColumnWidth(0, grid.width() - 50);
}

void SqlConsoleWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layoutSqlConsole();
}

void SqlConsoleWindow::layoutSqlConsole() {
  // Only the width follows the dialog: the box keeps its height and ends 10 pixels from the right
  // edge. At the starting 609 width with the box at x 176, it is 423 wide.
  编辑框_SQL语句->resize(width() - 编辑框_SQL语句->x() - 10, 编辑框_SQL语句->height());
}

void SqlConsoleWindow::insertTreeNameAtCaret() {
  const QTreeWidgetItem* item = 树型框1->currentItem();
  // With no current item there is nothing to insert.
  if (!item) return;
  Environment& env = environment();
  const QString saved = env.clipboardText();
  const QString name =
      item->parent() ? item->parent()->text(0) + QLatin1Char('.') + item->text(0) : item->text(0);
  env.setClipboardText(name);
  // The paste: the clipboard's text replaces the selection or goes in at the caret.
  编辑框_SQL语句->insertAtCaret(env.clipboardText());
  // The clipboard gets back what it held before the insert.
  env.setClipboardText(saved);
}

void SqlConsoleWindow::detectSqlKind() {
  // Only the leading part of the text is read. When no kind is found, the radio buttons stay as
  // they are.
  const std::optional<SqlKind> kind = tabulor::detectSqlKind(toProgramText(sqlStart()));
  if (!kind) return;
  单选框_查询类SQL->setChecked(*kind == SqlKind::Query);
  单选框_执行类SQL->setChecked(*kind == SqlKind::Execute);
}

// In one pass: QString::replace moves the rest of a long text again for every thousand lines.
QString SqlConsoleWindow::sqlText() const {
  const QString text = 编辑框_SQL语句->toPlainText();
  QString lines;
  // One CR is added for each LF, so the size is known in advance: "a\nb" becomes "a\r\nb".
  lines.reserve(text.size() + text.count(QLatin1Char('\n')));
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) lines += QLatin1Char('\r');
    lines += c;
  }
  return lines;
}

// The kind depends on the first word after the leading blanks alone, so only as much of the
// text is read (a long text is not copied at every key).
QString SqlConsoleWindow::sqlStart() const {
  constexpr int kLongestWord = 6;  // "select", "update", "delete", "insert", "create"
  // The read doubles (64, 128, …) until the text ends or six characters follow the blanks. For 100
  // spaces followed by "select", 64 characters are all blanks, so 128 are read and the first 106
  // are returned.
  for (int characters = 64;; characters *= 2) {
    const QString start = 编辑框_SQL语句->leadingText(characters);
    qsizetype blanks = 0;
    // Only the ASCII space and the ideographic space count as blanks; a tab or a line break ends
    // them.
    while (blanks < start.size() &&
           (start[blanks] == QLatin1Char(' ') || start[blanks] == QChar(0x3000)))
      ++blanks;
    // A text shorter than the amount asked for ends the loop, and left() then returns as much of
    // it as there is.
    if (start.size() < characters || start.size() - blanks >= kLongestWord)
      return start.left(blanks + kLongestWord);
  }
}

void SqlConsoleWindow::runConsoleSql() {
  bool convertible = false;
  const std::string sql = toProgramText(sqlText(), &convertible);
  // Text that cannot be put into the program's form is not run at all; the user gets a notice
  // instead.
  if (!convertible) return showNotice(unconvertibleSqlNotice());
  if (单选框_查询类SQL->isChecked())
    runQuery(sql);
  else
    runExecute(sql);
}

void SqlConsoleWindow::runQuery(const std::string& sql) {
  AppState& state = main_.state();
  // work lives until the function returns, so it spans both the run and the handling of its
  // outcome.
  const auto work = main_.beginWork(kRunningSql);
  ConsoleQuery query = runConsoleQuery(sql, state.db, *state.dataset);
  if (!query.outcome.failed())
    main_.showQueryResult(std::move(query.rows), 编辑框_SQL语句->toPlainText());
  main_.applyOutcome(query.outcome);
}

void SqlConsoleWindow::runExecute(const std::string& sql) {
  SqliteDB& db = main_.state().db;
  const auto work = main_.beginWork(kRunningSql);
  const Outcome outcome = runConsoleExecute(sql, db);
  // The engine's error is taken right after the run, and it is kept in the state only when the
  // outcome failed, inside the step that applyOutcome is given.
  const EngineError failure = engineErrorOf(db);
  main_.applyOutcome(outcome, [&] {
    if (outcome.failed()) main_.state().consoleError.keep(failure, db);
  });
}

void SqlConsoleWindow::closeSqlConsole() { close(); }

// Each click flips the list: it is shown when hidden and hidden when shown.
void SqlConsoleWindow::toggleTemplateList() { 高级表格1->setVisible(高级表格1->isHidden()); }

void SqlConsoleWindow::applySelectedTemplate() {
  const int row = 高级表格1->currentRow();
  // -1 means the grid has no current row, and nothing is applied.
  if (row == -1) return;
  // Setting the text is an edit, so the mode follows the template's first word.
  编辑框_SQL语句->setPlainText(高级表格1->cellText(row, 1));
  // The list hides once its text is in the box, the same as after a double-click.
  高级表格1->hide();
}

void SqlConsoleWindow::hideTemplateList() { 高级表格1->hide(); }

void SqlConsoleWindow::showTemplateMenu(const QPoint& globalPosition) {
  prompts().popupMenu(*SQL模板_右键菜单, globalPosition);
}

void SqlConsoleWindow::showSqlMenu(const QPoint& at) {
  // A fresh menu is built for each request, so the save item is connected anew each time, and the
  // export reads the box's text only when it is chosen.
  QMenu* menu = 编辑框_SQL语句->createTextMenu();
  menu->setObjectName(QStringLiteral("SQL语句_右键菜单"));
  menu->addSeparator();
  addQueryExportItem(main_, *menu, this, [this] { return 编辑框_SQL语句->toPlainText(); });
  QAction* save = menu->addAction(QStringLiteral("保存SQL语句到文件..."));
  save->setObjectName(QStringLiteral("菜单_保存SQL语句到文件"));
  connect(save, &QAction::triggered, this, &SqlConsoleWindow::saveSqlToFile);
  // The request's point is in the viewport's coordinates, so it is mapped to screen coordinates
  // for the popup.
  prompts().popupMenu(*menu, 编辑框_SQL语句->viewport()->mapToGlobal(at));
  // The menu is freed once the event loop is back, not while its signals may still be handled.
  menu->deleteLater();
}

void SqlConsoleWindow::saveSqlToFile() {
  FileDialogRequest request;
  request.filter = QStringLiteral("SQL文件(*.sql)|*.sql|文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
  request.defaultExtension = QStringLiteral("sql");
  request.title = QStringLiteral("保存SQL语句到文件");
  request.fileMustExist = false;
  const std::optional<QString> path = prompts().saveFileName(request);
  if (!path) return;
  SqlSaveDialog dialog(this, *path);
  // Cancelling the encoding dialog leaves the chosen path untouched.
  if (dialog.exec() != QDialog::Accepted) return;
  // Written whole under a temporary name, then renamed over the file.
  std::string bytes;
  // The text is encoded in its CR LF form; when encoding fails, no bytes are passed on to the
  // writer.
  const bool encoded = transfer::Encoder(dialog.encoding()).encode(sqlText().toStdString(), bytes);
  writeFileTellingUser(*path, encoded ? std::optional<std::string_view>(bytes) : std::nullopt);
}

void SqlConsoleWindow::importSqlFromFile() {
  FileDialogRequest request;
  request.filter = QStringLiteral("SQL文件(*.sql)|*.sql|文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
  const std::optional<QString> path = prompts().openFileName(request);
  if (!path) return;
  // The read stops at the first zero byte. A file that cannot be opened or read ends the import
  // without a message.
  std::optional<std::string> bytes = readTextUpToZero(nativePath(*path));
  if (!bytes) return;
  // Line ends are changed before decoding, so the box receives LF-only text.
  toLineFeeds(*bytes);
  // Text that is not recognized as any readable encoding is reported, and the box keeps its text.
  const std::optional<std::string> text = fileTextAsUtf8(*bytes);
  if (!text) {
    prompts().messageBox(unreadableFileTextMessage(*path), MessageFlags::ErrorIcon);
    return;
  }
  // An imported text leaves the mode alone until the user edits it.
  编辑框_SQL语句->loadUtf8(*text);
}

}  // namespace tabulor
