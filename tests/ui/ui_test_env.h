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
#include "package_text.h"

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
