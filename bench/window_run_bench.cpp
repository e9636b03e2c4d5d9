// The install run in the window against the same run without a window: how much longer
// the window makes the run, and the longest time the GUI thread's event loop went without
// a turn meanwhile, from the click on "安装" to the end of the run and 300 ms after it. A
// timer asks for a turn every 2 ms; the longest time between two of its ticks is the
// longest the window could not have answered.
// Without arguments, two packages made here: 20,000 small entries that the file table
// does not name (20,004 log lines), and 5,000 entries each named by a row of the file
// table. Given packages (for example the install benchmark's corpora,
// /tmp/zar-bench/tree/pkg/myzib.dat and /tmp/zar-bench/small/pkg/myzib.dat) are
// installed as they are, common group only. Each run is made --repeats times (3); the
// best times and the longest gap of all are reported.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAR_BUILD_BENCH=ON -DZAR_BUILD_TESTS=OFF
//   ninja -C build/bench window_run_bench &&
//   QT_QPA_PLATFORM=offscreen build/bench/bench/window_run_bench [--repeats N] [PACKAGE...]

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"
#include "wizard/form_install.h"
#include "wizard/memory_wizard_state.h"
#include "platform/memory_reuse.h"
#include "platform/read_only_file.h"
#include "wizard/startup.h"
#include "ui/prompts.h"
#include "ui/wizard_form.h"

namespace {

constexpr int kUnlistedEntries = 20000;
constexpr int kListedEntries = 5000;

class TNoDesktop final : public zar::IDesktop {
 public:
  bool CreateShortcut(const std::string&, const std::string&, const std::string&) override { return false; }
  bool RegisterAutostart(const std::string&, const std::string&) override { return false; }
  bool StartProgram(zar::TWindowHandle, const std::string&) override { return false; }
  bool Undo(const zar::TDesktopChange&) override { return true; }
  bool RemoveShortcut(const std::string&, const std::string&) override { return false; }
  bool RemoveAutostart(const std::string&) override { return false; }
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
  form.rbtn1().SetChecked(true);
  TNoDesktop desktop;
  QElapsedTimer clock;
  clock.start();
  zar::RunInstall(form, desktop);
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

struct TWindowRun {
  double Seconds = 0;
  double LongestGapMs = 0;
  double LongestGapEndMs = 0;  // when it ended, from the click
  int64_t Ticks = 0;
  int64_t GapsOver50Ms = 0;
  bool Spoiled = false;
};

// logLines: what the log of a whole run holds; fewer means the run did not end well.
TWindowRun WindowRun(const std::string& dir, int logLines) {
  TSilentPrompts prompts;
  TNoDesktop desktop;
  zar::TFrmsetup form(prompts, desktop);
  form.show();
  form.SetEdit1Text(dir);
  form.SetPageIndex(zar::kParametersPage);
  form.rbtn1().SetChecked(true);
  QApplication::processEvents();

  TWindowRun run;
  QElapsedTimer clock;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double gap = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
    if (gap > run.LongestGapMs) {
      run.LongestGapMs = gap;
      run.LongestGapEndMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    ++run.Ticks;
    if (gap > 50) ++run.GapsOver50Ms;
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
  run.Spoiled = prompts.spoiled || form.Memo3().Count() < logLines;
  if (run.Spoiled) std::fprintf(stderr, "log lines: %d of %d\n", form.Memo3().Count(), logLines);
  return run;
}

int EntryCount(const std::string& package) {
  const zar::TReadOnlyFile file(package);
  zar::TFileReadStream in(file);
  return zar::TArchiveReader(&in).Count();
}

struct TPackage {
  std::string Path;
  std::string Label;
  int LogLines = 0;  // the folder line and one per entry (the packages make no shortcuts)
};

// The package's folder becomes the current one: start-up looks for myzib.dat there.
void Measure(const TPackage& package, const QDir& base, int repeats, int& failures) {
  QDir::setCurrent(QFileInfo(QString::fromStdString(package.Path)).absolutePath());
  double headless = 1e9;
  double longestRunSeconds = 0;  // the length of the run with the longest gap
  TWindowRun window{1e9, 0, 0, 0, 0, false};
  for (int repeat = 0; repeat < repeats; ++repeat) {
    const QString tag = QStringLiteral("run-%1").arg(repeat);
    headless = std::min(headless, HeadlessSeconds(base.filePath(tag + QStringLiteral("-headless")).toStdString()));
    QDir(base.filePath(tag + QStringLiteral("-headless"))).removeRecursively();
    const TWindowRun run = WindowRun(base.filePath(tag + QStringLiteral("-window")).toStdString(), package.LogLines);
    QDir(base.filePath(tag + QStringLiteral("-window"))).removeRecursively();
    if (run.Spoiled) {
      ++failures;
      return;
    }
    window.Seconds = std::min(window.Seconds, run.Seconds);
    if (run.LongestGapMs > window.LongestGapMs) {
      window.LongestGapMs = run.LongestGapMs;
      window.LongestGapEndMs = run.LongestGapEndMs;
      longestRunSeconds = run.Seconds;
    }
    window.Ticks += run.Ticks;
    window.GapsOver50Ms += run.GapsOver50Ms;
  }
  std::printf("%s (%d log lines), %d runs\n", package.Label.c_str(), package.LogLines, repeats);
  std::printf("  run without window: %8.3f s\n", headless);
  std::printf("  run in the window:  %8.3f s  (%.2f x)\n", window.Seconds, window.Seconds / headless);
  std::printf("  longest time between two event-loop turns: %.1f ms (%lld turns timed, %lld gaps over 50 ms)\n",
              window.LongestGapMs, static_cast<long long>(window.Ticks), static_cast<long long>(window.GapsOver50Ms));
  std::printf("    it ended %.0f ms after the click; that run ended after %.0f ms\n", window.LongestGapEndMs,
              longestRunSeconds * 1000);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the setup program lays it out.
  zar::KeepFreedMemory();
  QApplication app(argc, argv);
  int repeats = 3;
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeats" && i + 1 < argc) {
      repeats = std::max(1, std::atoi(argv[++i]));
    } else {
      given.push_back(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath().toStdString());
    }
  }
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  const QDir base(root.path());
  base.mkpath(QStringLiteral("pkg"));
  base.mkpath(QStringLiteral("tmp"));
  qputenv("TMPDIR", base.filePath(QStringLiteral("tmp")).toLocal8Bit());

  std::vector<TPackage> packages;
  if (given.empty()) {
    for (const bool listed : {false, true}) {
      const int entries = listed ? kListedEntries : kUnlistedEntries;
      const std::string path = base.filePath(QStringLiteral("pkg/%1/myzib.dat").arg(listed)).toStdString();
      base.mkpath(QStringLiteral("pkg/%1").arg(listed));
      SavePackage(path, entries, listed);
      packages.push_back({path, std::to_string(entries) + (listed ? " listed" : " unlisted") + " entries", 1 + 3 + entries});
    }
  } else {
    for (const std::string& path : given) packages.push_back({path, path, 1 + EntryCount(path)});
  }
  int failures = 0;
  for (const TPackage& package : packages) Measure(package, base, repeats, failures);
  return failures == 0 ? 0 : 1;
}
