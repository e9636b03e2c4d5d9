#pragma once
// The Linux uninstaller's small window, for a start without a terminal (the uninstall
// shortcut on a desktop): the question, a bar while the uninstall runs on a worker thread,
// then the result with one button to close.

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <thread>

#include "desktop/desktop.h"
#include "uninstall_window_start.h"

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zar {

class TUninstallWindow : public QDialog {
  Q_OBJECT

 public:
  // installDir: the install to remove; desktop must outlive the window.
  TUninstallWindow(std::string installDir, IDesktop& desktop, QWidget* parent = nullptr);
  // Waits for a running uninstall: the worker never outlives what it reports to.
  ~TUninstallWindow() override;

  // The program's exit code as the console uninstaller gives it: 0 removed, 1 an error or
  // files kept, 2 no answer (否 or the window closed before the question was answered).
  int ExitCode() const { return exitCode_; }
  bool Running() const { return worker_.joinable() && !finished_; }

 protected:
  void reject() override;

 private:
  void Start();
  void Finish(const QString& text, int exitCode);

  std::string installDir_;
  IDesktop& desktop_;
  QLabel* text_;
  QProgressBar* bar_;
  QDialogButtonBox* buttons_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* close_;
  int exitCode_ = 2;
  bool finished_ = false;
  std::thread worker_;
};

}  // namespace zar
