#pragma once
// A private world for one wizard test: a temporary folder holding the package folder
// (made the current directory, where the wizard looks for myzib.dat), the temp folder
// ($TMPDIR), the home folder ($HOME) and the XDG folders. The old current directory and
// variables come back when the environment ends.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <string>
#include <utility>
#include <vector>

#include "formats/archive_writer.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"

namespace zar::testing {

class TUiTestEnvironment {
 public:
  TUiTestEnvironment() : oldCwd_(QDir::currentPath()) {
    const QDir root(root_.path());
    for (const char* dir : {"pkg", "tmp", "home", "xdg/config", "xdg/data", "xdg/cache", "xdg/state", "xdg/runtime"})
      root.mkpath(QString::fromLatin1(dir));
    QFile::setPermissions(Path("xdg/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Set("TMPDIR", Path("tmp"));
    Set("HOME", Path("home"));
    Set("XDG_CONFIG_HOME", Path("xdg/config"));
    Set("XDG_DATA_HOME", Path("xdg/data"));
    Set("XDG_CACHE_HOME", Path("xdg/cache"));
    Set("XDG_STATE_HOME", Path("xdg/state"));
    Set("XDG_RUNTIME_DIR", Path("xdg/runtime"));
    Set("XDG_CONFIG_DIRS", Path("xdg/config"));
    Set("XDG_DATA_DIRS", Path("xdg/data"));
    QDir::setCurrent(Path("pkg"));
  }
  ~TUiTestEnvironment() {
    QDir::setCurrent(oldCwd_);
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second.isNull()) {
        qunsetenv(it->first.constData());
      } else {
        qputenv(it->first.constData(), it->second);
      }
    }
  }
  TUiTestEnvironment(const TUiTestEnvironment&) = delete;
  TUiTestEnvironment& operator=(const TUiTestEnvironment&) = delete;

  bool Valid() const { return root_.isValid(); }
  // A path inside the temporary folder.
  QString Path(const QString& relative) const { return QDir(root_.path()).filePath(relative); }
  std::string Str(const QString& relative) const { return Path(relative).toStdString(); }
  std::string Archive() const { return Str(QStringLiteral("pkg/myzib.dat")); }

  void SaveArchive(const TArchiveWriter& writer) const { writer.Save(Archive()); }

 private:
  void Set(const char* name, const QString& value) {
    saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    qputenv(name, value.toLocal8Bit());
  }

  QTemporaryDir root_;
  QString oldCwd_;
  std::vector<std::pair<QByteArray, QByteArray>> saved_;  // a null value: was not set
};

// One row of a file table: group, package file, destination subdirectory.
struct TTableRow {
  std::string Group;
  std::string PackageFile;
  std::string Subdir;
};

// A file table in the grid text form: 4 columns, a header row, then the rows.
inline std::string FileTableText(const std::vector<TTableRow>& rows) {
  TStringGrid grid(4, static_cast<int32_t>(rows.size()) + 1, 1, 1);
  grid.SetCell(1, 0, "组");
  grid.SetCell(2, 0, "文件");
  grid.SetCell(3, 0, "目录");
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto r = static_cast<int32_t>(i) + 1;
    grid.SetCell(0, r, std::to_string(r));
    grid.SetCell(1, r, rows[i].Group);
    grid.SetCell(2, r, rows[i].PackageFile);
    grid.SetCell(3, r, rows[i].Subdir);
  }
  return GridToBytes(grid);
}

// Settings lines, each ended by CR LF, with a byte-order mark in front when asked.
inline std::string SettingsText(const std::vector<std::string>& lines, bool bom = false) {
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A package with the three setup-data entries and the given files (name, content).
inline TArchiveWriter Package(const std::string& notes, const std::string& settings, const std::string& fileTable,
                              const std::vector<std::pair<std::string, std::string>>& files = {}) {
  TArchiveWriter writer;
  writer.Add("read1.txt", "", notes);
  writer.Add("read3.txt", "", settings);
  writer.Add("filelist.tcb", "", fileTable);
  for (const auto& [name, content] : files) writer.Add(name, "", content);
  return writer;
}

}  // namespace zar::testing
