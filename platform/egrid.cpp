// EGrid, the program's spreadsheet grid: its cell model, its in-place editors and the view.

#include "platform/egrid.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace tabulor {

// ---------------------------------------------------------------------------- model

EGridModel::EGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// A reset of its own, unless a bulk is open: then the bulk's one reset covers this change.
void EGridModel::structureChanging() {
  if (bulkDepth_ == 0) beginResetModel();
}

void EGridModel::structureChanged() {
  if (bulkDepth_ == 0) endResetModel();
}

// Bulks nest and only the outermost opens and closes the reset: begin, begin, end, end gives one
// beginResetModel and one endResetModel, at the last end.
void EGridModel::beginBulk() {
  if (bulkDepth_++ == 0) beginResetModel();
}

// An endBulk with no bulk open does nothing.
void EGridModel::endBulk() {
  if (bulkDepth_ > 0 && --bulkDepth_ == 0) endResetModel();
}

// Turns the shown cells into the model's own copy. Each cell is read through cell(), so typed-over
// texts win over the source, and the source's read-only cells become readOnlyCells entries.
// Afterwards the source is let go and typedOver_ is empty, since its texts now live in cells_. The
// cost is one string per cell.
void EGridModel::takeOverCells() {
  if (!shownCells_) return;
  // Cells lie row after row: cell (r, c) is at r × columns + c.
  std::vector<QString> own(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_));
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      own[static_cast<std::size_t>(r) * columns_ + c] = cell(r, c);
      if (shownCells_->isReadOnly(r, c)) readOnlyCells.emplace(r, c);
    }
  cells_ = std::move(own);
  shownCells_.reset();
  typedOver_.clear();
}

// Nothing is copied: the shared cells are read when asked for. A null pointer gives an empty grid
// of 0 × 0, and negative fixed counts become 0. Own cells, read-only cells and typed texts of the
// grid before are dropped.
void EGridModel::showCells(std::shared_ptr<const EGridCells> cells, int fixedRows,
                           int fixedColumns) {
  structureChanging();
  rows_ = cells ? cells->rowCount() : 0;
  columns_ = cells ? cells->columnCount() : 0;
  fixedRows_ = std::max(fixedRows, 0);
  fixedColumns_ = std::max(fixedColumns, 0);
  cells_.clear();
  // clear() alone would keep the old cells' storage.
  cells_.shrink_to_fit();
  readOnlyCells.clear();
  typedOver_.clear();
  shownCells_ = std::move(cells);
  structureChanged();
}

// Negative sizes count as 0; an unchanged size costs no reset.
void EGridModel::setGridSize(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  if (rows == rows_ && columns == columns_) return;
  structureChanging();
  // Only the cells that stay are copied.
  if (shownCells_) {
    rows_ = std::min(rows, rows_);
    columns_ = std::min(columns, columns_);
    takeOverCells();
  }
  // Cells beyond the old size start empty; cells outside the new one are dropped.
  std::vector<QString> resized(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  const int keepRows = std::min(rows, rows_);
  const int keepColumns = std::min(columns, columns_);
  // Kept cells move to their new index: from 2 × 2 to 2 × 3, cell (1, 1) moves from index 3 to 1 ×
  // 3 + 1 = 4.
  for (int r = 0; r < keepRows; ++r)
    for (int c = 0; c < keepColumns; ++c)
      resized[static_cast<std::size_t>(r) * columns + c] =
          std::move(cells_[static_cast<std::size_t>(r) * columns_ + c]);
  cells_ = std::move(resized);
  rows_ = rows;
  columns_ = columns;
  structureChanged();
}

// Negative counts become 0; unchanged counts cost no reset.
void EGridModel::setFixed(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  if (rows == fixedRows_ && columns == fixedColumns_) return;
  structureChanging();
  fixedRows_ = rows;
  fixedColumns_ = columns;
  structureChanged();
}

// A cell outside the grid reads as empty; with shown cells, a typed text wins over the source's.
QString EGridModel::cell(int row, int column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return {};
  if (shownCells_) {
    const auto typed = typedOver_.find({row, column});
    return typed != typedOver_.end() ? typed->second : shownCells_->text(row, column);
  }
  return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

// Writes outside the grid are ignored. With shown cells the source stays untouched and the text is
// kept in typedOver_.
void EGridModel::setCell(int row, int column, const QString& text) {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return;
  if (shownCells_)
    typedOver_[{row, column}] = text;
  else
    cells_[static_cast<std::size_t>(row) * columns_ + column] = text;
  // Inside a bulk no signal is given: the bulk's closing reset covers every cell.
  if (bulkDepth_ > 0) return;
  // Grid coordinates become the view's. With one fixed row and one fixed column: (0, 3) is
  // horizontal header section 2, (4, 0) vertical section 3, (4, 3) the model cell (3, 2). A corner
  // cell, in both a fixed row and a fixed column, gives no signal here.
  const int fr = shownFixedRows();
  const int fc = shownFixedColumns();
  if (row < fr) {
    if (column >= fc) emit headerDataChanged(Qt::Horizontal, column - fc, column - fc);
  } else if (column < fc) {
    emit headerDataChanged(Qt::Vertical, row - fr, row - fr);
  } else {
    const QModelIndex changed = index(row - fr, column - fc);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
  }
}

// before is clamped to 0…columns, so -1 inserts a first column and a large value appends one.
// Shown cells are taken over first, as they cannot be widened.
void EGridModel::insertGridColumn(int before) {
  before = std::clamp(before, 0, columns_);
  structureChanging();
  takeOverCells();
  std::vector<QString> wider(static_cast<std::size_t>(rows_) * (columns_ + 1));
  // Cells at or right of before move one column right and the new column starts empty: with 3
  // columns and before 1, old column 2 becomes 3, old 1 becomes 2.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      wider[static_cast<std::size_t>(r) * (columns_ + 1) + (c < before ? c : c + 1)] =
          std::move(cells_[static_cast<std::size_t>(r) * columns_ + c]);
  cells_ = std::move(wider);
  ++columns_;
  // Input kinds and read-only cells are keyed by column and move the same way.
  std::map<int, InputKind> shifted;
  for (const auto& [column, kind] : inputKinds)
    shifted[column < before ? column : column + 1] = kind;
  inputKinds = std::move(shifted);
  std::set<std::pair<int, int>> movedCells;
  for (const auto& [row, column] : readOnlyCells)
    movedCells.emplace(row, column < before ? column : column + 1);
  readOnlyCells = std::move(movedCells);
  structureChanged();
}

// The cleared grid keeps one empty cell, 1 × 1, with no fixed rows or columns.
void EGridModel::clearAll() {
  structureChanging();
  rows_ = columns_ = 1;
  fixedRows_ = fixedColumns_ = 0;
  shownCells_.reset();
  typedOver_.clear();
  cells_.assign(1, QString());
  inputKinds.clear();
  readOnlyCells.clear();
  structureChanged();
}

// A column with no kind set is plain text.
InputKind EGridModel::inputKind(int gridColumn) const {
  const auto found = inputKinds.find(gridColumn);
  return found == inputKinds.end() ? InputKind::Text : found->second;
}

// The fixed rows are the header, not model rows; the table is flat, so a valid parent has no rows.
int EGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_ - shownFixedRows();
}

int EGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_ - shownFixedColumns();
}

// Only display and edit roles; the view's index is shifted past the fixed rows and columns into
// grid coordinates.
QVariant EGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return cell(index.row() + shownFixedRows(), index.column() + shownFixedColumns());
}

// Only the edit role writes; cellEdited then reports the cell in grid coordinates.
bool EGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int row = index.row() + shownFixedRows();
  const int column = index.column() + shownFixedColumns();
  setCell(row, column, value.toString());
  emit cellEdited(row, column);
  return true;
}

// A column's header stacks its fixed-row texts one per line: with two fixed rows, section 0 is
// cell(0, fc) + "\n" + cell(1, fc). A row's header joins its fixed-column texts with spaces.
QVariant EGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  QStringList parts;
  if (orientation == Qt::Horizontal) {
    for (int r = 0; r < shownFixedRows(); ++r) parts << cell(r, section + shownFixedColumns());
    return parts.join(QLatin1Char('\n'));
  }
  for (int c = 0; c < shownFixedColumns(); ++c) parts << cell(section + shownFixedRows(), c);
  return parts.join(QLatin1Char(' '));
}

// Editable only when the grid is, the column's kind is not ReadOnly, and neither readOnlyCells nor
// the shown source marks the cell.
Qt::ItemFlags EGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  const int row = index.row() + shownFixedRows();
  const int column = index.column() + shownFixedColumns();
  if (index.isValid() && editable && inputKind(column) != InputKind::ReadOnly &&
      !readOnlyCells.contains({row, column}) &&
      !(shownCells_ && shownCells_->isReadOnly(row, column)))
    result |= Qt::ItemIsEditable;
  return result;
}

// ---------------------------------------------------------------------------- editors

class EGridDelegate : public QStyledItemDelegate {
 public:
  // The grid is the delegate's parent and owner.
  explicit EGridDelegate(EGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // The editor is recorded as the grid's open one, so finishEditing can commit it; closeEditor
  // forgets it. For a ReadOnly column nullptr is recorded.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = editorOfKind(parent, option, index);
    grid_->openEditor_ = editor;
    return editor;
  }

  // editorAboutToOpen is given before the column's kind is read, so a directly connected handler
  // can still set the kind and choices this editor is made from.
  QWidget* editorOfKind(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const int row = index.row() + grid_->model_->shownFixedRows();
    const int column = index.column() + grid_->model_->shownFixedColumns();
    emit grid_->editorAboutToOpen(row, column);
    switch (grid_->columnInputKind(column)) {
      case InputKind::DropDown: {
        auto* box = new QComboBox(parent);
        // The column's choices, or none when none were set.
        box->addItems(grid_->columnChoices(column));
        return box;
      }
      case InputKind::Numeric: {
        auto* edit = new QLineEdit(parent);
        // Every part is optional, so text being typed passes: "", "-", "1." and ".5"; "12.3" is
        // whole, while "1.2.3" and letters are refused.
        static const QRegularExpression numeric(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*"));
        edit->setValidator(new QRegularExpressionValidator(numeric, edit));
        return edit;
      }
      case InputKind::ReadOnly:
        // No editor opens.
        return nullptr;
      case InputKind::Text:
        break;
    }
    // Plain text gets the default line edit.
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // A combo box that cannot be typed into selects the text only when it is among its items;
      // otherwise the selection it has stays.
      box->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // Goes through setData, so cellEdited follows.
      model->setData(index, box->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  // Not owned: the grid is the delegate's parent.
  EGrid* grid_;
};

// ---------------------------------------------------------------------------- view

EGrid::EGrid(QWidget* parent) : QTableView(parent), model_(new EGridModel(this)) {
  setModel(model_);
  setItemDelegate(new EGridDelegate(this));
  // Any key typed on a cell starts an edit, as do a double click and the platform's edit key.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Every row is one font line plus 6 pixels high and cannot be resized.
  const int rowHeight = fontMetrics().height() + 6;
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setMinimumSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setDefaultSectionSize(80);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  // Taken to be the view's corner button; when none is found the corner is left to Qt.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
  // Mouse events on the corner and the headers are reported as events on fixed cells; the corner's
  // painting is taken over.
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->viewport()->installEventFilter(this);
  connect(model_, &EGridModel::cellEdited, this, &EGrid::editEnded);
  // Both cells are given in grid coordinates, -1 where there is none.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            const int fr = model_->shownFixedRows();
            const int fc = model_->shownFixedColumns();
            emit currentCellMoved(now.isValid() ? now.row() + fr : -1,
                                  now.isValid() ? now.column() + fc : -1,
                                  before.isValid() ? before.row() + fr : -1,
                                  before.isValid() ? before.column() + fc : -1);
          });
  // The first presentation, with the model's starting grid.
  refreshPresentation();
}

EGrid::~EGrid() = default;

void EGrid::finishEditing() {
  // Inside the commit already (its write-back begins work of its own).
  if (committing_ || !openEditor_) return;
  // Committing first, then closing, keeps what was typed.
  commitData(openEditor_);
  // The write-back may have shown the table afresh, closing the editor itself.
  if (openEditor_) closeEditor(openEditor_, QAbstractItemDelegate::NoHint);
}

// Goes up from the focused widget to the nearest EGrid: an open editor sits inside its grid, so it
// is that grid's edit that finishes. Nothing happens when focus is outside every grid.
void EGrid::finishFocusedEdit() {
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
    if (auto* grid = qobject_cast<EGrid*>(widget)) return grid->finishEditing();
}

void EGrid::commitData(QWidget* editor) {
  // committing_ stays true until the commit returns, so a finishEditing reached from within it
  // does nothing.
  const QScopedValueRollback committing(committing_, true);
  QTableView::commitData(editor);
}

void EGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Forgotten before the close, so finishEditing never reaches an editor that is closing.
  if (editor == openEditor_) openEditor_ = nullptr;
  QTableView::closeEditor(editor, hint);
}

// Updates nest; setters skip refreshPresentation while one is open and the outermost endUpdate
// refreshes once.
void EGrid::beginUpdate() {
  if (updateDepth_++ == 0) model_->beginBulk();
}

void EGrid::endUpdate() {
  // An endUpdate with no update open does nothing.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  model_->endBulk();
  refreshPresentation();
}

// The column count stays as it is.
void EGrid::setRowCount(int rows) {
  model_->setGridSize(rows, model_->gridColumns());
  refreshPresentation();
}

void EGrid::setColumnCount(int columns) {
  model_->setGridSize(model_->gridRows(), columns);
  refreshPresentation();
}

void EGrid::setFixedRowCount(int rows) {
  model_->setFixed(rows, model_->fixedColumns());
  refreshPresentation();
}

void EGrid::setFixedColumnCount(int columns) {
  model_->setFixed(model_->fixedRows(), columns);
  refreshPresentation();
}

QString EGrid::cellText(int row, int column) const { return model_->cell(row, column); }

// A corner cell gives no model signal, so the presentation is refreshed here for the corner and
// the row header's width.
void EGrid::setCellText(int row, int column, const QString& text) {
  model_->setCell(row, column, text);
  if (updateDepth_ == 0 && row < model_->shownFixedRows() && column < model_->shownFixedColumns())
    refreshPresentation();
}

// In grid coordinates; -1 when no cell is current.
int EGrid::currentRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() + model_->shownFixedRows() : -1;
}

int EGrid::currentColumn() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.column() + model_->shownFixedColumns() : -1;
}

// A cell in a fixed row or column gives a negative model row or column, and so an invalid index.
void EGrid::setCurrentCell(int row, int column) {
  const QModelIndex index =
      model_->index(row - model_->shownFixedRows(), column - model_->shownFixedColumns());
  setCurrentIndex(index);
}

// Choices are keyed by column and move as the model moves kinds and read-only cells.
void EGrid::insertColumn(int before) {
  model_->insertGridColumn(before);
  std::map<int, QStringList> shifted;
  for (auto& [column, list] : choices_) shifted[column < before ? column : column + 1] = list;
  choices_ = std::move(shifted);
  refreshPresentation();
}

// New cells drop every column's kind and choices.
void EGrid::showCells(std::shared_ptr<const EGridCells> cells, int fixedRows, int fixedColumns) {
  model_->showCells(std::move(cells), fixedRows, fixedColumns);
  model_->inputKinds.clear();
  choices_.clear();
  refreshPresentation();
}

void EGrid::resetGrid() {
  model_->clearAll();
  choices_.clear();
  refreshPresentation();
}

// Nothing is redrawn: the kind and choices are read when the next editor opens.
void EGrid::setColumnInputKind(int column, InputKind kind, const QStringList& choices) {
  model_->inputKinds[column] = kind;
  choices_[column] = choices;
}

// In grid coordinates; it counts from the next flags() asked for.
void EGrid::setCellReadOnly(int row, int column) { model_->readOnlyCells.emplace(row, column); }

QStringList EGrid::columnChoices(int column) const {
  const auto found = choices_.find(column);
  return found == choices_.end() ? QStringList() : found->second;
}

// Headers shown for the fixed rows and columns; column widths from the header and the
// first rows' texts (never from all rows, which would be slow).
void EGrid::refreshPresentation() {
  // Within an update, the outermost endUpdate does it.
  if (updateDepth_ > 0) return;
  const int fr = model_->shownFixedRows();
  const int fc = model_->shownFixedColumns();
  horizontalHeader()->setVisible(fr > 0);
  verticalHeader()->setVisible(fc > 0);
  const QFontMetrics metrics = fontMetrics();
  const int padding = 12;
  // The row header is as wide as the corner's text or the last row's header text, whichever is
  // wider; the corner has text only when there is a fixed row as well.
  if (fc > 0) {
    int width = metrics.horizontalAdvance(fr > 0 ? model_->cell(0, 0) : QString());
    const int lastRow = model_->gridRows() - 1;
    width = std::max(
        width, metrics.horizontalAdvance(
                   model_->headerData(lastRow - fr, Qt::Vertical, Qt::DisplayRole).toString()));
    verticalHeader()->setMinimumWidth(width + padding);
  }
  // One font line per fixed row plus 8 pixels; no fixed rows, no height.
  horizontalHeader()->setMinimumHeight(fr > 0 ? metrics.height() * fr + 8 : 0);
  // At most the first 50 grid rows are measured, fixed rows among them. Widths are the widest text
  // plus 12, kept within 48…320: 20 pixels gives 48, 100 gives 112, 400 gives 320.
  const int sampleRows = std::min(model_->gridRows(), 50);
  for (int c = fc; c < model_->gridColumns(); ++c) {
    int width = 0;
    for (int r = 0; r < sampleRows; ++r)
      width = std::max(width, metrics.horizontalAdvance(model_->cell(r, c)));
    setColumnWidth(c - fc, std::clamp(width + padding, 48, 320));
  }
  // The corner's text may have changed.
  if (corner_) corner_->update();
}

void EGrid::keyPressEvent(QKeyEvent* event) {
  // Given before the view handles the key, so listeners see keys that start an edit too.
  emit keyPressed(event->key(), event->modifiers());
  QTableView::keyPressEvent(event);
}

void EGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Grid coordinates, or -1 off the cells, with the press's place on screen.
    emit rightButtonReleased(index.isValid() ? index.row() + model_->shownFixedRows() : -1,
                             index.isValid() ? index.column() + model_->shownFixedColumns() : -1,
                             event->globalPosition().toPoint());
  }
  QTableView::mouseReleaseEvent(event);
}

void EGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Given before the view handles the double click, which may open an editor.
    emit cellDoubleClicked(index.isValid() ? index.row() + model_->shownFixedRows() : -1,
                           index.isValid() ? index.column() + model_->shownFixedColumns() : -1);
  }
  QTableView::mouseDoubleClickEvent(event);
}

QPoint EGrid::fixedCellAt(const QObject* part, const QPoint& at) const {
  const int fr = model_->shownFixedRows();
  const int fc = model_->shownFixedColumns();
  // Which fixed row or column a place falls in, by its share of the part's depth: with 2 fixed
  // rows in a header 40 pixels tall, y = 25 gives 25 × 2 / 40 = 1.
  const auto band = [](int position, int extent, int count) {
    return extent > 0 ? std::clamp(position * count / extent, 0, count - 1) : 0;
  };
  const QHeaderView* columns = horizontalHeader();
  const QHeaderView* rows = verticalHeader();
  if (part == columns->viewport()) {
    const int section = columns->logicalIndexAt(at.x());
    // A place beyond the last section gives -1 for the column.
    return {section < 0 ? -1 : section + fc, band(at.y(), columns->height(), fr)};
  }
  if (part == rows->viewport()) {
    const int section = rows->logicalIndexAt(at.y());
    return {band(at.x(), rows->width(), fc), section < 0 ? -1 : section + fr};
  }
  // Only the corner reaches here; without fixed columns or rows it gives -1 for them.
  return {fc > 0 ? band(at.x(), corner_->width(), fc) : -1,
          fr > 0 ? band(at.y(), corner_->height(), fr) : -1};
}

// A press on a row's fixed cells makes that row current, as a press on its cells does.
void EGrid::reportFixedCellMouse(const QObject* part, const QMouseEvent& event) {
  const QPoint cell = fixedCellAt(part, event.position().toPoint());
  const int row = cell.y();
  const int column = cell.x();
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      // Keeps the current column, or the first one that is not fixed when there is none; a row
      // header's section is always a row below the fixed ones.
      if (part == verticalHeader()->viewport() && row >= 0)
        setCurrentCell(row, std::max(currentColumn(), model_->shownFixedColumns()));
      break;
    case QEvent::MouseButtonRelease:
      // Row and column may be fixed ones, or -1 where the place falls outside them.
      if (event.button() == Qt::RightButton)
        emit rightButtonReleased(row, column, event.globalPosition().toPoint());
      break;
    case QEvent::MouseButtonDblClick:
      if (event.button() == Qt::LeftButton) emit cellDoubleClicked(row, column);
      break;
    default:
      break;
  }
}

// The corner shows the cell where the fixed row and the fixed column meet ("序号").
bool EGrid::eventFilter(QObject* watched, QEvent* event) {
  // The corner's own painting is replaced: returning true keeps the button from painting over it.
  if (watched == corner_ && event->type() == QEvent::Paint) {
    paintCorner();
    return true;
  }
  const bool fixedPart = watched == corner_ || watched == horizontalHeader()->viewport() ||
                         watched == verticalHeader()->viewport();
  // Reported but not consumed: the event still goes on, so the headers still handle their clicks.
  if (fixedPart &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
       event->type() == QEvent::MouseButtonDblClick))
    reportFixedCellMouse(watched, *static_cast<QMouseEvent*>(event));
  return QTableView::eventFilter(watched, event);
}

void EGrid::paintCorner() {
  QPainter painter(corner_);
  QStyleOptionHeader option;
  option.initFrom(corner_);
  option.rect = corner_->rect();
  option.position = QStyleOptionHeader::OnlyOneSection;
  option.textAlignment = Qt::AlignCenter;
  // Text only when both a fixed row and a fixed column exist; otherwise an empty header is drawn.
  if (model_->shownFixedRows() > 0 && model_->shownFixedColumns() > 0)
    option.text = model_->cell(0, 0);
  style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace tabulor
