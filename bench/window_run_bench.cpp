// The install run in the window against the same run without a window: how much longer
// the window makes the run, and the longest time the GUI thread went without handling its
// events meanwhile (the run's end included). Two packages: 20,000 small entries that the
// file table does not name (20,004 log lines), and 5,000 entries each named by a row of
// the file table (the window copies the table for the run and takes it back; the file
// lookup of the run costs rows × entries, hence the smaller count). Each run is made
// three times; the best times and the longest gap of all are reported.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAR_BUILD_TESTS=OFF
//   ninja -C build/bench window_run_bench && QT_QPA_PLATFORM=offscreen build/bench/bench/window_run_bench

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "formats/archive_writer.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"
#include "setup/install_run.h"
#include "setup/memory_wizard_state.h"
#include "setup/startup.h"
#include "ui/prompts.h"
#include "ui/wizard_form.h"

namespace {

constexpr int kUnlistedEntries = 20000;
constexpr int kListedEntries = 5000;
constexpr int kRepeats = 3;

class TNoDesktop final : public zar::IDesktop {
 public:
  bool CreateShortcut(const std::string&, const std::string&, const std::string&) override { return false; }
  bool RegisterAutostart(const std::string&, const std::string&) override { return false; }
  bool StartProgram(zar::TWindowHandle, const std::string&) override { return false; }
  bool Undo(const zar::TDesktopChange&) override { return true; }
};

// Nobody answers: a message box or an error spoils the measurement.
class TSilentPrompts final : public zar::IPrompts {
 public:
  int MessageBox(QWidget*, const std::string& text, const std::string&, int) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    spoiled = true;
    return zar::kIdNo;
  }
  std::string SelectDirectory(QWidget*) override { return {}; }
  bool ReportError(QWidget*, const std::string& message) override {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    spoiled = true;
    return true;
  }
  bool spoiled = false;
};

std::string EntryName(int i) { return "file" + std::to_string(i) + ".txt"; }

// listed: every entry has its row in the file table.
void SavePackage(const std::string& path, int entries, bool listed) {
  zar::TArchiveWriter writer;
  writer.Add("read1.txt", "", "");
  writer.Add("read3.txt", "", "安装目录=Bench\r\n");
  zar::TStringGrid table(4, listed ? entries + 1 : 2, 1, 1);
  for (int32_t row = 1; row < table.RowCount(); ++row) {
    table.SetCell(1, row, "公共组");
    table.SetCell(2, row, listed ? EntryName(row - 1) : "none.txt");
  }
  writer.Add("filelist.tcb", "", zar::GridToBytes(table));
  for (int i = 0; i < entries; ++i)
    writer.Add(EntryName(i), "", std::string(static_cast<size_t>(200 + i % 300), 'x'));
  writer.Save(path);
}

double HeadlessSeconds(const std::string& dir) {
  zar::TMemoryWizardState form;
  zar::RunStartup(form);
  form.SetEdit1Text(dir);
  TNoDesktop desktop;
  QElapsedTimer clock;
  clock.start();
  zar::RunInstall(form, desktop);
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

struct TWindowRun {
  double Seconds = 0;
  double LongestGapMs = 0;
  bool Spoiled = false;
};

TWindowRun WindowRun(const std::string& dir, int entries) {
  TSilentPrompts prompts;
  TNoDesktop desktop;
  zar::TFrmsetup form(prompts, desktop);
  form.show();
  form.SetEdit1Text(dir);
  form.SetPageIndex(zar::kParametersPage);
  QApplication::processEvents();

  TWindowRun run;
  QElapsedTimer clock;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    run.LongestGapMs = std::max(run.LongestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.start();
  });
  clock.start();
  sinceTick.start();
  ticker.start(2);
  form.BitBtn3Click();
  while (form.Installing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  run.Seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  // What the window does once the run has ended (the file table's view catching up)
  // counts for the GUI thread as well.
  QElapsedTimer after;
  after.start();
  while (after.elapsed() < 300) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ticker.stop();
  run.Spoiled = prompts.spoiled || form.Memo3().Count() != 1 + 3 + entries;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  const QDir base(root.path());
  base.mkpath(QStringLiteral("pkg"));
  base.mkpath(QStringLiteral("tmp"));
  qputenv("TMPDIR", base.filePath(QStringLiteral("tmp")).toLocal8Bit());
  QDir::setCurrent(base.filePath(QStringLiteral("pkg")));

  for (const bool listed : {false, true}) {
    const int entries = listed ? kListedEntries : kUnlistedEntries;
    SavePackage(base.filePath(QStringLiteral("pkg/myzib.dat")).toStdString(), entries, listed);
    double headless = 1e9;
    TWindowRun window{1e9, 0, false};
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
      const QString tag = QStringLiteral("%1-%2").arg(listed).arg(repeat);
      headless = std::min(headless, HeadlessSeconds(base.filePath(tag + QStringLiteral("-headless")).toStdString()));
      const TWindowRun run = WindowRun(base.filePath(tag + QStringLiteral("-window")).toStdString(), entries);
      if (run.Spoiled) return 1;
      window.Seconds = std::min(window.Seconds, run.Seconds);
      window.LongestGapMs = std::max(window.LongestGapMs, run.LongestGapMs);
    }
    std::printf("%d %s entries (%d log lines)\n", entries, listed ? "listed" : "unlisted", 1 + 3 + entries);
    std::printf("  run without window: %8.3f s\n", headless);
    std::printf("  run in the window:  %8.3f s  (%.2f x)\n", window.Seconds, window.Seconds / headless);
    std::printf("  longest time the GUI thread handled no event: %.1f ms\n", window.LongestGapMs);
  }
  return 0;
}
