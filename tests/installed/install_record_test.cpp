// The install record's text: what the run writes reads back as it was, and a line of any
// other form makes the whole record unreadable; recorded paths lead only below the
// install directory.

#include "installed/install_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "allocation_budget.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace zar {
namespace {

// Thirty-two lowercase hex digits: the digest form the parser accepts, since the DigestNotHex case
// shows that uppercase digits are refused.
constexpr char kMd5[] = "0123456789abcdef0123456789abcdef";

TEST(InstallRecordTextTest, ReadsBackWhatItWrites) {
  TInstallRecord record;
  record.Title = "工具\t箱\\n";  // a tab and a backslash survive their escapes
  record.Types = {"client", "server"};
  record.Time = "2026-12-15T13:40:00Z";
  record.Folders = {"bin", "bin/x y"};
  // A newline inside a file name and a size of zero must both survive the round trip.
  record.Files = {{"bin/tool.sh", 17, kMd5}, {"a\nb.txt", 0, kMd5}};
  // An empty group field must read back as empty. The FieldMissing case shows that an absent field
  // is refused instead.
  record.Shortcuts = {{"", "工具", "bin/tool.sh"}, {"组\\子", "说明", "doc/readme.txt"}};
  record.Autostarts = {{"tool", "bin/tool.sh"}};
  record.UninstallKey = "zarsetup-1";
  const std::string text = FormatInstallRecord(record);
  // The header is the tag, a tab and version 1. The title's real tab becomes backslash-t and its
  // backslash is doubled, so the literal n that follows stays plain text.
  EXPECT_TRUE(text.starts_with("zar-install-record\t1\ntitle\t工具\\t箱\\\\n\n")) << text;
  // Equality covers every field, including the order of each list.
  EXPECT_EQ(ParseInstallRecord(text), record);
}

struct TDamagedCase {
  const char* Label;
  std::string Text;
  // This is the exception's exact text. It names the 1-based line where reading stopped.
  const char* Message;
};

const TDamagedCase kDamaged[] = {
    {"Empty", "", "安装记录已损坏：第1行"},
    {"OtherVersion", "zar-install-record\t2\n", "安装记录已损坏：第1行"},
    {"CutLastLine", "zar-install-record\t1\ntitle\tx", "安装记录已损坏：第2行"},
    {"UnknownTag", "zar-install-record\t1\nremove\t/etc/passwd\n", "安装记录已损坏：第2行"},
    {"SizeNoNumber", "zar-install-record\t1\nfile\ta.txt\t-1\t0123456789abcdef0123456789abcdef\n",
     "安装记录已损坏：第2行"},
    {"DigestNotHex", "zar-install-record\t1\nfile\ta.txt\t1\t0123456789ABCDEF0123456789ABCDEF\n",
     "安装记录已损坏：第2行"},
    {"FieldMissing", "zar-install-record\t1\ntitle\tx\nshortcut\t\tname\n", "安装记录已损坏：第3行"},
    {"UnknownEscape", "zar-install-record\t1\ntitle\ta\\qb\n", "安装记录已损坏：第2行"},
    {"UnknownType", "zar-install-record\t1\ntype\tall\n", "安装记录已损坏：第2行"},
    // Longer than any line the run writes: a record that would take as much memory as it is long.
    {"LineTooLong", "zar-install-record\t1\ntitle\t" + std::string(2 << 20, 'x') + "\n", "安装记录已损坏：第2行"},
};

class DamagedRecordTest : public ::testing::TestWithParam<TDamagedCase> {};

TEST_P(DamagedRecordTest, IsRefusedNamingTheLine) {
  // Any exception type other than Exception escapes the catch and fails the test as well.
  try {
    ParseInstallRecord(GetParam().Text);
    FAIL() << "read a damaged record";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), GetParam().Message);
  }
}

// The label becomes the test name, so each label must be unique and valid as an identifier.
INSTANTIATE_TEST_SUITE_P(Lines, DamagedRecordTest, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<TDamagedCase>& info) { return info.param.Label; });

struct TPathCase {
  const char* Label;
  const char* Recorded;
  // A nullopt here means the recorded path must be refused.
  std::optional<std::string> Installed;
};

// At the top level, the record, log and journal names are refused. A scratch name is refused even
// below. Other own names below, and install.txt at the top, join normally.
const TPathCase kPaths[] = {
    {"Plain", "bin/tool.sh", "/i/bin/tool.sh"},
    {"Top", "a.txt", "/i/a.txt"},
    {"Parent", "../a.txt", std::nullopt},
    {"ParentInside", "bin/../../a.txt", std::nullopt},
    {"Absolute", "/etc/passwd", std::nullopt},
    {"Backslash", "bin\\tool.sh", std::nullopt},
    {"DriveLetter", "C:/x", std::nullopt},
    {"EmptyLevel", "bin//tool.sh", std::nullopt},
    {"DotLevel", "./a.txt", std::nullopt},
    {"Empty", "", std::nullopt},
    {"TheRecordItself", "install-record.txt", std::nullopt},
    // The install's own names: a record that names them would steer the journal or the lock.
    {"TheLog", "install-log.txt", std::nullopt},
    {"TheJournal", ".zar-install.journal", std::nullopt},
    {"AScratchNameBelow", "bin/.zar-1a2b3c4d-1.old", std::nullopt},
    {"TheSettingsCopy", "install.txt", "/i/install.txt"},
    {"AnOwnNameBelowIsAnyName", "bin/install-log.txt", "/i/bin/install-log.txt"},
};

class RecordedPathTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(RecordedPathTest, LeadsOnlyBelowTheInstallDirectory) {
  // The install directory has no trailing slash, so an accepted path joins as "/i/" plus the
  // recorded text.
  EXPECT_EQ(InstalledPath("/i", GetParam().Recorded), GetParam().Installed);
}

INSTANTIATE_TEST_SUITE_P(Paths, RecordedPathTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<TPathCase>& info) { return info.param.Label; });

struct TStoredCase {
  const char* Label;
  // Puts something under the record's name in dir; returns the message, "{record}" standing
  // for the record's path.
  std::function<void(const testing::TTempDir& root, const std::string& dir)> Arrange;
  const char* Message;
};

const TStoredCase kStored[] = {
    {"ALinkToARecordElsewhere",
     [](const testing::TTempDir& root, const std::string& dir) {
       // The target is a well-formed empty record, so the refusal comes only from the link, not
       // from what it points at.
       WriteFileAtomic(root / "elsewhere.txt", FormatInstallRecord(TInstallRecord{}));
       std::filesystem::create_symlink(root / "elsewhere.txt", InstallRecordPath(dir));
     },
     "不能读取安装记录\"{record}\"：这是一个链接"},
    {"AFolder", [](const testing::TTempDir&, const std::string& dir) { std::filesystem::create_directory(InstallRecordPath(dir)); },
     "不能读取安装记录\"{record}\"：这是一个文件夹"},
    // Read in pieces: the line is refused once it is too long, never held whole.
    {"AHugeLine",
     [](const testing::TTempDir&, const std::string& dir) {
       // This line is 64 MiB (64 << 20). Reading it whole would far exceed the 8 MiB budget set in
       // the test.
       WriteFileAtomic(InstallRecordPath(dir), "zar-install-record\t1\ntitle\t" + std::string(64 << 20, 'x') + "\n");
     },
     "安装记录已损坏：第2行"},
};

class StoredRecordTest : public ::testing::TestWithParam<TStoredCase> {};

TEST_P(StoredRecordTest, IsRefusedWithItsReason) {
  testing::TTempDir root;
  // The record is looked for inside root/inst, so elsewhere.txt in root lies outside it.
  const std::string dir = root / "inst";
  std::filesystem::create_directory(dir);
  GetParam().Arrange(root, dir);
  std::string message = GetParam().Message;
  if (const size_t at = message.find("{record}"); at != std::string::npos)
    message.replace(at, 8, InstallRecordPath(dir));
  // The budget is created after Arrange, so the 64 MiB string built there does not count against
  // it. Only ReadInstallRecord runs under it.
  const testing::TAllocationBudget budget(8 << 20);
  EXPECT_THROW_MSG(ReadInstallRecord(dir), Exception, message);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredRecordTest, ::testing::ValuesIn(kStored),
                         [](const ::testing::TestParamInfo<TStoredCase>& info) { return info.param.Label; });

TEST(RecordedPathTest, IsRelativeWithSlashes) {
  // A trailing slash on the root is accepted, and the result uses forward slashes relative to the
  // root.
  EXPECT_EQ(RecordedPath("/i/", "/i/bin/tool.sh"), "bin/tool.sh");
  // A "." level in the full path is dropped.
  EXPECT_EQ(RecordedPath("/i", "/i/./a.txt"), "a.txt");
  // "/ix" shares a prefix with "/i" but is not below it, so the result is empty.
  EXPECT_EQ(RecordedPath("/i", "/ix/a.txt"), "");
  // The root itself has no relative path, which also gives an empty string.
  EXPECT_EQ(RecordedPath("/i", "/i"), "");
}

}  // namespace
}  // namespace zar
