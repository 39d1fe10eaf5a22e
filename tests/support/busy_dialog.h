// The busy dialog as the user sees it: found by its name, its label, its 取消 and its bar.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/busy_progress.h"

namespace tabulor::testing {

// The busy dialog shown over whichever window, or null.
inline QDialog* shownBusyDialog() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = top->objectName() == kBusyDialogName ? qobject_cast<QDialog*>(top)
                                                        : top->findChild<QDialog*>(kBusyDialogName);
    if (dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

inline QString busyDialogText(QDialog* dialog) { return dialog->findChild<QLabel*>()->text(); }
// 取消, or null where it is not offered.
inline QPushButton* busyDialogCancel(QDialog* dialog) { return dialog->findChild<QPushButton*>(); }
inline QProgressBar* busyDialogBar(QDialog* dialog) { return dialog->findChild<QProgressBar*>(); }
// Clicks 取消 of the busy dialog shown, as the user would; false where none is offered.
inline bool clickBusyCancel() {
  QDialog* dialog = shownBusyDialog();
  QPushButton* cancel = dialog ? busyDialogCancel(dialog) : nullptr;
  if (cancel) cancel->click();
  return cancel != nullptr;
}

}  // namespace tabulor::testing
