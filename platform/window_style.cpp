// What the program's windows share: buttons, the designed font, group boxes, compact tabs.

#include "platform/window_style.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace tabulor {

// Auto-default is off, so a focused button does not become the default button that Enter presses.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// The accept button is handed back through accept so the caller can enable or disable it; both
// roles are wired to the dialog's accept and reject.
QDialogButtonBox* doOrCancelButtons(QDialog& dialog, const QString& name, const QString& caption,
                                    QPushButton*& accept) {
  auto* buttons = new QDialogButtonBox(&dialog);
  accept = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
  accept->setObjectName(name);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("按钮_取消"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

QLabel* dialogNote(QWidget& dialog, const QString& text) {
  auto* note =
      named(new QLabel(text, &dialog), QStringLiteral("标签_说明"), QStringLiteral("说明"));
  note->setWordWrap(true);
  return note;
}

// A pixel size keeps the text 12 pixels high whatever the point-to-pixel conversion of the screen;
// the family stays as inherited.
void applyDesignedFont(QWidget& window) {
  QFont base = window.font();
  base.setPixelSize(12);
  window.setFont(base);
}

// The style sheet cascades to every group box inside the container and replaces any sheet it had.
// margin-top leaves room for the title drawn in the margin.
void applyClassicGroupBoxes(QWidget& container) {
  container.setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));
}

namespace {

class CompactTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Narrows the horizontal padding inside each tab to 3 pixels.
    if (metric == PM_TabBarTabHSpace) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

// Thirteen characters of the 12-pixel font alone are wider than the designed 144 pixels.
void applyCompactTabs(QTabWidget& tabs) {
  // The style is parented to the bar so it is deleted with it. The 10-pixel captions, absent
  // scroll buttons and no elision together keep every tab visible in full.
  QTabBar* bar = tabs.tabBar();
  auto* style = new CompactTabStyle;
  style->setParent(bar);
  bar->setStyle(style);
  QFont captions = tabs.font();
  captions.setPixelSize(10);
  bar->setFont(captions);
  bar->setUsesScrollButtons(false);
  bar->setElideMode(Qt::ElideNone);
}

}  // namespace tabulor
