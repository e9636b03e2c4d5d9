/*
 * Writes and reads the install record, a text of tab-separated lines: a fixed header line, then
 * lines that each start with a tag (title, type, time, folder, file, shortcut, autostart,
 * uninstall). FormatInstallRecord builds that text and can hand it to a sink in pieces while the
 * caller supplies the file lines through a visitor. ParseInstallRecord reads the same text back
 * and throws at the first line it does not accept. RecordedPath turns a full path below the
 * install directory into the "/"-joined form kept in the record, and InstalledPath turns a
 * recorded path back into a full path, refusing any it cannot place inside the directory.
 */
#include "setup/install_record.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "formats/path_components.h"
#include "formats/tab_fields.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/name_rules.h"
#include "platform/paths.h"

namespace zar {

namespace {

constexpr char kFirstLine[] = "zar-install-record\t1";

// The tag goes in unchanged and each later field goes through EscapeField, the counterpart of
// SplitFields in the parser; for example {"type", "client"} appends "type\tclient\n".
void AddLine(std::string& text, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) text += '\t';
    text += first ? std::string(field) : EscapeField(field);
    first = false;
  }
  text += '\n';
}

[[noreturn]] void RefuseLine(size_t number) {
  throw Exception("安装记录已损坏：第" + std::to_string(number) + "行");
}

// Exactly 32 lowercase hex digits; an uppercase digit is refused, so the whole file line is
// refused.
bool IsMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// More than 19 characters is refused at once, since the largest int64 has 19 digits; from_chars
// still fails on 19-digit values above it. The whole text must be read and the value must not be
// negative, so "", "12a" and "-1" all give nullopt.
std::optional<int64_t> ParseSize(std::string_view text) {
  int64_t value = 0;
  if (text.empty() || text.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

// Lists record.Files as the file lines and collects every piece into one string.
std::string FormatInstallRecord(const TInstallRecord& record) {
  std::string text;
  FormatInstallRecord(
      record, [&record](const TRecordedFileVisit& visit) { std::for_each(record.Files.begin(), record.Files.end(), visit); },
      [&text](std::string_view piece) { text += piece; });
  return text;
}

// Text reaches the sink once it holds at least kPiece bytes, so a piece is that size plus at most
// one line. Only folder and file lines check the size, since their count grows with the package.
void FormatInstallRecord(const TInstallRecord& record, const std::function<void(const TRecordedFileVisit&)>& forEachFile,
                         const std::function<void(std::string_view)>& sink) {
  // Handed on in pieces of this size or so, not a line at a time.
  constexpr size_t kPiece = 64 << 10;
  std::string text = std::string(kFirstLine) + '\n';
  const auto handOn = [&](bool last) {
    if (text.empty() || (text.size() < kPiece && !last)) return;
    sink(text);
    text.clear();
  };
  AddLine(text, {"title", record.Title});
  for (const std::string& type : record.Types) AddLine(text, {"type", type});
  AddLine(text, {"time", record.Time});
  for (const std::string& folder : record.Folders) {
    AddLine(text, {"folder", folder});
    handOn(false);
  }
  forEachFile([&](const TRecordedFile& file) {
    AddLine(text, {"file", file.Path, std::to_string(file.Size), file.Md5});
    handOn(false);
  });
  for (const TRecordedShortcut& link : record.Shortcuts)
    AddLine(text, {"shortcut", link.Folder, link.Name, link.Target});
  for (const TRecordedAutostart& entry : record.Autostarts) AddLine(text, {"autostart", entry.Name, entry.Target});
  if (!record.UninstallKey.empty()) AddLine(text, {"uninstall", record.UninstallKey});
  // The last call hands on whatever is left, including the shortcut, autostart and uninstall
  // lines, which never hand on by themselves.
  handOn(true);
}

TInstallRecord ParseInstallRecord(std::string_view text) {
  TInstallRecord record;
  size_t number = 0;
  size_t start = 0;
  bool haveTitle = false;
  bool haveTime = false;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // Written whole by one atomic write: a last line without its line feed was cut or edited.
    if (end == std::string_view::npos) RefuseLine(number + 1);
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (number == 1) {
      if (line != kFirstLine) RefuseLine(number);
      continue;
    }
    const std::optional<std::vector<std::string>> split = SplitFields(line);
    if (!split) RefuseLine(number);
    const std::vector<std::string>& fields = *split;
    const std::string& tag = fields[0];
    const size_t count = fields.size();
    if (tag == "title" && count == 2 && !haveTitle) {
      record.Title = fields[1];
      haveTitle = true;
    } else if (tag == "type" && count == 2 && (fields[1] == "single" || fields[1] == "client" || fields[1] == "server")) {
      record.Types.push_back(fields[1]);
    } else if (tag == "time" && count == 2 && !haveTime) {
      record.Time = fields[1];
      haveTime = true;
    } else if (tag == "folder" && count == 2 && !fields[1].empty()) {
      record.Folders.push_back(fields[1]);
    } else if (tag == "file" && count == 4 && !fields[1].empty() && ParseSize(fields[2]) && IsMd5Hex(fields[3])) {
      // ParseSize runs twice, and the check on the same field makes the second call's value
      // present.
      record.Files.push_back({fields[1], *ParseSize(fields[2]), fields[3]});
    } else if (tag == "shortcut" && count == 4 && !fields[2].empty()) {
      record.Shortcuts.push_back({fields[1], fields[2], fields[3]});
    } else if (tag == "autostart" && count == 3) {
      record.Autostarts.push_back({fields[1], fields[2]});
    } else if (tag == "uninstall" && count == 2 && !fields[1].empty() && record.UninstallKey.empty()) {
      record.UninstallKey = fields[1];
    } else {
      RefuseLine(number);
    }
  }
  if (number == 0) RefuseLine(1);
  return record;
}

std::string InstallRecordPath(const std::string& installDir) { return JoinPath(installDir, kInstallRecordName); }

// nullopt only when no file is there; a record that exists but cannot be read or parsed throws.
std::optional<TInstallRecord> ReadInstallRecord(const std::string& installDir) {
  const std::string path = InstallRecordPath(installDir);
  if (!PathExists(path)) return std::nullopt;
  return ParseInstallRecord(ReadFileBytes(path));
}

// UTC in the strftime form year-month-day, "T", hours:minutes:seconds, "Z", which fits easily in
// the 32-byte buffer.
std::string RecordTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The one thread that asks: the shared buffer of gmtime is copied at once.
  if (const std::tm* shared = std::gmtime(&now)) utc = *shared;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The prefix is installDir joined with an empty name. A path outside it, or equal to it, gives an
// empty string, which callers treat as unrecordable. Empty and "." levels are dropped and the rest
// are joined with "/", so the same file always gets the same recorded text.
std::string RecordedPath(const std::string& installDir, const std::string& path) {
  const std::string prefix = JoinPath(WithoutTrailingDelim(installDir), "");
  if (!path.starts_with(prefix) || path.size() == prefix.size()) return {};
  std::string relative = path.substr(prefix.size());
  std::string out;
  for (const std::string_view level : PathComponents(relative)) {
    if (level.empty() || level == ".") continue;
    if (!out.empty()) out += '/';
    out += level;
  }
  return out;
}

// Refuses empty text, text that EscapesFolder flags, and any empty, ".", ".." or unfitting level.
// RecordedPath drops empty levels, so the paths it writes pass this check.
std::optional<std::string> InstalledPath(const std::string& installDir, std::string_view recorded) {
  if (recorded.empty() || EscapesFolder(recorded)) return std::nullopt;
  std::string path = WithoutTrailingDelim(installDir);
  bool first = true;
  for (const std::string_view level : PathComponents(recorded)) {
    // Only "/" joins levels in a record: a "\" is a name's own character on one system
    // and a separator on the other, so a record holding one is not taken.
    if (level.empty() || level == "." || level == ".." || !NameFitsSystem(level) ||
        level.find('\\') != std::string_view::npos)
      return std::nullopt;
    // Only the first level can be the record itself, and it is compared by NameKey, so a recorded
    // path never resolves to the record file.
    if (first && NameKey(level) == NameKey(kInstallRecordName)) return std::nullopt;
    first = false;
    path = JoinPath(path, level);
  }
  // The backslash test covers the whole text, whichever way PathComponents split it. The joined
  // result must also pass PathFitsSystem.
  if (recorded.find('\\') != std::string_view::npos || !PathFitsSystem(path)) return std::nullopt;
  return path;
}

}  // namespace zar
