#include "installed/install_record.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "formats/path_components.h"
#include "formats/tab_fields.h"
#include "platform/errors.h"
#include "platform/file_size.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/name_rules.h"
#include "platform/paths.h"

namespace zar {

namespace {

constexpr char kFirstLine[] = "zar-install-record\t1";
constexpr char kCannotReadRecord[] = "不能读取安装记录";
// 不能读取安装记录"…/install-record.txt"：这是一个链接
constexpr TInOutPunctuation kRecordPunctuation{"\"", "\"："};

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

bool IsMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<int64_t> ParseSize(std::string_view text) {
  int64_t value = 0;
  if (text.empty() || text.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatInstallRecord(const TInstallRecord& record) {
  std::string text;
  FormatInstallRecord(
      record, [&record](const TRecordedFileVisit& visit) { std::for_each(record.Files.begin(), record.Files.end(), visit); },
      [&text](std::string_view piece) { text += piece; });
  return text;
}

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
  handOn(true);
}

namespace {

// Longer than any line the run writes (a shortcut's line holds three paths, each at most
// what the system can hold: 32,767 UTF-16 units on Windows, up to three bytes each here):
// a longer one is refused before it is held whole.
constexpr size_t kLongestLine = 1 << 20;

// The record read a line at a time, each line checked as it comes.
class TRecordParser {
 public:
  void Line(std::string_view line) {
    ++number_;
    if (line.size() > kLongestLine) RefuseLine(number_);
    if (number_ == 1) {
      if (line != kFirstLine) RefuseLine(number_);
      return;
    }
    const std::optional<std::vector<std::string>> split = SplitFields(line);
    if (!split) RefuseLine(number_);
    const std::vector<std::string>& fields = *split;
    const std::string& tag = fields[0];
    const size_t count = fields.size();
    if (tag == "title" && count == 2 && !haveTitle_) {
      record_.Title = fields[1];
      haveTitle_ = true;
    } else if (tag == "type" && count == 2 && (fields[1] == "single" || fields[1] == "client" || fields[1] == "server")) {
      record_.Types.push_back(fields[1]);
    } else if (tag == "time" && count == 2 && !haveTime_) {
      record_.Time = fields[1];
      haveTime_ = true;
    } else if (tag == "folder" && count == 2 && !fields[1].empty()) {
      record_.Folders.push_back(fields[1]);
    } else if (tag == "file" && count == 4 && !fields[1].empty() && ParseSize(fields[2]) && IsMd5Hex(fields[3])) {
      record_.Files.push_back({fields[1], *ParseSize(fields[2]), fields[3]});
    } else if (tag == "shortcut" && count == 4 && !fields[2].empty()) {
      record_.Shortcuts.push_back({fields[1], fields[2], fields[3]});
    } else if (tag == "autostart" && count == 3) {
      record_.Autostarts.push_back({fields[1], fields[2]});
    } else if (tag == "uninstall" && count == 2 && !fields[1].empty() && record_.UninstallKey.empty()) {
      record_.UninstallKey = fields[1];
    } else {
      RefuseLine(number_);
    }
  }
  // The text ended with rest after the last line feed.
  TInstallRecord End(std::string_view rest) {
    // Written whole by one atomic write: a last line without its line feed was cut or edited.
    if (!rest.empty()) RefuseLine(number_ + 1);
    if (number_ == 0) RefuseLine(1);
    return std::move(record_);
  }

 private:
  TInstallRecord record_;
  size_t number_ = 0;
  bool haveTitle_ = false;
  bool haveTime_ = false;
};

// Feeds every whole line of text to parser; returns what follows the last line feed.
std::string_view FeedLines(std::string_view text, TRecordParser& parser) {
  for (size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    parser.Line(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return text;
}

}  // namespace

TInstallRecord ParseInstallRecord(std::string_view text) {
  TRecordParser parser;
  return parser.End(FeedLines(text, parser));
}

std::string InstallRecordPath(const std::string& installDir) { return JoinPath(installDir, kInstallRecordName); }

std::optional<TInstallRecord> ReadInstallRecord(const std::string& installDir) {
  if (!PathExists(installDir)) return std::nullopt;
  // Others may write into the install directory: the record is opened by name inside it,
  // never through a link, and read in pieces, never whole.
  const TFolderHandle folder = TFolderHandle::Open(installDir);
  const std::string path = InstallRecordPath(installDir);
  switch (folder.KindOf(kInstallRecordName)) {
    case TFolderHandle::TChildKind::Missing:
      return std::nullopt;
    case TFolderHandle::TChildKind::File:
      break;
    case TFolderHandle::TChildKind::Folder:
      throw Exception(InOutMessage(kCannotReadRecord, path, "这是一个文件夹", kRecordPunctuation));
    case TFolderHandle::TChildKind::Other:
      throw Exception(InOutMessage(kCannotReadRecord, path, IsSymbolicLink(path) ? "这是一个链接" : "这不是普通文件",
                                   kRecordPunctuation));
  }
  bool missing = false;
  TFileHandle file;
  try {
    file = folder.OpenFile(kInstallRecordName, &missing);
  } catch (const EInOutError& error) {
    // Swapped for a link or a folder since the question above.
    if (folder.KindOf(kInstallRecordName) != TFolderHandle::TChildKind::File)
      throw Exception(InOutMessage(kCannotReadRecord, path, "这不是普通文件", kRecordPunctuation));
    throw;
  }
  if (missing) return std::nullopt;
  TRecordParser parser;
  constexpr int64_t kPiece = 64 << 10;
  std::string pending;  // the start of a line that the pieces read so far have not ended
  std::vector<char> buffer(static_cast<size_t>(kPiece));
  const int64_t size = FileSize(file, path);
  for (int64_t at = 0; at < size; at += kPiece) {
    const int64_t count = std::min(kPiece, size - at);
    if (!file.ReadAt(at, buffer.data(), count, path))
      throw EInOutError(TFileAction::ReadFile, path, TOwnReason::FileChanged);
    std::string_view piece(buffer.data(), static_cast<size_t>(count));
    if (!pending.empty()) {
      const size_t end = piece.find('\n');
      if (end == std::string_view::npos) {
        pending.append(piece);
        // The line goes on past what any line may hold: refused without reading the rest.
        if (pending.size() > kLongestLine) parser.Line(pending);
        continue;
      }
      pending.append(piece.substr(0, end));
      parser.Line(pending);
      pending.clear();
      piece.remove_prefix(end + 1);
    }
    const std::string_view rest = FeedLines(piece, parser);
    pending.assign(rest);
    if (pending.size() > kLongestLine) parser.Line(pending);
  }
  return parser.End(pending);
}

std::string RecordTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The one thread that asks: the shared buffer of gmtime is copied at once.
  if (const std::tm* shared = std::gmtime(&now)) utc = *shared;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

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
    // The install's own names, which no package may write either; the copies of the settings
    // lines and of the table are recorded as the run's files.
    if (IsOwnName(level, first) && NameKey(level) != NameKey(kSettingsCopyName) &&
        NameKey(level) != NameKey(kFileTableCopyName))
      return std::nullopt;
    first = false;
    path = JoinPath(path, level);
  }
  if (recorded.find('\\') != std::string_view::npos || !PathFitsSystem(path)) return std::nullopt;
  return path;
}

}  // namespace zar
