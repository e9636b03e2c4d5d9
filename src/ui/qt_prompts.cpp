#include "ui/qt_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "formats/shown_text.h"

namespace zar {

namespace {

constexpr int kIconMask = 0xF0;
constexpr int kButtonMask = 0x0F;
constexpr int kMbIconError = 16;
constexpr int kMbIconWarning = 48;

QMessageBox::Icon IconOf(int flags) {
  switch (flags & kIconMask) {
    case kMbIconError:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconWarning:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int TQtPrompts::MessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags) {
  // A long message would make the box taller than the screen, its button out of reach.
  QMessageBox box(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(TextForMessageBox(text)),
                  QMessageBox::NoButton, parent);
  // Qt's own button texts are English unless its translations are installed; the
  // wizard speaks Chinese throughout, so the buttons are labelled here.
  if ((flags & kButtonMask) == kMbYesNo) {
    box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.addButton(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return kIdYes;
    case QMessageBox::No:
      return kIdNo;
    default:
      return kIdOk;
  }
}

std::string TQtPrompts::SelectDirectory(QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QString(), QString()).toStdString();
}

bool TQtPrompts::ReportError(QWidget* parent, const std::string& message) {
  const QString caption = parent != nullptr ? parent->windowTitle() : QString();
  QMessageBox box(QMessageBox::Critical, caption, QString::fromStdString(TextForMessageBox(message)),
                  QMessageBox::NoButton, parent);
  QPushButton* goOn = box.addButton(QStringLiteral("继续"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("退出程序"), QMessageBox::DestructiveRole);
  // Closing the box without a choice keeps the program running.
  box.setEscapeButton(goOn);
  box.setDefaultButton(goOn);
  box.exec();
  return box.clickedButton() == goOn;
}

}  // namespace zar
