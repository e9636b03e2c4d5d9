// However many threads unpack, what a run leaves is what an entry-by-entry run leaves:
// every file and folder byte for byte with its mode, the copies of the setup data, the
// install record (but for the moment it names), the log, the bar and the desktop calls;
// also when the run stops or fails halfway and its changes are undone, and when it
// replaces an earlier install. The same for the plain extraction of a package.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "formats/memory_stream.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/read_only_file.h"
#include "installed/install_record.h"
#include "wizard/form_install.h"
#include "wizard/memory_wizard_state.h"
#include "wizard/startup.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::Package;
using testing::TPackageFiles;
using testing::TRecordingDesktop;
using testing::TTableRow;
using testing::TTestEnvironment;

// Path below the root -> its kind, mode and whole content. Every byte is kept, so a
// difference anywhere shows; DifferentPaths() names where.
using TTree = std::map<std::string, std::string>;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string content(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  EXPECT_TRUE(in || content.empty()) << path;
  return content;
}

// The record's time line names the moment of the run, the one thing two runs cannot share.
std::string WithoutRecordTime(const std::string& record) {
  std::string out;
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find('\n', start);
    end = end == std::string::npos ? record.size() : end + 1;
    const std::string line = record.substr(start, end - start);
    out += line.starts_with("time\t") ? "time\t<moment>\n" : line;
    start = end;
  }
  return out;
}

TTree Snapshot(const std::filesystem::path& root) {
  TTree tree;
  std::error_code error;
  if (!std::filesystem::exists(root, error)) return tree;
  tree[""] = "folder";
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    struct stat info {};
    const std::string relative = path.lexically_relative(root).generic_string();
    if (::lstat(path.c_str(), &info) != 0) {
      tree[relative] = "vanished";
      continue;
    }
    std::string what = std::to_string(info.st_mode & 07777);
    if (S_ISDIR(info.st_mode)) {
      what = "folder " + what;
    } else if (S_ISREG(info.st_mode)) {
      std::string content = ReadAll(path);
      if (relative == kInstallRecordName) content = WithoutRecordTime(content);
      what = "file " + what + "\n" + content;
    } else {
      what = "other " + std::to_string(info.st_mode);
    }
    tree[relative] = std::move(what);
  }
  EXPECT_FALSE(error) << error.message();
  return tree;
}

// The mode of a file as Snapshot() describes it.
int ModeOf(const std::string& what) { return what.starts_with("file ") ? std::stoi(what.substr(5)) : -1; }

std::vector<std::string> DifferentPaths(const TTree& a, const TTree& b) {
  std::vector<std::string> paths;
  for (const auto& [path, what] : a) {
    const auto found = b.find(path);
    if (found == b.end() || found->second != what) paths.push_back(path);
  }
  for (const auto& [path, what] : b) {
    if (!a.contains(path)) paths.push_back(path);
  }
  return paths;
}

// Bytes that deflate about as text does, quick to make in any amount.
std::string TextBytes(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"安装 ", "folder ", "entry ", "数据 ", "table\r\n", "value ", "程序 "};
  std::mt19937 generator(seed);
  std::string out;
  out.reserve(size + 16);
  while (out.size() < size) out += kWords[generator() % std::size(kWords)];
  out.resize(size);
  return out;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(generator());
  return out;
}

struct TPackageContents {
  std::vector<TTableRow> Rows;
  std::vector<std::string> Settings;
  TPackageFiles Files;
};

// A mix: setup entries, empty and small files, files above the size that is inflated
// in memory (a program among them), scripts and programs among the small ones, nested
// folders from the table and from entry names, and an entry the table does not list.
TPackageContents Current() {
  TPackageContents contents;
  contents.Settings = {"安装目录=测试", "项目名称=同一结果", "桌面快捷=bin\\run.exe-运行", "开始菜单=uninstall.exe-卸载-测试组"};
  contents.Rows = {{"公共组", "run.exe", "bin"}, {"公共组", "empty.txt", "a\\b\\c"}, {"公共组", "big.txt", "data"},
               {"客户端", "big.so", "lib"}, {"公共组", "uninstall.exe", ""}};
  contents.Files = {{"run.exe", "#!/bin/sh\necho run\n"},
                {"empty.txt", ""},
                {"big.txt", TextBytes((1 << 20) + (1 << 18), 1)},
                {"big.so", "\x7F" "ELF" + RandomBytes((1 << 20) + 4097, 2)}};
  for (int i = 0; i < 48; ++i) {
    const std::string name = "f" + std::to_string(i) + (i % 5 == 0 ? ".bin" : ".txt");
    std::string content = i % 5 == 0 ? RandomBytes(static_cast<size_t>(100 * i + 1), 100 + i)
                                     : TextBytes(static_cast<size_t>(700 * (i % 7)), 200 + i);
    if (i % 9 == 4) content = "\x7F" "ELF" + content;  // programs among the small files
    if (i % 4 == 1) contents.Rows.push_back({"公共组", name, i % 8 == 1 ? "a\\b" : "a\\b\\c\\d"});
    contents.Files.push_back({name, std::move(content)});
  }
  contents.Files.push_back({"uninstall.exe", "#!/bin/sh\nexit 0\n"});
  contents.Rows.push_back({"公共组", "f3.txt", "doc"});
  contents.Files.push_back({"doc\\notes.txt", TextBytes(5000, 3)});  // not in the table, into a row's folder
  return contents;
}

// An earlier version installed first: some of its files the current one replaces (with
// other content, other modes), one it no longer has and removes.
TPackageContents Earlier() {
  TPackageContents contents;
  contents.Settings = {"安装目录=测试", "项目名称=早先版本"};
  contents.Rows = {{"公共组", "run.exe", "bin"}, {"公共组", "big.txt", "data"}, {"公共组", "old.txt", "data"},
               {"公共组", "gone.txt", "data"},
               {"公共组", "f1.txt", "a\\b\\c\\d"}};
  contents.Files = {{"run.exe", "plain text now"},
                {"big.txt", TextBytes((1 << 20) + 1, 9)},
                {"old.txt", "kept"},
                {"gone.txt", "removed"},
                {"f1.txt", "#!/bin/sh\nold\n"},
                {"f2.txt", ""}};
  return contents;
}

// The archive of the contents, with one entry's compressed stream damaged when damage names it.
std::string ArchiveBytes(bool earlier, const std::string& damage = "") {
  // Made once per test program: packing takes longer than the runs.
  static std::map<std::pair<bool, std::string>, std::string> packed;
  if (const auto found = packed.find({earlier, damage}); found != packed.end()) return found->second;
  const TPackageContents contents = earlier ? Earlier() : Current();
  std::string& bytes = packed[{earlier, damage}] = Package(contents.Rows, contents.Settings, contents.Files).Bytes();
  if (damage.empty()) return bytes;
  TMemoryStream in(bytes);
  TArchiveReader reader(&in);
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const TTOCEntry entry = reader.Entries(i);
    if (entry.Name != damage) continue;
    bytes[static_cast<size_t>(entry.Position + entry.CompressedSize / 2)] ^= 0x5A;
    return bytes;
  }
  ADD_FAILURE() << "no entry " << damage;
  return bytes;
}

struct TJobsCase {
  const char* label;
  bool update;             // the earlier version is installed first
  size_t stopAtLogLines;   // 0: no stop; else asked for once the log holds this many lines
  const char* damaged;     // the entry whose data is damaged, "" for none
  const char* failure;     // how the run's error begins; "" when it does not fail
};

// What one run left.
struct TOutcome {
  TTree Tree;
  std::vector<std::string> Log;
  std::string Error;
  int32_t Bar = 0;     // where the install's bar stands
  size_t Placed = 0;   // the entries the extraction placed
  std::vector<testing::TShortcutCall> Shortcuts;
  size_t Undone = 0;
};

class JobsResultTest : public ::testing::TestWithParam<TJobsCase> {
 protected:
  TOutcome Install(int jobs) {
    const TJobsCase& c = GetParam();
    std::filesystem::remove_all(dir_);
    if (c.update) {
      WriteFileAtomic(env_.Archive(), ArchiveBytes(true));
      TMemoryWizardState earlier;
      TRecordingDesktop desktop;
      RunStartup(earlier);
      earlier.SetEdit1Text(dir_);
      earlier.rbtn1().SetChecked(true);
      RunInstall(earlier, desktop, TInstallOptions{.Jobs = 1});
      EXPECT_TRUE(earlier.Messages().empty());
      // Changed by the user since: the update keeps a copy of the one it replaces, and
      // leaves the one it no longer has.
      WriteFileAtomic(dir_ + "/bin/run.exe", "changed by the user");
      WriteFileAtomic(dir_ + "/data/old.txt", "changed by the user");
    }
    WriteFileAtomic(env_.Archive(), ArchiveBytes(false, c.damaged));
    TMemoryWizardState form;
    TRecordingDesktop desktop;
    RunStartup(form);
    EXPECT_FALSE(form.Terminated());
    form.SetEdit1Text(dir_);
    form.rbtn1().SetChecked(true);
    form.rbtn2().SetChecked(true);
    form.Memo3Lines().OnAdd = [&](const std::string&) {
      if (c.stopAtLogLines != 0 && form.Memo3Lines().Text().Lines.size() == c.stopAtLogLines) form.RequestStop();
    };
    TOutcome outcome;
    try {
      RunInstall(form, desktop, TInstallOptions{.StartAutostart = false, .Jobs = jobs});
    } catch (const Exception& e) {
      outcome.Error = e.what();
    }
    outcome.Tree = Snapshot(dir_);
    outcome.Log = form.Memo3Lines().Text().Lines;
    outcome.Bar = form.pbar().Position();
    outcome.Shortcuts = desktop.Shortcuts;
    outcome.Undone = desktop.Undone.size();
    return outcome;
  }

  // The extraction as `zar extract` does it: every entry below the target folder, its
  // folders made from the folder's handle; stopped after stopAfter entries when not 0.
  TOutcome Extract(int jobs, size_t stopAfter) {
    const TJobsCase& c = GetParam();
    const std::string archive = env_ / "extract.dat";
    WriteFileAtomic(archive, ArchiveBytes(false, c.damaged));
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    const TReadOnlyFile file(archive);
    TFileReadStream in(file);
    TArchiveReader reader(&in);
    std::vector<TExtractJob> entries;
    for (int32_t i = 0; i < reader.Count(); ++i) {
      std::string name = reader.Entries(i).Name;
      std::replace(name.begin(), name.end(), '\\', '/');
      entries.push_back({i, out_ + "/" + name});
    }
    size_t placed = 0;
    TExtractOptions options;
    options.Root = out_;
    options.MakeFolders = true;
    options.Jobs = jobs;
    options.OnPlaced = [&](size_t, int64_t) { ++placed; };
    options.StopRequested = [&] { return stopAfter != 0 && placed == stopAfter; };
    TOutcome outcome;
    try {
      ExtractEntries(reader, file, entries, options);
    } catch (const Exception& e) {
      outcome.Error = e.what();
    }
    outcome.Tree = Snapshot(out_);
    outcome.Placed = placed;
    return outcome;
  }

  static void ExpectSame(const TOutcome& one, const TOutcome& many) {
    EXPECT_EQ(DifferentPaths(one.Tree, many.Tree), std::vector<std::string>{});
    EXPECT_EQ(many.Log, one.Log);
    EXPECT_EQ(many.Error, one.Error);
    // Where the bar stops inside an entry that fails depends on when the threads looked;
    // between entries it is the same.
    if (one.Error.empty()) {
      EXPECT_EQ(many.Bar, one.Bar);
    }
    EXPECT_EQ(many.Placed, one.Placed);
    EXPECT_EQ(many.Shortcuts, one.Shortcuts);
    EXPECT_EQ(many.Undone, one.Undone);
  }

  TTestEnvironment env_;
  std::string dir_ = env_ / "inst/App";
  std::string out_ = env_ / "out";
};

TEST_P(JobsResultTest, InstallLeavesWhatAnEntryByEntryRunLeaves) {
  const TJobsCase& c = GetParam();
  const TOutcome one = Install(1);
  // The case does what it says, so that agreeing proves something.
  EXPECT_TRUE(one.Error.starts_with(c.failure)) << one.Error;
  EXPECT_EQ(one.Error.empty(), std::string(c.failure).empty()) << one.Error;
  const bool undone = !one.Error.empty() || c.stopAtLogLines != 0;
  EXPECT_EQ(one.Log.back() == "安装前的状态已恢复", undone);
  if (undone && !c.update) {
    EXPECT_TRUE(one.Tree.empty()) << "nothing of the undone run stays";
  }
  if (undone && c.update) {
    EXPECT_EQ(ReadAll(dir_ + "/bin/run.exe"), "changed by the user");
    EXPECT_EQ(ReadAll(dir_ + "/data/big.txt"), TextBytes((1 << 20) + 1, 9));
    EXPECT_FALSE(one.Tree.contains("bin/run.exe.bak"));
    EXPECT_EQ(ReadAll(dir_ + "/data/gone.txt"), "removed");
  }
  if (!undone) {
    for (const char* name : {"a/b/c/empty.txt", "install.txt", "files.dcb", kInstallRecordName})
      EXPECT_TRUE(one.Tree.contains(name)) << name;
    EXPECT_NE(ModeOf(one.Tree.at("lib/big.so")) & 0111, 0) << "a large program is marked as one";
    EXPECT_EQ(ModeOf(one.Tree.at("data/big.txt")) & 0111, 0);
    EXPECT_EQ(one.Tree.contains("data/old.txt"), c.update);
    EXPECT_EQ(one.Tree.contains("bin/run.exe.bak"), c.update);
    EXPECT_FALSE(one.Tree.contains("data/gone.txt"));
  }
  for (const int jobs : {2, 4}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    ExpectSame(one, Install(jobs));
  }
}

// The extraction knows no earlier install: the cases without one.
class ExtractJobsResultTest : public JobsResultTest {};

TEST_P(ExtractJobsResultTest, ExtractLeavesWhatAnEntryByEntryRunLeaves) {
  const TJobsCase& c = GetParam();
  // The extraction has no log to stop at: it stops after as many entries as the install
  // had placed when its stop came (less the log's first line).
  const size_t stopAfter = c.stopAtLogLines == 0 ? 0 : c.stopAtLogLines - 1;
  const TOutcome one = Extract(1, stopAfter);
  EXPECT_EQ(one.Error.empty(), std::string(c.damaged).empty()) << one.Error;
  // Each entry placed is one file, and a run that neither stops nor fails places them all.
  const auto files = std::count_if(one.Tree.begin(), one.Tree.end(), [](const auto& item) { return ModeOf(item.second) >= 0; });
  EXPECT_EQ(static_cast<size_t>(files), one.Placed);
  if (stopAfter != 0) {
    EXPECT_EQ(one.Placed, stopAfter);
  } else if (one.Error.empty()) {
    EXPECT_EQ(one.Placed, Current().Files.size() + 3);
  }
  for (const int jobs : {2, 4}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    ExpectSame(one, Extract(jobs, stopAfter));
  }
}

const TJobsCase kJobsCases[] = {
    {"whole_run", false, 0, "", ""},
    {"over_an_earlier_install", true, 0, "", ""},
    {"stopped_among_the_small_files", false, 30, "", ""},
    {"stopped_over_an_earlier_install", true, 12, "", ""},
    {"small_entry_damaged", false, 0, "f31.txt", "安装包中的文件\"f31.txt\"已损坏"},
    {"large_entry_damaged", false, 0, "big.so", "安装包中的文件\"big.so\"已损坏"},
    {"damaged_over_an_earlier_install", true, 0, "f41.txt", "安装包中的文件\"f41.txt\"已损坏"},
};

std::vector<TJobsCase> FirstInstalls() {
  std::vector<TJobsCase> cases;
  std::copy_if(std::begin(kJobsCases), std::end(kJobsCases), std::back_inserter(cases),
               [](const TJobsCase& c) { return !c.update; });
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TJobsCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Runs, JobsResultTest, ::testing::ValuesIn(kJobsCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Runs, ExtractJobsResultTest, ::testing::ValuesIn(FirstInstalls()), CaseName);

}  // namespace
}  // namespace zar
