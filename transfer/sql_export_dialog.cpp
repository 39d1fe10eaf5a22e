// The dialog that sets up writing a database as SQL text: what to write and its encoding.

#include "transfer/sql_export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qstring_conversion.h"
#include "platform/window_style.h"
#include "transfer/csv_choices.h"

namespace tabulor {

// Builds a form of three rows over a note and the buttons: what to write, the file and the
// encoding. The path arrives already chosen, so its box is read-only.
SqlExportDialog::SqlExportDialog(QWidget* parent, const QString& path, const std::string& selected,
                                 const QString& shown)
    : QDialog(parent), path_(path), selected_(selected) {
  setObjectName(QStringLiteral("SqlExportDialog"));
  setWindowTitle(QStringLiteral("导出为SQL文件"));
  applyDesignedFont(*this);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  组合框_导出内容 = named(new QComboBox(this), QStringLiteral("组合框_导出内容"));
  组合框_导出内容->addItem(QStringLiteral("整个数据库"));
  // Index 0 is always the whole database. The selected object becomes index 1 only when selected
  // is non-empty, and request() relies on that index.
  if (!selected.empty()) 组合框_导出内容->addItem(shown);
  form->addRow(QStringLiteral("导出："), 组合框_导出内容);
  编辑框_文件 = named(new QLineEdit(path, this), QStringLiteral("编辑框_文件"));
  编辑框_文件->setReadOnly(true);
  form->addRow(QStringLiteral("文件："), 编辑框_文件);
  组合框_编码 = named(new QComboBox(this), QStringLiteral("组合框_编码"));
  // Only these two encodings are offered.
  addEncodings(*组合框_编码, {transfer::FileEncoding::Utf8, transfer::FileEncoding::Gb18030});
  form->addRow(QStringLiteral("编码："), 组合框_编码);
  layout->addLayout(form);
  layout->addWidget(
      dialogNote(*this, QStringLiteral("说明：写出表的定义和全部记录（INSERT 语句），"
                                       "以及索引、触发器和视图；用“执行SQL文件...”"
                                       "或 sqlite3 命令行工具可以读回。UTF-8 是 sqlite3 "
                                       "读取的编码，GBK 只适合用本程序读回。")));
  layout->addWidget(
      doOrCancelButtons(*this, QStringLiteral("按钮_导出"), QStringLiteral("导出"), 按钮_导出));
  // The wrapped note sets the height: at this width it takes three lines.
  resize(460, heightForWidth(460));
}

transfer::SqlDumpRequest SqlExportDialog::request() const {
  transfer::SqlDumpRequest request;
  request.file = nativePath(path_);
  // Index 1 exists only when an object was selected. Otherwise object keeps its default and the
  // whole database is written.
  if (组合框_导出内容->currentIndex() == 1) request.object = selected_;
  request.encoding = chosenEncoding(*组合框_编码);
  return request;
}

// Returns the visible entry: "整个数据库" or the shown name given to the constructor, such as "表 客户".
QString SqlExportDialog::what() const { return 组合框_导出内容->currentText(); }

}  // namespace tabulor
