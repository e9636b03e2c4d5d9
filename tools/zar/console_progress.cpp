/*
 * Draws one progress line on the error stream, overwritten in place by a carriage return and an
 * erase-to-end-of-line escape; Clear erases it only if it was drawn.
 */
#include "console_progress.h"

#include <cstdio>

#include "printable.h"

namespace zar {

namespace {

// What fits beside the figures on a narrow terminal.
constexpr size_t kNameWidth = 40;

}  // namespace

TConsoleProgress::TConsoleProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}

TConsoleProgress::~TConsoleProgress() { Clear(); }

void TConsoleProgress::Update(int64_t done, int64_t total, std::string_view current) {
  if (!enabled_) return;
  const TClock::time_point now = TClock::now();
  // The first call always draws, since no draw time is set yet; calls within 100 ms of the last
  // draw return.
  if (lastDraw_ != TClock::time_point{} && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double share = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds / 1e6 : 0.0;
  char figures[64];
  std::snprintf(figures, sizeof figures, "%5.1f%%  %7.1f MB/s  ", share, rate);
  std::string name = PrintableText(current);
  if (name.size() > kNameWidth) {
    // Keeps the last 37 bytes behind "...": a 50-byte name is cut at 13, then moved past UTF-8
    // continuation bytes.
    size_t cut = name.size() - (kNameWidth - 3);
    while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;  // whole characters
    name = "..." + name.substr(cut);
  }
  err_ << "\r\033[K" << figures << name << std::flush;
  shown_ = true;
}

void TConsoleProgress::Clear() {
  if (!shown_) return;
  err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace zar
