#include "installed/record_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "allocation_budget.h"

#include "formats/stream_digest.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "installed/install_record.h"
#include "wizard/memory_wizard_state.h"
#include "support/earlier_install.h"
#include "support/recording_desktop.h"
#include "support/test_support.h"

namespace zar {
namespace {

// The record of a run of many files is written from what the keeper noted as the run went:
// every file once, in the place it was first written, with what it holds last; paths that
// share long beginnings and paths outside the install directory among them.
TEST(InstallRecordKeeperTest, RecordsEachWrittenFileOnceWithItsLastContent) {
  testing::TTempDir root;
  const std::string dir = root.Str();
  TMemoryMemo log;
  testing::TRecordingDesktop desktop;
  TInstallRecordKeeper keeper(dir, log);

  const std::string deep = "level-" + std::string(300, 'd') + "/" + std::string(200, 'e');
  std::vector<TRecordedFile> expected;
  const auto writeAt = [&](const std::string& path, const std::string& bytes) {
    keeper.FileWritten(path, static_cast<int64_t>(bytes.size()), BytesDigest(bytes));
  };
  const auto write = [&](const std::string& relative, const std::string& bytes) { writeAt(JoinPath(dir, relative), bytes); };
  for (int i = 0; i < 3000; ++i) {
    const std::string relative = deep + "/k" + std::to_string(i % 7) + "/file-" + std::to_string(i) + ".txt";
    write(relative, "v1-" + std::to_string(i));
    expected.push_back({relative, static_cast<int64_t>(("v1-" + std::to_string(i)).size()),
                        DigestToHex(BytesDigest("v1-" + std::to_string(i)))});
  }
  writeAt(JoinPath(root.Str() + "-elsewhere", "outside.txt"), "not below the install directory");
  // Written again: listed where first written, with the last bytes.
  for (const int again : {5, 2999, 5}) {
    const std::string bytes = "again-" + std::to_string(again) + std::string(static_cast<size_t>(again % 3), '+');
    write(expected[static_cast<size_t>(again)].Path, bytes);
    expected[static_cast<size_t>(again)].Size = static_cast<int64_t>(bytes.size());
    expected[static_cast<size_t>(again)].Md5 = DigestToHex(BytesDigest(bytes));
  }
  write("last.txt", "l");
  expected.push_back({"last.txt", 1, DigestToHex(BytesDigest("l"))});
  keeper.FolderMade(JoinPath(dir, "level-" + std::string(300, 'd')));
  keeper.WriteRecord("标题", {"single"}, desktop);

  const std::string text = ReadFileBytes(InstallRecordPath(dir));
  const TInstallRecord record = ParseInstallRecord(text);
  EXPECT_TRUE(record.Files == expected);
  EXPECT_EQ(record.Folders, std::vector<std::string>{"level-" + std::string(300, 'd')});
  EXPECT_EQ(FormatInstallRecord(record), text) << "written in pieces, the same bytes as written whole";
}

// The log kept beside the record is every line of the run's log, in order.
TEST(InstallRecordKeeperTest, KeepsEveryLogLine) {
  testing::TTempDir root;
  const std::string dir = root.Str();
  TMemoryMemo log;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = i % 1000 == 0 ? "" : JoinPath(dir, "d/f" + std::to_string(i)) + "己生成";
    log.Add(line);
    expected += line + "\n";
  }
  TInstallRecordKeeper keeper(dir, log);
  keeper.Finish();
  EXPECT_EQ(ReadFileBytes(JoinPath(dir, kInstallLogName)), expected);
}

// An update over an earlier install, up to the point where the new files would be written:
// the keeper has noted and applied its changes (copies of changed files, removal of
// dropped ones) through a journal that keeps what it replaces aside.
class TUpdate {
 public:
  explicit TUpdate(std::vector<testing::TEarlierFile> earlier) : dir_(root_ / "inst") {
    testing::WriteEarlierInstall(dir_, earlier);
    keeper_.LoadPrevious();
  }
  std::string In(const std::string& relative) const { return JoinPath(dir_, relative); }
  // Notes the changes of a run that writes written (relative paths).
  void Note(const std::vector<std::string>& written) {
    std::vector<std::string> paths;
    for (const std::string& relative : written) paths.push_back(In(relative));
    const std::vector<std::string_view> destinations(paths.begin(), paths.end());
    keeper_.NoteChanges(destinations, {}, [this](const std::string& path) -> std::string {
      if (!PathExists(path)) return {};
      return JoinPath(ParentFolder(path), ".zar-test-" + std::to_string(++asides_) + ".old");
    });
  }
  void Apply() { keeper_.ApplyFileChanges(); }
  void Finish() { keeper_.Finish(); }
  std::vector<std::string> Log() const { return log_.Text().Lines; }

  testing::TTempDir root_;

 private:
  std::string dir_;
  TMemoryMemo log_;
  TInstallRecordKeeper keeper_{dir_, log_};
  int asides_ = 0;
};

struct TCopyCase {
  const char* Label;
  std::vector<testing::TEarlierFile> Earlier;
  std::vector<std::pair<std::string, std::string>> Own;   // files of the user's, not recorded
  std::vector<std::string> Written;                       // what the new run writes
  std::vector<std::pair<std::string, std::string>> Kept;  // each changed file and where its copy goes
};

const TCopyCase kCopies[] = {
    {"FreeName", {{"a.txt", "v1", "edited"}}, {}, {"a.txt"}, {{"a.txt", "a.txt.bak"}}},
    {"InAFolder", {{"sub/a.txt", "v1", "edited"}}, {}, {"sub/a.txt"}, {{"sub/a.txt", "sub/a.txt.bak"}}},
    // The earlier version shipped a.txt.bak, which this one drops: the copy would be removed with it.
    {"EarlierVersionShippedTheName",
     {{"a.txt", "v1", "edited"}, {"a.txt.bak", "shipped"}},
     {},
     {"a.txt"},
     {{"a.txt", "a.txt.1.bak"}}},
    // The new version ships a.txt.bak: it would overwrite the copy, or the copy it.
    {"NewVersionShipsTheName", {{"a.txt", "v1", "edited"}}, {}, {"a.txt", "a.txt.bak"}, {{"a.txt", "a.txt.1.bak"}}},
    {"UsersOwnFileHasTheName",
     {{"a.txt", "v1", "edited"}},
     {{"a.txt.bak", "the user's own"}},
     {"a.txt"},
     {{"a.txt", "a.txt.1.bak"}}},
    {"EveryNameUpToTheThirdTaken",
     {{"a.txt", "v1", "edited"}, {"a.txt.1.bak", "shipped"}},
     {{"a.txt.bak", "the user's own"}},
     {"a.txt", "a.txt.1.bak"},
     {{"a.txt", "a.txt.2.bak"}}},
    // a.txt's copy takes a.txt.1.bak, the first free name of a.txt.1's copy as well.
    {"TwoCopiesNeverShareAName",
     {{"a.txt", "v1", "edited a"}, {"a.txt.1", "v1", "edited a.1"}},
     {{"a.txt.bak", "the user's own"}},
     {"a.txt", "a.txt.1"},
     {{"a.txt", "a.txt.1.bak"}, {"a.txt.1", "a.txt.1.1.bak"}}},
};

class KeptCopyTest : public ::testing::TestWithParam<TCopyCase> {};

// The copy of a changed file never replaces a file, never lands where the run writes or
// the earlier install had a file, and is named in the log and in its last line.
TEST_P(KeptCopyTest, TakesAFreeNameAndIsNamed) {
  const TCopyCase& c = GetParam();
  TUpdate update(c.Earlier);
  for (const auto& [path, bytes] : c.Own) WriteFileAtomic(update.In(path), bytes);
  update.Note(c.Written);
  update.Apply();
  update.Finish();

  const std::vector<std::string> log = update.Log();
  std::string summary = "已保留您修改过的文件：";
  for (size_t i = 0; i < c.Kept.size(); ++i) {
    const auto& [original, copy] = c.Kept[i];
    EXPECT_EQ(ReadFileBytes(update.In(copy)), ReadFileBytes(update.In(original))) << copy;
    const std::string line = update.In(original) + "已被修改，保留为" + update.In(copy);
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    summary += (i == 0 ? "" : "、") + update.In(copy);
  }
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), summary);
  for (const auto& [path, bytes] : c.Own) EXPECT_EQ(ReadFileBytes(update.In(path)), bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(Names, KeptCopyTest, ::testing::ValuesIn(kCopies),
                         [](const ::testing::TestParamInfo<TCopyCase>& info) { return info.param.Label; });

// A large changed file is copied and checked in pieces, never held whole.
TEST(KeptCopyTest, IsStreamed) {
  const std::string edited(32 << 20, 'e');
  TUpdate update({{"big.bin", "v1", edited}});
  {
    const testing::TAllocationBudget budget(8 << 20);
    update.Note({"big.bin"});
    update.Apply();
  }
  EXPECT_EQ(ReadFileBytes(update.In("big.bin.bak")), edited);
}

struct TUpdateSwapCase {
  const char* Label;
  std::vector<testing::TEarlierFile> Earlier;
  std::vector<std::string> Written;
  const char* Swapped;  // the level swapped for a link to the outside folder after the check
};

const TUpdateSwapCase kUpdateSwaps[] = {
    {"DroppedFile", {{"sub/a.txt", "same"}, {"keep.txt", "k"}}, {"keep.txt"}, "sub"},
    {"ChangedFilesCopy", {{"sub/a.txt", "v1", "edited"}}, {"sub/a.txt"}, "sub"},
    {"DroppedFileDeeper", {{"top/mid/a.txt", "same"}}, {}, "top"},
};

class UpdateSwapTest : public ::testing::TestWithParam<TUpdateSwapCase> {};

// A level swapped for a link between the check of the earlier files and the changes made
// because of it: neither a removal nor a copy reaches the outside.
TEST_P(UpdateSwapTest, TouchesNothingOutside) {
  const TUpdateSwapCase& c = GetParam();
  TUpdate update(c.Earlier);
  const std::string outside = update.root_ / "outside";
  testing::WriteEarlierInstall(outside, c.Earlier);
  const std::vector<std::string> outsideBefore = testing::FilesUnder(outside);
  update.Note(c.Written);
  std::filesystem::rename(update.In(c.Swapped), update.In(std::string(c.Swapped) + "-moved"));
  std::filesystem::create_directory_symlink(std::filesystem::path(outside) / c.Swapped, update.In(c.Swapped));
  try {
    update.Apply();
  } catch (const EInOutError&) {
    // Ending the run is as good as acting in the folder that was checked.
  }
  EXPECT_EQ(testing::FilesUnder(outside), outsideBefore);
  for (const testing::TEarlierFile& file : c.Earlier)
    EXPECT_EQ(ReadFileBytes(JoinPath(outside, file.Path)), file.Now.value_or(file.Written)) << file.Path;
}

INSTANTIATE_TEST_SUITE_P(Swaps, UpdateSwapTest, ::testing::ValuesIn(kUpdateSwaps),
                         [](const ::testing::TestParamInfo<TUpdateSwapCase>& info) { return info.param.Label; });

}  // namespace
}  // namespace zar
