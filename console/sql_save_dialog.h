// The dialog that asks in which encoding the console's SQL is saved.
#pragma once

#include <QDialog>

#include "transfer/core/text_encoding.h"

class QComboBox;
class QPushButton;

namespace tabulor {

// Shows the file chosen and offers UTF-8 (the default) or the Chinese code page.
class SqlSaveDialog : public QDialog {
  Q_OBJECT

 public:
  SqlSaveDialog(QWidget* parent, const QString& path);

  transfer::FileEncoding encoding() const;

  QComboBox* 组合框_编码;
  QPushButton* 按钮_保存;
};

}  // namespace tabulor
