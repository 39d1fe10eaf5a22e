// The busy dialog as the user sees it: found by its name, its label, its 取消 and its bar.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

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

// Clicks 取消 as soon as the busy dialog offers it, as a user would: once, or every time it
// is offered. The clicks reach it through the events the work itself lets through. Notes
// each label it saw, and each it cancelled on.
class CancellingUser {
 public:
  enum Clicks { Once, EveryTime };
  explicit CancellingUser(Clicks clicks = Once) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, clicks] {
      QDialog* dialog = shownBusyDialog();
      if (!dialog) return;
      label = busyDialogText(dialog);
      if (!seen.contains(label)) seen << label;
      if (QPushButton* cancel = busyDialogCancel(dialog)) {
        cancelledOn << label;
        cancel->click();
        if (clicks == Once) timer_.stop();
      }
    });
    timer_.start();
  }
  QString label;  // the last one seen
  QStringList seen;
  QStringList cancelledOn;

 private:
  QTimer timer_;
};

}  // namespace tabulor::testing
