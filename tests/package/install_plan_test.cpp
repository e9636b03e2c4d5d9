/*
 * Tests how an install is planned from a loaded file table, parsed settings lines, the chosen
 * groups and an install directory, with no file written. Table builds a grid in the loaded shape,
 * TFileTable reads its rows, and ParseSettingsLines turns each settings line into one action.
 * PlanInstall combines these into entry destinations, folders to make, one desktop step per action
 * and an optional uninstall shortcut. FillFileColumns then writes the planned name and destination
 * back into columns 4 and 5. The refusal cases check that an unsafe path throws, with the
 * offending path quoted in the message.
 */
#include "package/install_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "package/package_layout.h"
#include "support/file_table.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::FileTableGrid;
using testing::kLoadedTableCols;
using TRow = testing::TTableRow;

// A file table as start-up leaves it: six columns, one header row, rows of group,
// package file and subfolder.
TStringGrid Table(const std::vector<TRow>& rows) { return FileTableGrid(rows, kLoadedTableCols); }

// Rows 1 and 2 both match "APP.exe"; only row 1 is returned. Its cell " bin\\App.exe " gives
// FileName "App.exe" and Subdir "bin", and " 公共组 " gives Common, so cells are trimmed, the last
// level is the file name, and the name compares without regard to case.
TEST(FileTableTest, FindsTheFirstRowIgnoringCaseAndNeverTheHeader) {
  TStringGrid grid = Table({{" 公共组 ", " bin\\App.exe ", " bin "}, {"客户端", "app.EXE", ""}, {"公共组", "", ""}});
  // Row 0 is the header; a name put there must never be found.
  grid.SetCell(kFileNameCol, 0, "header.exe");
  // Row 3 has no package file, so column 4 keeps the name written here, and the row is found with
  // IsFileRow false.
  grid.SetCell(kFileNameCol, 3, "kept.exe");
  const TFileTable table(grid);
  const TFileRow* app = table.Find("APP.exe");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->Row, 1);
  EXPECT_EQ(app->Group, TGroup::Common);
  EXPECT_EQ(app->Subdir, "bin");
  EXPECT_EQ(app->FileName, "App.exe");
  EXPECT_TRUE(app->IsFileRow);
  EXPECT_FALSE(table.Find("header.exe")) << "a match in row 0 is no match";
  EXPECT_FALSE(table.Find("missing.exe"));
  const TFileRow* kept = table.Find("kept.exe");
  ASSERT_TRUE(kept) << "a row without a package file keeps its column 4 as loaded";
  EXPECT_FALSE(kept->IsFileRow);
  // Four columns end at column 3, so a grid that narrow finds nothing even for a name in its
  // package-file column.
  EXPECT_FALSE(TFileTable(FileTableGrid({{"公共组", "a.exe", ""}}, 4)).Find("a.exe")) << "no column 4, no lookup";
}

// Each input line yields exactly one action, in order; a line that is not taken yields an empty
// action, so indexes stay aligned with the lines.
TEST(SettingsLinesTest, EachLineParsedOnce) {
  const std::vector<TSettingsAction> actions = ParseSettingsLines({
      " 桌面快捷=app.exe—我的程序 ",
      "#开始菜单=a.exe-A-组-子",
      "开始菜单 桌面快捷=b.exe-B",
      "自启动=srv.x.exe",
      "安装目录=x",
      "桌面快捷＝app.exe-全角",
  });
  // Surrounding spaces are dropped and "—" splits like "-". A leading "#" is not skipped, and the
  // fourth field keeps its own dash ("组-子"). A key holding both words reads as a desktop shortcut,
  // and dots stay in "srv.x.exe". "安装目录" and the full-width "＝" both give empty actions.
  EXPECT_EQ(actions, (std::vector<TSettingsAction>{
                         {TSettingsKind::DesktopShortcut, "app.exe", "我的程序", ""},
                         {TSettingsKind::StartMenuShortcut, "a.exe", "A", "组-子"},
                         {TSettingsKind::DesktopShortcut, "b.exe", "B", ""},
                         {TSettingsKind::Autostart, "srv.x.exe", "", ""},
                         {},
                         {},
                     }));
}

// --- the plan, on plain values ---------------------------------------------------------

struct TPlanCase {
  const char* Label;
  std::vector<TRow> Rows;
  // Package entry names, passed to PlanInstall as views.
  std::vector<std::string> Entries;
  // Raw settings lines, parsed by ParseSettingsLines before planning.
  std::vector<std::string> Settings;
  // Which optional groups are chosen; common rows need no choice.
  TChosenGroups Groups;
  std::vector<std::string> Destinations;  // per entry, "" passed over; "/i" is the install dir
  // Expected plan.Folders, relative to the install dir, with "/" separators.
  std::vector<std::string> Folders;
  // Expected plan.Lines, one per settings line; {} where the line plans nothing.
  std::vector<TDesktopStep> Lines;
  // Expected uninstall shortcut, or nullopt when none is planned.
  std::optional<TShortcutStep> Uninstall;
};

// The install dir shared by every plan here, so each expected destination starts with "/i/".
const std::string kDir = "/i";

// The views point into names, so names must outlive them; at the call site they point into the
// test parameter, which lives for the whole test.
std::vector<std::string_view> Views(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

class PlanTest : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(PlanTest, GivesEveryDestinationFolderAndDesktopStep) {
  const TPlanCase& c = GetParam();
  const TStringGrid grid = Table(c.Rows);
  const TInstallPlan plan = PlanInstall(Views(c.Entries), TFileTable(grid), ParseSettingsLines(c.Settings), c.Groups, kDir);
  std::vector<std::string> destinations;
  // Entry k is paired with c.Entries[k], so the destinations come out in entry order.
  for (size_t k = 0; k < plan.Entries.size(); ++k) destinations.push_back(PlannedDestination(plan, k, c.Entries[k], grid));
  EXPECT_EQ(destinations, c.Destinations);
  EXPECT_EQ(plan.Folders, c.Folders);
  EXPECT_EQ(plan.Lines, c.Lines);
  EXPECT_EQ(plan.Uninstall, c.Uninstall);
}

// Case 1 chooses Client only. "A.EXE" lands at "/i/a.exe" in the table's spelling, s.exe in the
// unchosen server group gets "", and "r.txt" matches "doc\\r.txt" by its last level. Unlisted
// entries keep their own path under "/i". Folders still list "srv", and "doc\\" loses its trailing
// separator. In case 3 the uninstall group "先" is the third field of the first start-menu line,
// even though that line's none.exe is not in the table.
const TPlanCase kPlanCases[] = {
    {"groups_select_rows_and_unlisted_entries_go_to_the_install_dir",
     {{"公共组", "a.exe", ""}, {"客户端", "c.exe", "cli"}, {"服务端", "s.exe", "srv"}, {"公共组 ", "doc\\r.txt", "doc\\"}},
     {"A.EXE", "c.exe", "s.exe", "r.txt", "read1.txt", "sub\\x.txt"},
     {},
     {.Client = true},
     {"/i/a.exe", "/i/cli/c.exe", "", "/i/doc/r.txt", "/i/read1.txt", "/i/sub/x.txt"},
     {"cli", "srv", "doc"},
     {},
     std::nullopt},
    {"subfolders_come_with_their_parents_once",
     {{"公共组", "m1", "man\\man1"}, {"公共组", "m5", "man/man5"}, {"公共组", "x", "man"}},
     {},
     {},
     {},
     {},
     {"man", "man/man1", "man/man5"},
     {},
     std::nullopt},
    {"shortcuts_autostart_and_uninstall",
     {{"公共组", "app.exe", ""}, {"服务端", "srv.x.exe", "srv"}, {"客户端", "cli.exe", ""}},
     {},
     {"桌面快捷=app.exe-桌面", "开始菜单=none.exe-N-先", "开始菜单=cli.exe-C-组", "开始菜单=app.exe-A-后",
      "自启动=srv.x.exe", "自启动=cli.exe", "说明"},
     {.Server = true},
     {},
     {"srv"},
     {{TSettingsKind::DesktopShortcut, "/i/app.exe", "桌面", ""},
      {},
      {},
      {TSettingsKind::StartMenuShortcut, "/i/app.exe", "A", "后"},
      {TSettingsKind::Autostart, "/i/srv/srv.x.exe", "srv", ""},
      {},
      {}},
     TShortcutStep{"/i/uninstall.exe", "卸载此程序", "先"}},
    {"no_start_menu_row_in_the_table_no_uninstall_shortcut",
     {{"公共组", "app.exe", ""}},
     {"app.exe"},
     {"开始菜单=none.exe-N-组", "自启动=app"},
     {},
     {"/i/app.exe"},
     {},
     {{}, {}},
     std::nullopt},
};

// Each instance is named by its Label, so labels must be valid gtest names.
INSTANTIATE_TEST_SUITE_P(Tables, PlanTest, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// FillFileColumns writes column 4 as the trimmed last level and column 5 as dir, subdir and name,
// in file rows only. Row 0 stays empty, and row 2, which has no package file, keeps "kept" and an
// empty destination.
TEST(PlanTest, FillsColumnsFourAndFiveOfFileRowsOnly) {
  TStringGrid grid = Table({{"公共组", " x\\a.exe ", "bin"}, {"公共组", "", "u"}, {"公共组", "y/b.exe", "bin"},
                            {"公共组", "c.exe", ""}});
  grid.SetCell(kFileNameCol, 2, "kept");
  // A loaded column 5 is replaced: the texts the table read move as cells change.
  grid.SetCell(kDestinationCol, 3, std::string(200, 'o'));
  // With no entries and no settings, the plan still covers every file row of the table.
  const TInstallPlan plan = PlanInstall({}, TFileTable(grid), {}, {}, kDir);
  FillFileColumns(grid, plan);
  const std::vector<std::string> names = grid.Column(kFileNameCol);
  const std::vector<std::string> destinations = grid.Column(kDestinationCol);
  EXPECT_EQ(names, (std::vector<std::string>{"", "a.exe", "kept", "b.exe", "c.exe"}));
  EXPECT_EQ(destinations, (std::vector<std::string>{"", "/i/bin/a.exe", "", "/i/bin/b.exe", "/i/c.exe"}));
  // Row 2's subfolder "u" is absent because that row has no package file.
  EXPECT_EQ(plan.Folders, (std::vector<std::string>{"bin"})) << "a subfolder shared by rows is listed once";
}

struct TRefusalCase {
  const char* Label;
  std::vector<TRow> Rows;
  std::vector<std::string> Entries;
  std::vector<std::string> Settings;
  // The exact text the refusal must carry.
  std::string Message;
};

class PlanRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

// The whole plan is one call, so a refusal thrown here comes before any install step runs.
TEST_P(PlanRefusalTest, RefusesBeforeAnythingIsWritten) {
  const TRefusalCase& c = GetParam();
  const TStringGrid grid = Table(c.Rows);
  EXPECT_THROW_MSG(PlanInstall(Views(c.Entries), TFileTable(grid), ParseSettingsLines(c.Settings), {}, kDir), Exception,
                   c.Message);
}

// Each message quotes the path as the package spelled it. The third case shows that a destination
// preloaded in column 5 is checked too, once a settings line refers to its row.
const TRefusalCase kRefusals[] = {
    {"subfolder_leaves", {{"公共组", "a", "..\\up"}}, {}, {}, "安装包中的路径不安全：\"..\\up\""},
    {"entry_absolute", {}, {"/etc/x"}, {}, "安装包中的路径不安全：\"/etc/x\""},
    // A row without a package file that the package gave columns 4 and 5 itself.
    {"destination_from_the_package", {{"公共组", "", "", "kept.exe", "/elsewhere/x"}}, {}, {"桌面快捷=kept.exe-K"},
     "安装包中的路径不安全：\"/elsewhere/x\""},
    {"drive_letter", {{"公共组", "a", "C:\\x"}}, {}, {}, "安装包中的路径不安全：\"C:\\x\""},
};

INSTANTIATE_TEST_SUITE_P(Packages, PlanRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Label); });

// A grid of five columns has no column 5 for destinations, so planning throws instead of writing
// past the grid.
TEST(PlanTest, TableWithoutRoomForDestinationsIsRefused) {
  EXPECT_THROW_MSG(PlanInstall({}, TFileTable(FileTableGrid({{"公共组", "a", ""}}, 5)), {}, {}, kDir), Exception,
                   "文件列表filelist.tcb少于4列");
}

}  // namespace
}  // namespace zar
