// The dialog that sets up writing a database as SQL text: what to write and its encoding.
#pragma once

#include <string>

#include <QDialog>

#include "transfer/core/sql_dump.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tabulor {

class SqlExportDialog : public QDialog {
  Q_OBJECT

 public:
  // selected names the table or view selected in the tree (program text; empty for none),
  // offered beside the whole database; shown is how the dialog names it ("表 客户").
  SqlExportDialog(QWidget* parent, const QString& path, const std::string& selected,
                  const QString& shown);

  // The file, the object chosen and the encoding.
  transfer::SqlDumpRequest request() const;
  // How the log names what was written: "整个数据库" or the object.
  QString what() const;

  QLineEdit* 编辑框_文件;
  QComboBox* 组合框_导出内容;
  QComboBox* 组合框_编码;
  QPushButton* 按钮_导出;

 private:
  QString path_;
  std::string selected_;
};

}  // namespace tabulor
