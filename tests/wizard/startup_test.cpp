/*
 * Runs RunStartup against an in-memory form inside a test environment with its own home, temp
 * folder and archive path, and builds each archive with TArchiveWriter. The tests cover finding
 * the archive and which entry names count as setup data. They also cover loading notes, settings
 * and the file table into the form and into the temp folder, damaged and oversized entries, and
 * the install types ShowInstallTypes offers. The remaining groups check the folder and caption
 * proposed from the settings, the temp folder GetSetupTempDir picks, and links planted where
 * start-up writes.
 */
#include "wizard/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "allocation_budget.h"
#include "formats/archive_extractor.h"
#include "formats/archive_writer.h"
#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "wizard/memory_wizard_state.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::FileTableText;
using testing::SettingsText;
using testing::TTestEnvironment;
using testing::TTableRow;

// Memo4's layout text; still seeing it after start-up means no settings entry was loaded.
const std::vector<std::string> kInitialMemo4 = {"Memo4"};

// Every test gets a fresh environment and form; TempFile names a file in the temp folder where
// start-up writes the setup data.
class StartupTest : public ::testing::Test {
 protected:
  std::string TempFile(const std::string& name) const { return JoinTemp(name); }
  std::string JoinTemp(const std::string& name) const { return env_.Temp() + "/" + name; }

  TTestEnvironment env_;
  TMemoryWizardState form_;
};

// With no archive, start-up shows one message, asks to terminate and stops before writing anything
// to the temp folder.
TEST_F(StartupTest, MissingArchiveShowsMessageAndTerminates) {
  RunStartup(form_);
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"安装文件己丢失！"});
  EXPECT_TRUE(form_.Terminated());
  EXPECT_EQ(form_.Memo4().Text().Lines, kInitialMemo4);
  EXPECT_EQ(form_.Edit1Text(), "Edit1");
  EXPECT_FALSE(form_.rbtn1().Visible());  // start-up went no further
  EXPECT_TRUE(std::filesystem::is_empty(env_.Temp()));
}

// Only a file counts: a folder at the archive's path gives the same missing-archive message.
TEST_F(StartupTest, DirectoryNamedLikeTheArchiveCountsAsMissing) {
  std::filesystem::create_directory(env_.Archive());
  RunStartup(form_);
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"安装文件己丢失！"});
  EXPECT_TRUE(form_.Terminated());
}

// The archive is written beside home, not in the current folder, so start-up reports it missing
// and the caption stays the layout's.
TEST_F(StartupTest, ArchiveIsLookedUpInTheCurrentDirectoryOnly) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", SettingsText({"项目名称=X"}));
  writer.Save(env_ / "home/myzib.dat");  // somewhere else, as beside the program file
  RunStartup(form_);
  EXPECT_TRUE(form_.Terminated());
  EXPECT_EQ(form_.Caption(), "Frmsetup");
}

// A symbolic link that leads to a valid archive is followed: the caption is the project name 演示
// with 安装程序 appended.
TEST_F(StartupTest, SymbolicLinkToTheArchiveCounts) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", SettingsText({"项目名称=演示"}));
  writer.Save(env_ / "home/real.dat");
  std::filesystem::create_symlink(env_ / "home/real.dat", env_.Archive());
  RunStartup(form_);
  EXPECT_FALSE(form_.Terminated());
  EXPECT_EQ(form_.Caption(), "演示安装程序");
}

// The notes mix CRLF, LF and a last line without a break, and all three split into separate memo
// lines.
TEST_F(StartupTest, LoadsTheSetupDataIntoTheForm) {
  const std::string notes = "第一行\r\n第二行\n第三行";
  const std::string settings = SettingsText({"安装目录=演示程序", "项目名称=演示", "桌面快捷=app.exe-演示"}, true);
  const std::string table = FileTableText({{"公共组", "app.exe", ""}, {"客户端", "bin\\client.exe", "bin"}});
  TArchiveWriter writer;
  writer.Add("app.exe", "", "program");
  writer.Add("read1.txt", "", notes);
  writer.Add("read3.txt", "", settings);
  writer.Add("filelist.tcb", "", table);
  env_.SaveArchive(writer);

  // The page is moved first, so the later page check shows that start-up returns the form to the
  // licence page.
  form_.SetPageIndex(kParametersPage);
  RunStartup(form_);

  EXPECT_FALSE(form_.Terminated());
  EXPECT_TRUE(form_.Messages().empty());
  EXPECT_EQ(form_.Memo2().Text().Lines, (std::vector<std::string>{"第一行", "第二行", "第三行"}));
  EXPECT_EQ(form_.Memo4().Text().Lines,
            (std::vector<std::string>{"安装目录=演示程序", "项目名称=演示", "桌面快捷=app.exe-演示"}));
  // Settings built with the trailing true argument come back with Bom set on Memo4.
  EXPECT_TRUE(form_.Memo4().Text().Bom);
  const TStringGrid& grid = form_.SGrid1();
  // Start-up adds two columns to the 4 the table gives, making 6; the table's two rows plus the
  // fixed header row make 3.
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(2, 2), "bin\\client.exe");
  // Cells the table leaves unfilled read as empty strings.
  EXPECT_EQ(grid.Cell(4, 1), "");
  EXPECT_EQ(grid.Cell(5, 2), "");
  // The proposed folder is home, then MyProgram, then the 安装目录 value.
  EXPECT_EQ(form_.Edit1Text(), env_.Home() + "/MyProgram/演示程序");
  EXPECT_EQ(form_.Caption(), "演示安装程序");
  EXPECT_EQ(form_.PageIndex(), kLicencePage);

  // The three setup entries reach the temp folder byte for byte, CRLF included.
  EXPECT_EQ(ReadFileBytes(TempFile("read1.txt")), notes);
  EXPECT_EQ(ReadFileBytes(TempFile("read3.txt")), settings);
  EXPECT_EQ(ReadFileBytes(TempFile("filelist.tcb")), table);
  EXPECT_FALSE(FileExists(TempFile("app.exe")));  // the package's files wait for the install run
}

// The older, longer file is replaced whole, so no tail of it is left after the three bytes of the
// new text.
TEST_F(StartupTest, TempFilesReplaceOlderOnesAndStay) {
  WriteFileAtomic(TempFile("read1.txt"), "an older and much longer notes text");
  TArchiveWriter writer;
  writer.Add("read1.txt", "", "新");
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(ReadFileBytes(TempFile("read1.txt")), "新");
}

// label names the generated test case; name is the entry name put in the archive.
struct TEntryNameCase {
  const char* label;
  const char* name;
};

class IgnoredEntryNameTest : public StartupTest, public ::testing::WithParamInterface<TEntryNameCase> {};

// A name differing in case, by a blank or by a folder part is no setup entry: nothing is loaded,
// nothing is written to the temp folder, and the default folder 程序 is proposed.
TEST_P(IgnoredEntryNameTest, OnlyTheExactNameIsSetupData) {
  TArchiveWriter writer;
  writer.Add(GetParam().name, "", "安装目录=X\r\n项目名称=Y\r\n");
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(form_.Memo4().Text().Lines, kInitialMemo4);
  EXPECT_EQ(form_.Memo2().Count(), 0);
  EXPECT_EQ(form_.Edit1Text(), env_.Home() + "/MyProgram/程序");
  EXPECT_EQ(form_.Caption(), "Frmsetup");
  EXPECT_TRUE(std::filesystem::is_empty(env_.Temp()));
}

const TEntryNameCase kIgnoredNames[] = {
    {"upper_case", "READ3.TXT"},
    {"mixed_case", "Read3.txt"},
    {"leading_blank", " read3.txt"},
    {"trailing_blank", "read3.txt "},
    {"with_folder", "setup\\read3.txt"},
    {"with_slash_folder", "setup/read3.txt"},
};

// The label becomes the test name's suffix, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Names, IgnoredEntryNameTest, ::testing::ValuesIn(kIgnoredNames),
                         [](const auto& info) { return std::string(info.param.label); });

// When an entry appears twice, the later copy is the one found in the form and in the temp file.
TEST_F(StartupTest, LaterDuplicateSetupEntryWins) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", "项目名称=先\r\n");
  writer.Add("filelist.tcb", "", FileTableText({{"客户端", "a.exe", ""}}));
  writer.Add("read3.txt", "", "项目名称=后\r\n");
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "b.exe", ""}, {"公共组", "c.exe", ""}}));
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(form_.Memo4().Text().Lines, std::vector<std::string>{"项目名称=后"});
  EXPECT_EQ(form_.Caption(), "后安装程序");
  EXPECT_EQ(ReadFileBytes(TempFile("read3.txt")), "项目名称=后\r\n");
  // Each load adds two columns to what the file gives, not to the earlier load.
  EXPECT_EQ(form_.SGrid1().ColCount(), 6);
  EXPECT_EQ(form_.SGrid1().RowCount(), 3);
  // Both rows of the later table are 公共组, so only the common type is offered and checked.
  EXPECT_FALSE(form_.rbtn2().Visible());
  EXPECT_TRUE(form_.rbtn1().Checked());
}

// Without setup entries ShowInstallTypes still runs on the layout's grid and offers the common
// type, leaving Label6 at 44.
TEST_F(StartupTest, AbsentSetupDataLeavesTheLayoutState) {
  TArchiveWriter writer;
  writer.Add("app.exe", "", "x");
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_FALSE(form_.Terminated());
  EXPECT_EQ(form_.Memo2().Count(), 0);
  EXPECT_EQ(form_.Memo4().Text().Lines, kInitialMemo4);
  EXPECT_EQ(form_.SGrid1().ColCount(), 5);
  EXPECT_EQ(form_.SGrid1().RowCount(), 5);
  EXPECT_TRUE(form_.rbtn1().Visible());
  EXPECT_TRUE(form_.rbtn1().Checked());
  EXPECT_EQ(form_.Label6().Left(), 44);
  // Never the layout's placeholder, which the run would take for a relative folder.
  EXPECT_EQ(form_.Edit1Text(), env_.Home() + "/MyProgram/程序");
  EXPECT_EQ(form_.Caption(), "Frmsetup");
}

// One stored byte of the settings is altered so that checking fails when it is extracted;
// read1.txt comes first and is already in Memo2 when start-up stops.
TEST_F(StartupTest, DamagedEntryStopsStartUpWithWhatWasLoaded) {
  // Stored (level 0) entries keep their bytes visible, so one can be altered in place.
  TArchiveWriter writer(0);
  writer.Add("read1.txt", "", "notes");
  writer.Add("read3.txt", "", "项目名称=XYZ\r\n");
  std::string bytes = writer.Bytes();
  // The last occurrence of XYZ is taken, and the test cannot go on unless the text is stored as it
  // was written.
  const size_t at = bytes.rfind("XYZ");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'Q';
  WriteFileAtomic(env_.Archive(), bytes);

  try {
    RunStartup(form_);
    ADD_FAILURE() << "no archive error";
  } catch (const EEntryError& e) {
    // Named, so that the window can say which entry is damaged.
    EXPECT_EQ(e.Entry(), "read3.txt");
    // Only the start of the cause is compared; the rest is the archive library's own wording.
    EXPECT_EQ(e.Cause().substr(0, 13), "ZLibError(3) ");
  }
  EXPECT_EQ(form_.Memo2().Text().Lines, std::vector<std::string>{"notes"});
  EXPECT_EQ(form_.Memo4().Text().Lines, kInitialMemo4);
  EXPECT_FALSE(form_.rbtn1().Visible());  // ShowInstallTypes never ran
  EXPECT_FALSE(form_.Terminated());
}

// Bytes that form no archive at all raise an Exception carrying the archive library's message.
TEST_F(StartupTest, NotAnArchiveRaisesTheArchiveError) {
  WriteFileAtomic(env_.Archive(), std::string(64, 'x'));
  EXPECT_THROW_MSG(RunStartup(form_), Exception, "ZLibError(2) corrupt file or not a correct file type");
}

// --- hostile setup data ----------------------------------------------------------------

constexpr int64_t kMiB = int64_t{1} << 20;

// size is made of line breaks because each one is a line, so a large entry would also mean a very
// long memo; limit is the entry's cap, 4 MiB for notes and settings and 64 MiB for the file table.
struct TOversizedCase {
  const char* label;
  const char* name;
  int64_t size;  // bytes of line breaks
  const char* message;
  int64_t limit;  // what the entry may take while it is refused
};

class OversizedSetupDataTest : public StartupTest, public ::testing::WithParamInterface<TOversizedCase> {};

// The oversized entry is written before read3.txt, so an unchanged caption shows that nothing
// after it was loaded, and no temp file is left for it.
TEST_P(OversizedSetupDataTest, StopsStartUpNamingTheEntry) {
  const TOversizedCase& c = GetParam();
  TArchiveWriter writer;
  writer.Add(c.name, "", std::string(static_cast<size_t>(c.size), '\n'));
  writer.Add("read3.txt", "", "项目名称=X\r\n");
  env_.SaveArchive(writer);
  {
    // The extraction buffer may grow to the limit, and twice more while it reallocates.
    testing::TAllocationBudget budget(3 * c.limit + 2 * kMiB);
    // The budget works out to 3 × 4 + 2 = 14 MiB for the 4 MiB entries and 194 MiB for the file
    // table, far less than the 64 MiB of notes in the first case.
    EXPECT_THROW_MSG(RunStartup(form_), Exception, c.message);
  }
  EXPECT_FALSE(FileExists(TempFile(c.name)));
  EXPECT_EQ(form_.Caption(), "Frmsetup") << "nothing after the refused entry is loaded";
  EXPECT_FALSE(form_.rbtn1().Visible()) << "start-up went no further";
  EXPECT_FALSE(form_.Terminated());
}

// Settings and file table are each one byte over their limits; the notes are sixteen times theirs.
const TOversizedCase kOversizedCases[] = {
    // 64 MiB of line breaks would be 64 million lines.
    {"notes_of_line_breaks", "read1.txt", 64 * kMiB,
     "安装包中的安装数据过大：\"read1.txt\"（超过4 MiB）", 4 * kMiB},
    {"settings_one_byte_over", "read3.txt", 4 * kMiB + 1,
     "安装包中的安装数据过大：\"read3.txt\"（超过4 MiB）", 4 * kMiB},
    {"file_table_one_byte_over", "filelist.tcb", 64 * kMiB + 1,
     "安装包中的安装数据过大：\"filelist.tcb\"（超过64 MiB）", 64 * kMiB},
};

INSTANTIATE_TEST_SUITE_P(Entries, OversizedSetupDataTest, ::testing::ValuesIn(kOversizedCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Each piece is 16 bytes and 4 MiB divides by 16, so the text ends exactly at the limit with
// 262144 lines, and both entries still load.
TEST_F(StartupTest, TextsOfExactlyTheLimitLoad) {
  std::string text;
  while (text.size() < static_cast<size_t>(4 * kMiB)) text += "abcdefghijklmn\r\n";
  ASSERT_EQ(text.size(), static_cast<size_t>(4 * kMiB));
  TArchiveWriter writer;
  writer.Add("read1.txt", "", text);
  writer.Add("read3.txt", "", text);
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(form_.Memo2().Count(), 4 * kMiB / 16);
  EXPECT_EQ(form_.Memo4().Count(), 4 * kMiB / 16);
}

// The header's first two numbers give columns and rows; start-up adds two columns, so "4096,4096"
// ends as 4098 × 4096.
struct THugeTableCase {
  const char* label;
  const char* table;
  int32_t cols, rows;  // after start-up, with the two added columns
};

class HugeFileTableTest : public StartupTest, public ::testing::WithParamInterface<THugeTableCase> {};

// Each grid holds millions of cells yet must load within 1 MiB, with only one cell filled; that
// cell's 客户端 hides rbtn1 and shows rbtn2.
TEST_P(HugeFileTableTest, CostsWhatTheFileFills) {
  TArchiveWriter writer;
  writer.Add("filelist.tcb", "", GetParam().table);
  env_.SaveArchive(writer);
  {
    testing::TAllocationBudget budget(kMiB);
    RunStartup(form_);
  }
  EXPECT_EQ(form_.SGrid1().ColCount(), GetParam().cols);
  EXPECT_EQ(form_.SGrid1().RowCount(), GetParam().rows);
  EXPECT_TRUE(form_.rbtn2().Visible());
  EXPECT_FALSE(form_.rbtn1().Visible());
}

const THugeTableCase kHugeTableCases[] = {
    {"square_at_the_cell_limit", "4096,4096,1,1\r\n1,1,客户端\r\n", 4098, 4096},
    {"a_million_rows", "4,1000000,1,1\r\n1,999999,客户端\r\n", 6, 1000000},
};

INSTANTIATE_TEST_SUITE_P(Tables, HugeFileTableTest, ::testing::ValuesIn(kHugeTableCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- install types ---------------------------------------------------------------------

struct TInstallTypeCase {
  // groups fill column 1 from row 1 on; the three flags are the buttons expected to be visible.
  const char* label;
  std::vector<std::string> groups;  // one file row each
  bool rbtn1Visible, rbtn2Visible, rbtn3Visible;
};

class InstallTypeTest : public ::testing::TestWithParam<TInstallTypeCase> {};

TEST_P(InstallTypeTest, OffersTheTypesTheGroupsCallFor) {
  const TInstallTypeCase& c = GetParam();
  TMemoryWizardState form;
  TStringGrid& grid = form.SGrid1();
  // One row more than the groups, for the fixed header row.
  grid.SetRowCount(static_cast<int32_t>(c.groups.size()) + 1);
  // A group in the header row would change the result, so this row being ignored is part of what
  // is tested.
  grid.SetCell(1, 0, "客户端");  // header row: never read for groups
  for (size_t i = 0; i < c.groups.size(); ++i) grid.SetCell(1, static_cast<int32_t>(i) + 1, c.groups[i]);

  ShowInstallTypes(form);

  EXPECT_EQ(form.rbtn1().Visible(), c.rbtn1Visible);
  EXPECT_EQ(form.rbtn2().Visible(), c.rbtn2Visible);
  EXPECT_EQ(form.rbtn3().Visible(), c.rbtn3Visible);
  // Only rbtn1 is ever checked, and only when it is shown.
  EXPECT_EQ(form.rbtn1().Checked(), c.rbtn1Visible);
  EXPECT_FALSE(form.rbtn2().Checked());
  EXPECT_FALSE(form.rbtn3().Checked());
  EXPECT_EQ(form.Label6().Left(), c.rbtn1Visible ? 44 : 124);
}

// Groups are compared after trimming blanks, so "  客户端 " counts while 客户端组 and Server do not; the
// common type is offered only when neither 客户端 nor 服务端 is found.
const TInstallTypeCase kInstallTypeCases[] = {
    {"common_only", {"公共组", "公共组"}, true, false, false},
    {"no_rows", {}, true, false, false},
    {"empty_groups", {"", ""}, true, false, false},
    {"client_padded", {"公共组", "  客户端 "}, false, true, false},
    {"server_only", {"服务端"}, false, false, true},
    {"client_and_server", {"服务端", "公共组", "客户端"}, false, true, true},
    {"other_text_is_no_group", {"客户端组", "Server"}, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Groups, InstallTypeTest, ::testing::ValuesIn(kInstallTypeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// With two fixed rows, row 1 is header too, so its 服务端 is not read and the common type is checked.
TEST(ShowInstallTypesTest, RowsAboveTheFixedRowsAreNotRead) {
  TMemoryWizardState form;
  form.SGrid1().SetFixedRows(2);
  form.SGrid1().SetCell(1, 1, "服务端");
  ShowInstallTypes(form);
  EXPECT_FALSE(form.rbtn3().Visible());
  EXPECT_TRUE(form.rbtn1().Checked());
}

// --- settings scan ---------------------------------------------------------------------

struct TSettingsScanCase {
  // edit1Suffix follows the home folder; caption is the whole expected title.
  const char* label;
  std::vector<std::string> lines;
  const char* edit1Suffix;  // after the home folder
  const char* caption;
};

class SettingsScanTest : public StartupTest, public ::testing::WithParamInterface<TSettingsScanCase> {};

TEST_P(SettingsScanTest, ProposesDirectoryAndTitle) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", SettingsText(GetParam().lines));
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(form_.Edit1Text(), env_.Home() + GetParam().edit1Suffix);
  EXPECT_EQ(form_.Caption(), GetParam().caption);
}

// 安装目录 and 项目名称 count only when directly followed by an ASCII =, anywhere in a line, and the value
// is all that follows the line's first =; a project name sets the caption with 安装程序 appended even
// when it is not proposed as a folder.
const TSettingsScanCase kSettingsScanCases[] = {
    // Without a usable directory value the project name is proposed when it is one
    // folder name, else the base folder alone.
    {"no_keys", {"自启动=a.exe", "注释"}, "/MyProgram/程序", "Frmsetup"},
    {"later_directory_wins", {"安装目录=甲", "安装目录=乙"}, "/MyProgram/乙", "Frmsetup"},
    {"empty_value_gives_prefix", {"安装目录=  "}, "/MyProgram/程序", "Frmsetup"},
    {"empty_value_takes_project_name", {"安装目录=", "项目名称=工具"}, "/MyProgram/工具", "工具安装程序"},
    {"full_width_equals_is_no_key", {"安装目录＝甲", "项目名称＝乙"}, "/MyProgram/程序", "Frmsetup"},
    {"blank_before_equals_is_no_key", {"安装目录 = 甲", "项目名称=乙"}, "/MyProgram/乙", "乙安装程序"},
    {"unsafe_value_takes_project_name", {"安装目录=../x", "项目名称=乙"}, "/MyProgram/乙", "乙安装程序"},
    {"project_name_with_separator_not_proposed", {"项目名称=a\\b"}, "/MyProgram/程序", "a\\b安装程序"},
    {"project_name_of_a_device_not_proposed", {"项目名称=con"}, "/MyProgram/程序", "con安装程序"},
    {"project_name_of_dots_not_proposed", {"项目名称=.."}, "/MyProgram/程序", "..安装程序"},
    {"key_anywhere_in_line", {"# 安装目录=甲", "说明：项目名称=乙"}, "/MyProgram/甲", "乙安装程序"},
    {"value_after_first_equals", {"a=b 安装目录=c"}, "/MyProgram/b 安装目录=c", "Frmsetup"},
    {"one_line_both_keys", {"安装目录=项目名称=X"}, "/MyProgram/项目名称=X", "项目名称=X安装程序"},
    {"later_title_wins", {"项目名称=甲", "项目名称=乙"}, "/MyProgram/乙", "乙安装程序"},
    // A value that would lead out of the base folder is never proposed: the base alone is.
    {"parent_not_proposed", {"安装目录=../../x"}, "/MyProgram/程序", "Frmsetup"},
    {"windows_parent_not_proposed", {"安装目录=a\\..\\..\\x"}, "/MyProgram/程序", "Frmsetup"},
    {"absolute_not_proposed", {"安装目录=/etc"}, "/MyProgram/程序", "Frmsetup"},
    {"base_folder_itself_not_proposed", {"安装目录=./ ."}, "/MyProgram/程序", "Frmsetup"},
    {"base_folder_itself_takes_project_name", {"安装目录=.", "项目名称=工具"}, "/MyProgram/工具", "工具安装程序"},
    {"drive_not_proposed", {"安装目录=D:\\x"}, "/MyProgram/程序", "Frmsetup"},
    // The run removes every blank from the directory, which makes ". ." a "..".
    {"blanks_hiding_parent_not_proposed", {"安装目录=. ./. ./x"}, "/MyProgram/程序", "Frmsetup"},
    {"later_unsafe_value_wins", {"安装目录=甲", "安装目录=../x"}, "/MyProgram/程序", "Frmsetup"},
    {"later_safe_value_wins", {"安装目录=../x", "安装目录=甲"}, "/MyProgram/甲", "Frmsetup"},
    {"dots_in_a_name_are_no_parent", {"安装目录=a..b/...x"}, "/MyProgram/a..b/...x", "Frmsetup"},
};

INSTANTIATE_TEST_SUITE_P(Lines, SettingsScanTest, ::testing::ValuesIn(kSettingsScanCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A trailing slash on HOME does not double the separator before MyProgram.
TEST_F(StartupTest, HomeWithTrailingSlashGivesOneSeparator) {
  env_.SetVar("HOME", env_.Home() + "/");
  TArchiveWriter writer;
  writer.Add("read3.txt", "", "安装目录=App\r\n");
  env_.SaveArchive(writer);
  RunStartup(form_);
  EXPECT_EQ(form_.Edit1Text(), env_.Home() + "/MyProgram/App");
}

// --- temp folder -----------------------------------------------------------------------

struct TTempDirCase {
  const char* label;
  const char* tmpdir;  // nullptr: unset
  const char* expected;  // nullptr: the user's own folder below /tmp
};

class SetupTempDirTest : public ::testing::TestWithParam<TTempDirCase> {};

// An empty TMPDIR counts as unset, and a set value gets a separator added at the end if it has
// none.
TEST_P(SetupTempDirTest, EndsInTheSeparator) {
  TTestEnvironment env;
  const char* value = GetParam().tmpdir;
  env.SetVar("TMPDIR", value ? std::optional<std::string>(value) : std::nullopt);
  // The per-user folder's name ends in the effective user id.
  const std::string own = "/tmp/zarsetup-" + std::to_string(::geteuid()) + "/";
  EXPECT_EQ(GetSetupTempDir(), GetParam().expected ? std::string(GetParam().expected) : own);
}

// With $TMPDIR unset every user gets a folder of their own below /tmp, so that one user's
// files never stand in another's way; a folder of that name that is not ours is refused.
TEST(UserTempDirectoryTest, OwnFolderIsPrivateAndALinkIsRefused) {
  TTestEnvironment env;
  env.SetVar("TMPDIR", std::nullopt);
  const std::string own = "/tmp/zarsetup-" + std::to_string(::geteuid());
  std::filesystem::remove_all(own);
  // A link standing where the per-user folder should be is refused, even though it leads to a real
  // folder.
  std::filesystem::create_directory_symlink(env / "home", own);
  EXPECT_THROW_MSG(GetSetupTempDir(), EInOutError, "Cannot create folder \"" + own + "\": not a folder of its own");
  std::filesystem::remove(own);
  // With the link gone the folder is created, and its permissions are owner_all: read, write and
  // search for the owner alone.
  EXPECT_EQ(GetSetupTempDir(), own + "/");
  EXPECT_EQ(std::filesystem::status(own).permissions(), std::filesystem::perms::owner_all);
}

// unset and empty both give the per-user folder below /tmp.
const TTempDirCase kTempDirCases[] = {
    {"unset", nullptr, nullptr},
    {"empty", "", nullptr},
    {"without_separator", "/var/tmp", "/var/tmp/"},
    {"with_separator", "/var/tmp/", "/var/tmp/"},
};

INSTANTIATE_TEST_SUITE_P(Env, SetupTempDirTest, ::testing::ValuesIn(kTempDirCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- the shared temp folder ------------------------------------------------------------

TEST_F(StartupTest, SymbolicLinkInTheTempFolderIsReplacedNotFollowed) {
  const std::string victim = env_ / "home/victim.txt";
  WriteFileAtomic(victim, "keep me");
  // A link is planted under the name start-up writes to, leading to a file outside the temp
  // folder.
  std::filesystem::create_symlink(victim, TempFile("read1.txt"));
  TArchiveWriter writer;
  writer.Add("read1.txt", "", "planted");
  env_.SaveArchive(writer);
  RunStartup(form_);
  // The link's target keeps its text, and the link itself is replaced by a file holding the
  // entry's bytes.
  EXPECT_EQ(ReadFileBytes(victim), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(TempFile("read1.txt")));
  EXPECT_EQ(ReadFileBytes(TempFile("read1.txt")), "planted");
}

}  // namespace
}  // namespace zar
