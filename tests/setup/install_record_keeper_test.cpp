#include "setup/install_record_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/stream_digest.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "setup/install_record.h"
#include "setup/memory_wizard_state.h"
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

}  // namespace
}  // namespace zar
