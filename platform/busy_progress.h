// The busy cursor and progress dialog of long work.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/input_guard.h"

class QProgressDialog;

namespace tabulor {

// The dialog's label; inside the user's transaction it says why there is no 取消.
QString busyLabel(const QString& label, bool inTransaction);

// The busy dialog's object name: the other dialogs never take it as their parent, since
// it goes when its work ends, which may be while they are open.
inline const QString kBusyDialogName = QStringLiteral("进度框_长时间操作");

// Keeps the window alive during one stretch of long work: from its first sign, a busy
// cursor and the InputGuard; after about half a second, a progress dialog with 取消 while
// stopping loses nothing. The EngineWatch makes the one there is.
//
// Threads: the thread of its widgets only.
class BusyProgress {
 public:
  // later: how the guard runs what it held back once no work runs.
  BusyProgress(QWidget* parent, const QString& label, bool cancellable,
               std::function<void(std::function<void()>)> later);
  ~BusyProgress();
  BusyProgress(const BusyProgress&) = delete;
  BusyProgress& operator=(const BusyProgress&) = delete;

  // Called now and then by the work; false once the user has cancelled.
  bool keepGoing();
  // Whether 取消 is offered from here on.
  void setCancellable(bool cancellable);
  void setLabel(const QString& label);
  // How far the work has come, shown as a bar once the dialog is up; a total of 0 is
  // work of unknown length.
  void setProgress(std::int64_t done, std::int64_t total);

 private:
  void showDialog();
  void showProgress();
  void dismiss();

  // The dialog belongs to its parent, which may close first (a console, a designer).
  QPointer<QWidget> parent_;
  QString label_;
  bool cancellable_;
  InputGuard guard_;
  std::int64_t startedAt_;
  std::int64_t paintedAt_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace tabulor
