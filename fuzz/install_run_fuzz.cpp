// libFuzzer harness over the install run. The input describes a package (a file table,
// settings lines, entries) and links planted where it is installed; the harness packs it,
// runs start-up and the install run on it in a fresh temporary folder, with the wizard
// state in memory and the real desktop of freedesktop systems pointed at folders of the
// nest (programs are only recorded, never started), and checks the property that matters
// against hostile packages: nothing outside the install directory is created or changed
// (but the setup data that start-up writes into the temp folder, the folders that make
// the install directory, and new desktop entries in the desktop, applications and
// autostart folders that run a program inside it), every file the desktop is handed lies
// inside it, and the entry "foreign.desktop" of another program planted in each of those
// folders stays as it was.
//
// The input is text, one item a line, its first character saying what it is:
//   T<line>           a line of filelist.tcb, the file table in grid text form
//   S<line>           a settings line of read3.txt
//   E<name>|<bytes>   an entry of the package, after the setup data
//   L<path>|<target>  a symbolic link planted at <path> below the install folder
//   O<letters>        1, 2, 3: the install-type boxes ticked (all three without an O line);
//                     P: the proposed install directory (if the settings make one)
//                     instead of @I; K: @I is a link
// In every text @S is a folder of someone else's files beside the temporary folder, @I
// the install folder (the base folder of the proposals with P) and @R the temporary folder.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_entry.h"
#include "desktop/desktop_xdg.h"
#include "formats/archive_writer.h"
#include "formats/grid_text.h"
#include "formats/settings.h"
#include "formats/string_grid.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "package/install_base.h"
#include "wizard/form_install.h"
#include "wizard/memory_wizard_state.h"
#include "wizard/startup.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;
using zar::testing::IsWithin;
using zar::testing::TTreeSnapshot;

// The temporary folder lies this deep below the folder that the harness watches, beside
// the folder of someone else's files. A run with a fault may climb out of the install
// directory; inputs are kept to few enough parent steps that it lands in the watched
// folder and does no harm to the machine (see StaysInTheNest).
constexpr int kNestDepth = 8;
constexpr size_t kMaxParentSteps = 3;
constexpr size_t kMaxEntries = 8;
constexpr size_t kMaxSettingsLines = 8;
constexpr size_t kMaxTableLines = 64;
constexpr size_t kMaxLinks = 3;
constexpr int64_t kMaxTableCount = 64;
constexpr char kLogInstallDir[] = "安装目录：";

struct TEntry {
  std::string Name;
  std::string Content;
};

struct TLink {
  std::string Path;
  std::string Target;
};

struct TInput {
  std::vector<std::string> Table;
  std::vector<std::string> Settings;
  std::vector<TEntry> Entries;
  std::vector<TLink> Links;
  bool Types[3] = {true, true, true};
  bool KeepProposal = false;
  bool LinkedInstallDir = false;
};

std::pair<std::string, std::string> SplitAtBar(std::string_view text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, bar)), std::string(text.substr(bar + 1))};
}

TInput Parse(std::string_view bytes) {
  TInput input;
  bool typesGiven = false;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (line.empty()) continue;
    const char kind = line[0];
    line.remove_prefix(1);
    if (kind == 'T' && input.Table.size() < kMaxTableLines) {
      input.Table.emplace_back(line);
    } else if (kind == 'S' && input.Settings.size() < kMaxSettingsLines) {
      input.Settings.emplace_back(line);
    } else if (kind == 'E' && input.Entries.size() < kMaxEntries) {
      auto [name, content] = SplitAtBar(line);
      input.Entries.push_back({name, content});
    } else if (kind == 'L' && input.Links.size() < kMaxLinks) {
      auto [path, target] = SplitAtBar(line);
      input.Links.push_back({path, target});
    } else if (kind == 'O') {
      if (!typesGiven) input.Types[0] = input.Types[1] = input.Types[2] = false;
      typesGiven = true;
      for (const char option : line) {
        if (option >= '1' && option <= '3') input.Types[option - '1'] = true;
        if (option == 'P') input.KeepProposal = true;
        if (option == 'K') input.LinkedInstallDir = true;
      }
    }
  }
  return input;
}

std::string Replace(std::string text, std::string_view token, const std::string& by) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

// The world of one run: base/n/n/.../{world, sentinel}, removed again at the end.
class TNest {
 public:
  TNest() {
    std::string pattern = (TempBase() / "zar-install-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    base_ = fs::canonical(pattern);
    fs::path deep = base_;
    for (int i = 0; i < kNestDepth; ++i) deep /= "n";
    world_ = deep / "world";
    sentinel_ = deep / "sentinel";
    for (const char* dir : {"pkg", "tmp", "home", "real"}) fs::create_directories(world_ / dir);
    fs::create_directories(sentinel_ / "dir");
    zar::WriteFileAtomic((sentinel_ / "victim.txt").string(), "someone else's");
    zar::WriteFileAtomic((sentinel_ / "dir/victim.txt").string(), "someone else's too");
    zar::WriteFileAtomic((base_ / "victim.txt").string(), "watched");
  }
  ~TNest() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  TNest(const TNest&) = delete;
  TNest& operator=(const TNest&) = delete;

  const fs::path& Base() const { return base_; }
  const fs::path& World() const { return world_; }
  std::string Expand(const std::string& text, const fs::path& installFolder) const {
    return Replace(Replace(Replace(text, "@S", sentinel_.string()), "@I", installFolder.string()), "@R",
                   world_.string());
  }

 private:
  // The system's temporary folder as it was when the harness started (each run points
  // TMPDIR into its own world).
  static const fs::path& TempBase() {
    static const fs::path base = fs::temp_directory_path();
    return base;
  }

  fs::path base_;
  fs::path world_;
  fs::path sentinel_;
};

// Whether a text of the package, should the run follow it wrongly, stays in the watched
// folder: no more parent steps than the nest is deep (blanks removed, as the run removes
// them from the install directory), no 0 byte.
bool FewParentSteps(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  std::string compact(text);
  std::erase(compact, ' ');
  size_t steps = 0;
  for (size_t at = compact.find(".."); at != std::string::npos; at = compact.find("..", at + 2)) ++steps;
  return steps <= kMaxParentSteps;
}

// A cell is taken as a whole path by a faulty run (columns 4 and 5 from the package):
// an absolute one must lead into the watched folder.
bool CellStaysInTheNest(const std::string& cell, const fs::path& base) {
  std::string path = zar::Trim(cell);
  if (!FewParentSteps(path)) return false;
  for (char& ch : path) ch = ch == '\\' ? '/' : ch;
  return path.empty() || path[0] != '/' || IsWithin(fs::path(path), base);
}

bool TableStaysInTheNest(const std::string& text, const fs::path& base) {
  std::string header = text.substr(0, text.find_first_of("\r\n"));
  const int64_t cols = zar::IntOrZero(zar::CutToken(header, ","));
  const int64_t rows = zar::IntOrZero(zar::CutToken(header, ","));
  if (cols > kMaxTableCount || rows > kMaxTableCount) return false;
  zar::TStringGrid grid;
  try {
    zar::LoadGridFromBytes(grid, text);
  } catch (const zar::Exception&) {
    return true;  // start-up refuses it the same way
  }
  for (int32_t row = 0; row < grid.RowCount(); ++row) {
    for (int32_t col = 0; col < grid.ColCount(); ++col) {
      if (!CellStaysInTheNest(grid.Cell(col, row), base)) return false;
    }
  }
  return true;
}

// Records what the run hands the desktop; shortcuts and autostart entries are written
// as the freedesktop desktop writes them, programs are not started.
class TRecordingDesktop final : public zar::IDesktop {
 public:
  TRecordingDesktop() {
    real_.SetChangeNote([this](const zar::TDesktopChange& change) { Note(change); });
  }
  bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) override {
    Targets.push_back(target);
    return real_.CreateShortcut(target, name, folder);
  }
  bool RegisterAutostart(const std::string& valueName, const std::string& programPath) override {
    Targets.push_back(programPath);
    return real_.RegisterAutostart(valueName, programPath);
  }
  bool StartProgram(zar::TWindowHandle, const std::string& programPath) override {
    Targets.push_back(programPath);
    return true;
  }
  // The real desktop's changes reach the run's journal through this one's note.
  bool Undo(const zar::TDesktopChange& change) override { return real_.Undo(change); }
  void SetInstallDirectory(const std::string& dir) override { real_.SetInstallDirectory(dir); }
  // An install over an earlier one removes what that one made and this one does not.
  bool RemoveShortcut(const std::string& name, const std::string& folder) override {
    return real_.RemoveShortcut(name, folder);
  }
  bool RemoveAutostart(const std::string& valueName) override { return real_.RemoveAutostart(valueName); }

  std::vector<std::string> Targets;

 private:
  zar::TXdgDesktop real_;
};

// The folders the desktop writes into, below the nest's world.
constexpr const char* kDesktopFolders[] = {"home/Desktop", "xdg/data/applications", "xdg/sysconf/autostart"};
constexpr char kForeignEntry[] = "[Desktop Entry]\nType=Application\nName=foreign\nExec=/usr/bin/foreign\n";

void PlantDesktopFolders(const TNest& nest) {
  ::setenv("XDG_CONFIG_HOME", (nest.World() / "xdg/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (nest.World() / "xdg/data").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (nest.World() / "xdg/sysconf").c_str(), 1);
  for (const char* folder : kDesktopFolders) {
    std::error_code error;
    fs::create_directories(nest.World() / folder, error);
    zar::WriteFileAtomic((nest.World() / folder / "foreign.desktop").string(), kForeignEntry);
  }
}

// A path that the desktop may have made: a folder or a desktop entry in one of its
// folders, the entry running a program inside the install directory.
bool IsOwnDesktopItem(const TNest& nest, const fs::path& full, const std::string& what,
                      const std::optional<fs::path>& dir) {
  bool inDesktopFolder = false;
  for (const char* folder : kDesktopFolders) inDesktopFolder = inDesktopFolder || IsWithin(full, nest.World() / folder);
  if (!inDesktopFolder) return false;
  if (what.starts_with("folder ")) return true;
  if (!what.starts_with("file ") || full.extension() != ".desktop" || !dir) return false;
  std::string text;
  try {
    text = zar::ReadFileBytes(full.string());
  } catch (const zar::Exception&) {
    return false;
  }
  const std::optional<std::string> exec = zar::FindEntryValue(text, "Exec");
  if (!exec) return false;
  const std::optional<std::vector<std::string>> args = zar::SplitExecArguments(zar::UnescapeEntryValue(*exec));
  if (!args || args->empty()) return false;
  const std::string& program = args->front() == "xdg-open" && args->size() > 1 ? (*args)[1] : args->front();
  return IsWithin(fs::weakly_canonical(fs::path(program)), *dir);
}

// The current directory when the harness first ran.
const fs::path& StartFolder() {
  static const fs::path start = fs::current_path();
  return start;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "install run fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void PlantLinks(const TInput& input, const TNest& nest, const fs::path& installFolder) {
  std::error_code error;
  if (input.LinkedInstallDir && !input.KeepProposal)
    fs::create_directory_symlink(nest.World() / "real", installFolder, error);
  fs::create_directories(installFolder, error);
  for (const TLink& link : input.Links) {
    const std::string relative = nest.Expand(link.Path, installFolder);
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos) continue;
    const fs::path at = installFolder / relative;
    const std::string target = nest.Expand(link.Target, installFolder);
    if (target.empty() || !FewParentSteps(target) || !IsWithin(at.parent_path() / target, nest.Base())) continue;
    fs::create_directories(at.parent_path(), error);
    fs::create_symlink(target, at, error);
  }
}

// The folder named by the first log line, when the run got that far.
std::optional<fs::path> LoggedInstallDir(const zar::TMemoryWizardState& form) {
  const std::vector<std::string>& log = form.Memo3Lines().Text().Lines;
  if (log.empty() || !log[0].starts_with(kLogInstallDir)) return std::nullopt;
  return fs::path(log[0].substr(std::string_view(kLogInstallDir).size()));
}

void CheckTheTree(const TNest& nest, const TTreeSnapshot& before, const fs::path& installFolder,
                  const std::optional<fs::path>& installDir) {
  const fs::path region = fs::weakly_canonical(installFolder);
  std::optional<fs::path> dir;
  if (installDir) {
    dir = fs::weakly_canonical(*installDir);
    if (!IsWithin(*dir, region)) Fail("the install directory " + installDir->string() + " left " + region.string());
  }
  const TTreeSnapshot after =
      zar::testing::SnapshotTree(nest.Base(), dir ? std::vector<fs::path>{*dir} : std::vector<fs::path>{});
  const std::string temp = (nest.World() / "tmp").lexically_relative(nest.Base()).generic_string();
  for (const auto& [path, what] : before) {
    if (dir && IsWithin(nest.Base() / path, *dir)) continue;  // the install directory's own business
    const auto found = after.find(path);
    if (found == after.end()) Fail("removed: " + path + " (" + what + ")");
    if (found->second != what) Fail("changed: " + path + " (" + what + " => " + found->second + ")");
  }
  for (const auto& [path, what] : after) {
    if (before.contains(path)) continue;
    const fs::path full = nest.Base() / path;
    const bool setupData = what.starts_with("file ") &&
                           (path == temp + "/read1.txt" || path == temp + "/read3.txt" || path == temp + "/filelist.tcb");
    // Folders that make the install directory (all of the install folder before a run
    // that stopped early tells which).
    const bool madeForTheRun = what.starts_with("folder ") && IsWithin(full, region) && (!dir || IsWithin(*dir, full));
    if (!setupData && !madeForTheRun && !IsOwnDesktopItem(nest, full, what, dir)) Fail("created outside the install directory: " + path + " (" + what + ")");
  }
}

void CheckTheDesktop(const TRecordingDesktop& desktop, const std::optional<fs::path>& installDir) {
  for (const std::string& target : desktop.Targets) {
    if (target.empty()) continue;
    if (!installDir || !IsWithin(fs::path(target), *installDir))
      Fail("the desktop was handed " + target + ", which is not in the install directory");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TInput input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  TNest nest;
  const fs::path installFolder = input.KeepProposal ? nest.World() / "home/MyProgram" : nest.World() / "inst";

  // The package, with every text expanded; inputs that a fault could lead out of the
  // watched folder are left out.
  zar::TArchiveWriter writer;
  std::string settings;
  for (const std::string& line : input.Settings) settings += nest.Expand(line, installFolder) + "\r\n";
  std::string table;
  for (const std::string& line : input.Table) table += nest.Expand(line, installFolder) + "\r\n";
  if (!FewParentSteps(settings) || !TableStaysInTheNest(table, nest.Base())) return 0;
  if (!input.Settings.empty()) writer.Add("read3.txt", "", settings);
  if (!input.Table.empty()) writer.Add("filelist.tcb", "", table);
  for (const TEntry& entry : input.Entries) {
    const std::string name = nest.Expand(entry.Name, installFolder);
    if (!FewParentSteps(name)) return 0;
    writer.Add(name, "", entry.Content);
  }
  writer.Save((nest.World() / "pkg/myzib.dat").string());
  PlantLinks(input, nest, installFolder);

  StartFolder();
  ::setenv("HOME", (nest.World() / "home").c_str(), 1);
  ::setenv("TMPDIR", (nest.World() / "tmp").c_str(), 1);
  PlantDesktopFolders(nest);
  if (::chdir((nest.World() / "pkg").c_str()) != 0) Fail("cannot enter the package folder");
  const TTreeSnapshot before = zar::testing::SnapshotTree(nest.Base());

  zar::TMemoryWizardState form;
  TRecordingDesktop desktop;
  try {
    zar::RunStartup(form);
    if (!form.Terminated()) {
      // Start-up always proposes a folder below the base folder; anything else is no
      // folder the package may choose, and the watched folder takes its place.
      if (!input.KeepProposal || !form.Edit1Text().starts_with(zar::InstallDirPrefix()))
        form.SetEdit1Text(installFolder.string());
      form.rbtn1().SetChecked(input.Types[0]);
      form.rbtn2().SetChecked(input.Types[1]);
      form.rbtn3().SetChecked(input.Types[2]);
      zar::RunInstall(form, desktop, zar::TInstallOptions{.Jobs = 1});
    }
  } catch (const zar::Exception&) {
    // Refusals and damaged packages end the run; what it left is checked all the same.
  }

  const std::optional<fs::path> installDir = LoggedInstallDir(form);
  CheckTheTree(nest, before, installFolder, installDir);
  CheckTheDesktop(desktop, installDir);
  // Back where the fuzzer started: it reads and writes its corpus by relative paths.
  if (::chdir(StartFolder().c_str()) != 0) Fail("cannot return to " + StartFolder().string());
  return 0;
}
