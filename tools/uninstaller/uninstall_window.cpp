/*
 * Shows the uninstall question, the progress and the result in a Qt dialog. The constructor reads
 * the install's title and asks. 是 calls Start, which runs RunUninstall on a worker thread and
 * sends bar updates and the outcome back to the GUI thread as queued calls. Finish joins the
 * worker, stores the exit code and leaves only the close button. The exit code stays 2 unless
 * Finish runs, and RunUninstallWindow returns it once the modal dialog closes.
 */
#include "uninstall_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

#include "platform/errors.h"
#include "installed/uninstall_run.h"

namespace zar {
namespace {

// The bar counts in thousandths of the work, a finer step than whole percent.
constexpr int kBarRange = 1000;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The words of the console uninstaller and of the Windows window, for the same outcomes.
QString ResultText(const TUninstallResult& result) {
  if (result.Complete()) return QStringLiteral("卸载完成");
  QString text = QStringLiteral("卸载完成，下列文件未删除：");
  for (const std::string& path : result.Kept) text += "\n" + Text(path) + QStringLiteral("（已被修改）");
  for (const std::string& path : result.Refused) text += "\n" + Text(path) + QStringLiteral("（路径不安全）");
  for (const std::string& path : result.Failed) text += "\n" + Text(path) + QStringLiteral("（不能删除）");
  return text;
}

// An unset variable and an empty one both count as absent.
bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

TUninstallWindow::TUninstallWindow(std::string installDir, IDesktop& desktop, QWidget* parent)
    : QDialog(parent), installDir_(std::move(installDir)), desktop_(desktop) {
  setWindowTitle(QStringLiteral("卸载程序"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text_);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, kBarRange);
  bar_->setValue(0);
  bar_->hide();
  layout->addWidget(bar_);
  buttons_ = new QDialogButtonBox(this);
  yes_ = buttons_->addButton(QStringLiteral("是"), QDialogButtonBox::YesRole);
  no_ = buttons_->addButton(QStringLiteral("否"), QDialogButtonBox::NoRole);
  close_ = buttons_->addButton(QStringLiteral("关闭"), QDialogButtonBox::AcceptRole);
  close_->hide();
  no_->setDefault(true);
  layout->addWidget(buttons_);
  connect(yes_, &QPushButton::clicked, this, &TUninstallWindow::Start);
  connect(no_, &QPushButton::clicked, this, &TUninstallWindow::reject);
  connect(close_, &QPushButton::clicked, this, &TUninstallWindow::accept);
  setMinimumWidth(360);

  // When the title cannot be read, Finish runs from the constructor with no worker to join: the
  // error and the close button show at once, and the exit code is 1.
  try {
    const std::string title = InstalledTitle(installDir_);
    text_->setText(QStringLiteral("确定要卸载\"") + Text(title.empty() ? installDir_ : title) +
                   QStringLiteral("\"吗？"));
  } catch (const std::exception& error) {
    Finish(Text(ErrorMessage(error, TLanguage::Chinese)), 1);
  }
}

TUninstallWindow::~TUninstallWindow() {
  if (worker_.joinable()) worker_.join();
}

void TUninstallWindow::reject() {
  // Closing cannot stop a removal half way; once it is done the result stands.
  if (Running()) return;
  QDialog::reject();
}

void TUninstallWindow::Start() {
  // A second click, or a click after Finish, starts nothing: until Finish joins it the worker is
  // joinable, and after that finished_ is set.
  if (worker_.joinable() || finished_) return;
  yes_->hide();
  no_->hide();
  text_->setText(QStringLiteral("正在卸载，请稍候…"));
  bar_->show();
  worker_ = std::thread([this] {
    QString text;
    int exitCode = 1;
    try {
      TUninstallOptions options;
      // One queued update per step of the bar, not per file: a large install must not
      // flood the window with events it cannot show.
      options.OnProgress = [this, shown = -1](int done, int total) mutable {
        if (total <= 0) return;
        // The product is taken in long long so that done × 1000 cannot overflow an int; for
        // example, 3 of 7 gives 3000 / 7 = 428.
        const int value = static_cast<int>(static_cast<long long>(done) * kBarRange / total);
        // shown starts at -1, so the first value, even 0, is always posted.
        if (value == shown) return;
        shown = value;
        QMetaObject::invokeMethod(
            this, [this, value] { bar_->setValue(value); }, Qt::QueuedConnection);
      };
      const TUninstallResult result = RunUninstall(installDir_, desktop_, options);
      text = ResultText(result);
      exitCode = result.Complete() ? 0 : 1;
    } catch (const std::exception& error) {
      text = Text(ErrorMessage(error, TLanguage::Chinese));
    }
    QMetaObject::invokeMethod(
        this, [this, text, exitCode] { Finish(text, exitCode); }, Qt::QueuedConnection);
  });
}

void TUninstallWindow::Finish(const QString& text, int exitCode) {
  // Posting Finish is the worker's last act, so this join waits only for the thread body to
  // return.
  if (worker_.joinable()) worker_.join();
  finished_ = true;
  exitCode_ = exitCode;
  text_->setText(text);
  yes_->hide();
  no_->hide();
  close_->show();
  close_->setDefault(true);
  close_->setFocus();
}

bool UninstallWindowPossible() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") || EnvironmentSet("QT_QPA_PLATFORM");
}

int RunUninstallWindow(int argc, char** argv, const std::string& installDir) {
  QApplication app(argc, argv);
  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  // desktop is declared before window, so it is destroyed after it, as the header requires.
  TUninstallWindow window(installDir, *desktop);
  window.exec();
  // exec's own result is ignored; ExitCode gives 2 when the dialog closed before 是 was pressed.
  return window.ExitCode();
}

}  // namespace zar
