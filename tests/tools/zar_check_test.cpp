// zar check on a vendor's package and on broken copies of it, one mistake per copy, run
// as a process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/archive_writer.h"
#include "platform/atomic_file.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

// Holds the three cells of one table row.
struct TRow {
  std::string Group;
  std::string File;
  std::string Subdir;
};

// A file table as an editor writes it: the header, the heading row, then each row's three
// cells, one line each, so that row r's file stands on line 3 r + 3.
std::string Table(const std::vector<TRow>& rows, int declaredRows = -1, int declaredCols = 4) {
  // The row count defaults to the number of rows plus one, for the heading row. kRows therefore
  // gives the header "4,4,1,1".
  std::string text = std::to_string(declaredCols) + "," +
                     std::to_string(declaredRows >= 0 ? declaredRows : static_cast<int>(rows.size()) + 1) +
                     ",1,1\r\n1,0,组\r\n2,0,文件\r\n3,0,目录\r\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string r = std::to_string(i + 1);
    text += "1," + r + "," + rows[i].Group + "\r\n2," + r + "," + rows[i].File + "\r\n3," + r + "," + rows[i].Subdir +
            "\r\n";
  }
  return text;
}

// Ends every line with CRLF, the last one included.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::vector<std::string> kSettings = {"安装目录=jq", "项目名称=jq", "桌面快捷=jq-jq", "开始菜单=jq-jq-jq"};
const std::vector<TRow> kRows = {
    {"公共组", "jq", ""}, {"公共组", "man\\man1\\jq.1", "man\\man1"}, {"公共组", "uninstall.exe", ""}};
// These are the entry names the package holds. The row "man\\man1\\jq.1" installs entry "jq.1".
const std::vector<std::string> kFiles = {"jq", "jq.1", "uninstall.exe"};

struct TCheckCase {
  const char* Label;
  std::string Settings;
  std::string Table;
  std::vector<std::string> Files;
  // Out is compared together with the tally and a final newline, so Out must end in a newline
  // unless it is empty.
  std::string Out;  // every line before the tally
  std::string Tally;
  int ExitCode;
  // What the install refuses on Windows alone, where such names cannot be written: the
  // check says so as its last error there.
  const char* WindowsRefusal = nullptr;
};

// Both overloads take their list by value and return the extended copy, so the shared kSettings,
// kRows and kFiles stay unchanged.
std::vector<std::string> With(std::vector<std::string> lines, const std::string& extra) {
  lines.push_back(extra);
  return lines;
}
std::vector<TRow> With(std::vector<TRow> rows, const TRow& extra) {
  rows.push_back(extra);
  return rows;
}

// Each case changes one thing about the sound package. The expected lines give the file, the row
// or line number, and the severity that the check must print.
const TCheckCase kCases[] = {
    {"SoundPackage", Lines(kSettings), Table(kRows), kFiles, "", "0 errors, 0 warnings, 0 notes", 0},
    {"RowNamesAFileThePackageLacks", Lines(kSettings), Table(With(kRows, {"公共组", "README", "doc"})), kFiles,
     "warning: filelist.tcb row 4 (line 15): the package holds no file \"README\": the row installs nothing\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"PackageFileNoRowNames", Lines(kSettings), Table(kRows), With(kFiles, "NEWS"),
     "note: entry \"NEWS\": no row of the file table names it: it is unpacked into the install directory itself\n",
     "0 errors, 0 warnings, 1 note", 0},
    {"UnknownGroup", Lines(kSettings), Table(With(kRows, {"公共祖", "NEWS", ""})), With(kFiles, "NEWS"),
     "warning: filelist.tcb row 4 (line 15): unknown group \"公共祖\": \"NEWS\" is never installed (the groups are "
     "公共组, 客户端 and 服务端)\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"HeaderGivesTooFewRows", Lines(kSettings), Table(kRows, 3), kFiles,
     "warning: filelist.tcb line 1: the header gives 3 rows, but rows up to 3 are written: line 11 and every row "
     "from 3 on are dropped; the header should give 4 rows\n"
     "note: entry \"uninstall.exe\": no row of the file table names it: it is unpacked into the install directory "
     "itself\n",
     "0 errors, 1 warning, 1 note", 0},
    {"HeaderGivesTooManyRows", Lines(kSettings), Table(kRows, 6), kFiles,
     "warning: filelist.tcb line 1: the header gives 6 rows, but the last row written is 3; the header should give "
     "4 rows\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"HeaderGivesTooFewColumns", Lines(kSettings), Table(kRows, -1, 3), kFiles,
     "warning: filelist.tcb line 1: the header gives 3 columns, but columns up to 3 are written: line 4 and every "
     "column from 3 on are dropped; the header should give 4 columns\n"
     "error: filelist.tcb line 1: The file table has fewer than 4 columns\n",
     "1 error, 1 warning, 0 notes", 1},
    {"TwoRowsWithOneBaseName", Lines(kSettings), Table(With(kRows, {"公共组", "bin\\JQ", "bin"})), kFiles,
     "warning: filelist.tcb row 4 (line 15): \"JQ\" is named by row 1 too: only that row counts, this one is never "
     "used\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"KeyWithFullWidthEquals", Lines(With(kSettings, "自启动＝jq")), Table(kRows), kFiles,
     "warning: read3.txt line 5: \"自启动＝\" is not the key \"自启动=\": write it with \"=\" right after the name; "
     "the line is ignored\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"KeyWithBlanksBeforeEquals", Lines({"安装目录 = jq", "项目名称=jq"}), Table(kRows), kFiles,
     "warning: read3.txt line 1: \"安装目录 =\" is not the key \"安装目录=\": write it with \"=\" right after the name; "
     "the line is ignored\n"
     "warning: read3.txt: has no \"安装目录=\" line: the proposed folder is the base folder followed by the "
     "\"项目名称=\" value\n",
     "0 errors, 2 warnings, 0 notes", 0},
    {"StartMenuWithoutUninstall", Lines(kSettings), Table({kRows[0], kRows[1]}), {"jq", "jq.1"},
     "warning: read3.txt line 4: the package puts no \"uninstall.exe\" into the install directory: the uninstall "
     "shortcut \"卸载此程序\" is not made\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"ShortcutTargetNotInTheTable", Lines(With(kSettings, "桌面快捷=jq.exe-jq")), Table(kRows), kFiles,
     "warning: read3.txt line 5: \"jq.exe\" is no file of the file table: no shortcut is made\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"AutostartTargetThePackageLacks", Lines(With(kSettings, "自启动=jqd")), Table(With(kRows, {"公共组", "jqd", ""})),
     kFiles,
     "warning: filelist.tcb row 4 (line 15): the package holds no file \"jqd\": the row installs nothing\n"
     "warning: read3.txt line 5: the package holds no file \"jqd\": no autostart entry is made\n",
     "0 errors, 2 warnings, 0 notes", 0},
    {"EmDashPair", Lines(With(kSettings, "开始菜单=jq——jq——jq")), Table(kRows), kFiles,
     "warning: read3.txt line 5: \"jq——jq——jq\" does not split into FILE-NAME-FOLDER at single \"-\"\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"SettingsNotUtf8",
     // "安装目录=工具" and "项目名称=工具" in GBK.
     "\xB0\xB2\xD7\xB0\xC4\xBF\xC2\xBC=\xB9\xA4\xBE\xDF\r\n\xCF\xEE\xC4\xBF\xC3\xFB\xB3\xC6=\xB9\xA4\xBE\xDF\r\n",
     Table(kRows), kFiles,
     "warning: read3.txt line 1: is not UTF-8: read as GB18030 (with 1 more line); save the file as UTF-8\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"StrayByteInAUtf8Line", Lines(With(kSettings, "# caf\xE9 au lait")), Table(kRows), kFiles,
     "warning: read3.txt line 5: is neither UTF-8 nor GB18030: its bytes are kept as they stand\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"ByteOrderMarkInTheTable", Lines(kSettings), "\xEF\xBB\xBF" + Table(kRows), kFiles,
     "warning: filelist.tcb: begins with a byte-order mark (skipped); save the table without one\n",
     "0 errors, 1 warning, 0 notes", 0},
    {"NamesWindowsCannotHold", Lines(kSettings), Table(With(kRows, {"公共组", "aux.txt", "doc\\what?"})),
     With(With(kFiles, "aux.txt"), "notes."),
     "warning: filelist.tcb row 4 (line 15): \"aux.txt\" is no name Windows can hold\n"
     "warning: filelist.tcb row 4 (line 15): folder \"what?\" is no name Windows can hold\n"
     "warning: entry \"notes.\": \"notes.\" is no name Windows can hold\n"
     "note: entry \"notes.\": no row of the file table names it: it is unpacked into the install directory itself\n",
     "0 errors, 3 warnings, 1 note", 0, "安装包中的路径不安全：\"doc\\what?\""},
    {"NamesThatDifferOnlyInCase", Lines(kSettings), Table(kRows), With(With(kFiles, "README"), "ReadMe"),
     "note: entry \"README\": no row of the file table names it: it is unpacked into the install directory itself\n"
     "warning: entry \"ReadMe\": differs from \"README\" only in letter case: one file overwrites the other\n",
     "0 errors, 1 warning, 1 note", 0, "安装包中的两个名称写到同一个位置：\"README\"与\"ReadMe\""},
    // What the install itself refuses, before its first write, zar check refuses too.
    {"EntryTakesTheJournalsName", Lines(kSettings), Table(kRows), With(kFiles, ".zar-install.journal"),
     "note: entry \".zar-install.journal\": no row of the file table names it: it is unpacked into the install "
     "directory itself\n"
     "error: zar install --type single: zar install and the window refuse the package before the first write: "
     "安装包中的路径不安全：\".zar-install.journal\"\n",
     "1 error, 0 warnings, 1 note", 1},
    {"RowTakesTheRecordsName", Lines(kSettings), Table(With(kRows, {"公共组", "install-record.txt", ""})),
     With(kFiles, "install-record.txt"),
     "error: zar install --type single: zar install and the window refuse the package before the first write: "
     "安装包中的路径不安全：\"install-record.txt\"\n",
     "1 error, 0 warnings, 0 notes", 1},
    {"EntryIntoAFolderNoRowMakes", Lines(kSettings), Table(kRows), With(kFiles, "e\\f.txt"),
     "note: entry \"e\\f.txt\": no row of the file table names it: it is unpacked into the install directory "
     "itself\n"
     "error: zar install --type single: zar install and the window refuse the package before the first write: "
     "安装包中的文件要写入的文件夹不在文件列表中：\"e\\f.txt\"\n",
     "1 error, 0 warnings, 1 note", 1},
    {"OnlyTheServerRefuses", Lines(kSettings), Table(With(kRows, {"服务端", "files.dcb", ""})),
     With(kFiles, "files.dcb"),
     "error: zar install --type server: zar install and the window refuse the package before the first write: "
     "安装包中的路径不安全：\"files.dcb\"\n",
     "1 error, 0 warnings, 0 notes", 1},
    {"SubfolderLeavesTheInstallDirectory", Lines(kSettings), Table(With(kRows, {"公共组", "NEWS", "..\\doc"})),
     With(kFiles, "NEWS"), "error: filelist.tcb row 4 (line 15): Unsafe path in the package: \"..\\doc\"\n",
     "1 error, 0 warnings, 0 notes", 1},
};

class ZarCheckTest : public TZarToolTest, public ::testing::WithParamInterface<TCheckCase> {};

TEST_P(ZarCheckTest, NamesEachMistakeWithItsPlace) {
  const TCheckCase& c = GetParam();
  TArchiveWriter writer;
  writer.Add("read1.txt", "", "jq 是一个处理 JSON 的命令行工具。\r\n");
  writer.Add("read3.txt", "", c.Settings);
  writer.Add("filelist.tcb", "", c.Table);
  // Each listed file gets the distinct content "content of NAME", after the three control files.
  for (const std::string& file : c.Files) writer.Add(file, "", "content of " + file);
  writer.Save(Work("pkg.dat").string());

  std::string out = c.Out;
  std::string tally = c.Tally;
  int exitCode = c.ExitCode;
  const char* windows = std::getenv("ZAR_TOOL_IS_WINDOWS");
  // The extra refusal is expected only when ZAR_TOOL_IS_WINDOWS is exactly "1". Any other value,
  // or none, keeps the case's own expectations.
  if (c.WindowsRefusal != nullptr && windows != nullptr && *windows == '1') {
    out += std::string("error: zar install --type single: zar install and the window refuse the package before the "
                       "first write: ") +
           c.WindowsRefusal + "\n";
    // Only a tally that begins "0 errors" can be rewritten this way. Replacing its first 8
    // characters turns "0 errors, 3 warnings, 1 note" into "1 error, 3 warnings, 1 note".
    ASSERT_TRUE(tally.starts_with("0 errors"));
    tally.replace(0, 8, "1 error");
    exitCode = 1;
  }
  const TProcessResult r = Zar({"check", "pkg.dat"});
  EXPECT_EQ(r.Out, out + tally + "\n");
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.ExitCode, exitCode);
  // --strict turns a warning into a failure; a note stays a note.
  const bool warned = tally.find(" 0 warnings") == std::string::npos;
  // With --strict, any warning gives exit 1. Otherwise the exit code is the same as without
  // --strict, so notes alone never fail.
  EXPECT_EQ(Zar({"check", "--strict", "pkg.dat"}).ExitCode, warned ? 1 : exitCode);
}

// The cases' labels become the test names, so each must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(BrokenPackages, ZarCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar::testing
