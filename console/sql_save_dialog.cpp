// The dialog that asks in which encoding the console's SQL is saved.

#include "console/sql_save_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/window_style.h"
#include "transfer/csv_choices.h"

namespace tabulor {

// The file's path is shown as selectable text; the encoding is chosen from a combo box holding two
// encodings.
SqlSaveDialog::SqlSaveDialog(QWidget* parent, const QString& path) : QDialog(parent) {
  setObjectName(QStringLiteral("SqlSaveDialog"));
  setWindowTitle(QStringLiteral("保存SQL语句到文件"));
  applyDesignedFont(*this);
  auto* form = new QFormLayout(this);
  auto* file = named(new QLabel(path, this), QStringLiteral("标签_文件"), QStringLiteral("文件"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(QStringLiteral("文件："), file);
  组合框_编码 = named(new QComboBox(this), QStringLiteral("组合框_编码"));
  // UTF-8 is listed first, then the Chinese code page.
  addEncodings(*组合框_编码, {transfer::FileEncoding::Utf8, transfer::FileEncoding::Gb18030});
  form->addRow(QStringLiteral("编码："), 组合框_编码);
  form->addRow(
      doOrCancelButtons(*this, QStringLiteral("按钮_保存"), QStringLiteral("保存"), 按钮_保存));
  // The height of 0 is raised to what the layout needs, so the dialog is 420 pixels wide and as
  // tall as its rows.
  resize(420, 0);
}

// Read from the combo box each time it is asked, so it gives what is chosen when the dialog has
// closed.
transfer::FileEncoding SqlSaveDialog::encoding() const { return chosenEncoding(*组合框_编码); }

}  // namespace tabulor
