// The wizard window with the largest notes and settings a package may carry (4 MiB each):
// 4 MiB of line breaks, or one 4 MiB line without a blank. Reports, per case, the time
// from 我接受 until the parameters page has been painted and the process's peak memory
// (VmHWM) by then. One case a run, so that the peak is that case's own; /usr/bin/time -v
// around it measures the same from outside.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAR_BUILD_TESTS=OFF
//   ninja -C build/bench huge_notes_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/huge_notes_bench breaks|line

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "desktop/desktop.h"
#include "formats/archive_writer.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"
#include "wizard/wizard_state.h"
#include "ui/prompts.h"
#include "ui/wizard_form.h"

namespace {

constexpr size_t kLimit = size_t{4} << 20;

class TNoDesktop final : public zar::IDesktop {
 public:
  bool CreateShortcut(const std::string&, const std::string&, const std::string&) override { return false; }
  bool RegisterAutostart(const std::string&, const std::string&) override { return false; }
  bool StartProgram(zar::TWindowHandle, const std::string&) override { return false; }
  bool Undo(const zar::TDesktopChange&) override { return true; }
};

class TSilentPrompts final : public zar::IPrompts {
 public:
  int MessageBox(QWidget*, const std::string& text, const std::string&, int) override {
    std::fprintf(stderr, "message: %.200s\n", text.c_str());
    return zar::kIdNo;
  }
  std::string SelectDirectory(QWidget*) override { return {}; }
  bool ReportError(QWidget*, const std::string& message) override {
    std::fprintf(stderr, "error: %.200s\n", message.c_str());
    return true;
  }
};

// The peak resident memory of this process so far, in MiB.
long PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> kib;
      break;
    }
  }
  return kib / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string kind = argc == 2 ? argv[1] : "";
  if (kind != "breaks" && kind != "line") {
    std::fprintf(stderr, "usage: huge_notes_bench breaks|line\n");
    return 2;
  }
  const std::string huge = kind == "breaks" ? std::string(kLimit, '\n') : std::string(kLimit, 'x');
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  {
    zar::TArchiveWriter writer;
    writer.Add("read1.txt", "", huge);
    // The settings: the install directory, then the rest of the 4 MiB.
    writer.Add("read3.txt", "", "安装目录=Bench\r\n" + huge.substr(0, kLimit - 32));
    zar::TStringGrid table(4, 2, 1, 1);
    table.SetCell(1, 1, "公共组");
    table.SetCell(2, 1, "a.txt");
    writer.Add("filelist.tcb", "", zar::GridToBytes(table));
    writer.Add("a.txt", "", "a");
    writer.Save("myzib.dat");
  }
  const long before = PeakMiB();
  TNoDesktop desktop;
  TSilentPrompts prompts;
  QElapsedTimer startup;
  startup.start();
  zar::TFrmsetup form(prompts, desktop);
  form.show();
  QApplication::processEvents();
  const qint64 startupMs = startup.elapsed();
  form.findChild<QAbstractButton*>(QStringLiteral("CheckBox1"))->click();
  QElapsedTimer clock;
  clock.start();
  form.findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))->click();
  QApplication::processEvents();
  form.repaint();
  const qint64 pageMs = clock.elapsed();
  std::printf("%s: page %d, start-up %lld ms, parameters page %lld ms, peak %ld MiB (%ld MiB before the window)\n",
              kind.c_str(), form.PageIndex(), static_cast<long long>(startupMs), static_cast<long long>(pageMs),
              PeakMiB(), before);
  return form.PageIndex() == zar::kParametersPage ? 0 : 1;
}
