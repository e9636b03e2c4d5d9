// Packages as vendors make them, through zar create, zar extract and zar install run as
// processes: setup data in an older editor's encoding, a file table with a byte-order
// mark, settings without a usable folder, and a program's folder tree packed whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/archive_writer.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/run_process.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::FilesUnder;
using testing::TProcessResult;
using testing::TTestEnvironment;

// Every tool run gets "io" as its extra folder, and each test chooses its own working directory.
class VendorPackageTest : public ::testing::Test {
 protected:
  VendorPackageTest() { std::filesystem::create_directories(env_ / "io"); }

  TProcessResult Zar(const std::vector<std::string>& args, const std::string& folder) {
    return testing::RunProcess(ZAR_TOOL_PATH, args, folder, env_ / "io");
  }
  // Runs from the package folder, so the archive saved there is found without --package.
  TProcessResult Install(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"install"};
    args.insert(args.end(), options.begin(), options.end());
    return Zar(args, env_.Package());
  }
  // Paths are relative to the environment, and missing parent folders are made first.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = env_ / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteFileAtomic(path.string(), bytes);
  }

  TTestEnvironment env_;
};

// A file table with a header, one heading row and the rows' cells, CR LF ended.
std::string TableText(const std::vector<std::vector<std::string>>& rows) {
  std::string text = "4," + std::to_string(rows.size() + 1) + ",1,1\r\n";
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      text += std::to_string(c + 1) + "," + std::to_string(r + 1) + "," + rows[r][c] + "\r\n";
  return text;
}

struct TSetupDataCase {
  const char* Label;
  std::string Settings;
  std::string Table;
  std::string Folder;                // the proposed install directory below $HOME
  std::vector<std::string> Files;    // what lands there
};

const std::string kToolTable = TableText({{"公共组", "tool.sh", "bin"}, {"公共组", "tool.1", "man"}});
// Not in sorted order; the test sorts a copy before comparing.
const std::vector<std::string> kToolFiles = {"bin/tool.sh", "files.dcb", "install-log.txt", "install-record.txt",
                                             "install.txt", "man/tool.1", "read3.txt", "filelist.tcb"};

// The last three cases show fallbacks: spaces around "=" keep the line from being read as the
// install-directory key, and a project name containing "/" is replaced by 程序.
const TSetupDataCase kSetupDataCases[] = {
    {"SettingsInGbk",
     // "安装目录=工具" and "项目名称=工具" in GBK.
     "\xB0\xB2\xD7\xB0\xC4\xBF\xC2\xBC=\xB9\xA4\xBE\xDF\r\n\xCF\xEE\xC4\xBF\xC3\xFB\xB3\xC6=\xB9\xA4\xBE\xDF\r\n",
     kToolTable, "MyProgram/工具", kToolFiles},
    {"TableInGbk", "安装目录=tool\r\n",
     // The rows' group "公共组" in GBK.
     "4,3,1,1\r\n1,1,\xB9\xAB\xB9\xB2\xD7\xE9\r\n2,1,tool.sh\r\n3,1,bin\r\n1,2,\xB9\xAB\xB9\xB2\xD7\xE9\r\n2,2,tool.1\r\n"
     "3,2,man\r\n",
     "MyProgram/tool", kToolFiles},
    {"TableWithByteOrderMark", "安装目录=tool\r\n", "\xEF\xBB\xBF" + kToolTable, "MyProgram/tool", kToolFiles},
    {"NoInstallDirLineTakesTheProjectName", "项目名称=工具箱\r\n", kToolTable, "MyProgram/工具箱", kToolFiles},
    {"InstallDirWithBlanksTakesTheProjectName", "安装目录 = tool\r\n项目名称=工具箱\r\n", kToolTable,
     "MyProgram/工具箱", kToolFiles},
    // Never the base folder itself: every program proposed below it shares it.
    {"UnsafeProjectNameGetsTheDefaultFolder", "项目名称=a/b\r\n", kToolTable, "MyProgram/程序", kToolFiles},
};

class SetupDataInstallTest : public VendorPackageTest, public ::testing::WithParamInterface<TSetupDataCase> {};

TEST_P(SetupDataInstallTest, InstallsEveryFileWhereTheTableSays) {
  const TSetupDataCase& c = GetParam();
  TArchiveWriter writer;
  // The package holds only the settings, the table and the two files it names; no read1.txt is
  // packed, so none is installed.
  writer.Add("read3.txt", "", c.Settings);
  writer.Add("filelist.tcb", "", c.Table);
  writer.Add("tool.sh", "", "#!/bin/sh\nexit 0\n");
  writer.Add("tool.1", "", ".TH TOOL 1\n");
  env_.SaveArchive(writer);

  const TProcessResult result = Install({});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  const std::string dir = env_.Home() + "/" + c.Folder;
  // The first output line must name the proposed directory under the environment's home.
  EXPECT_EQ(result.Out.substr(0, result.Out.find('\n')), "安装目录：" + dir);
  std::vector<std::string> expected = c.Files;
  // FilesUnder is compared with a sorted list, so the case's list is sorted first.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesUnder(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(VendorsWrite, SetupDataInstallTest, ::testing::ValuesIn(kSetupDataCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(VendorPackageTest, SettingsInGbkReachTheInstalledCopyAsUtf8) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", "\xB0\xB2\xD7\xB0\xC4\xBF\xC2\xBC=\xB9\xA4\xBE\xDF\r\n");  // 安装目录=工具 in GBK
  env_.SaveArchive(writer);
  const std::string dir = env_.Home() + "/MyProgram/工具";
  ASSERT_EQ(Install({}).ExitCode, 0);
  // The installed copy is UTF-8 and keeps the CR LF line ending.
  EXPECT_EQ(ReadFileBytes(dir + "/install.txt"), "安装目录=工具\r\n");
}

// A folder tree packed whole comes back whole: by name through zar extract, and in its
// folders through zar install and the file table that names them.
TEST_F(VendorPackageTest, CreatedTreeRoundTripsThroughExtractAndInstall) {
  Put("src/tool/setup/read3.txt", "安装目录=tool\r\n自启动=tool.sh\r\n");
  Put("src/tool/setup/filelist.tcb",
      TableText({{"公共组", "tool.sh", "bin"}, {"公共组", "tool.1", "man"}, {"公共组", "README", "doc"}}));
  // If the installed script ran, it would leave a file named started beside itself.
  Put("src/tool/bin/tool.sh", "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
  Put("src/tool/man/tool.1", ".TH TOOL 1\n");
  Put("src/tool/doc/README", "read me\n");
  Put("src/tool/setup/read1.txt", "工具\r\n");

  const std::string archive = env_ / "out/myzib.dat";
  std::filesystem::create_directories(env_ / "out");
  // Paths are stored relative to the -C folder, and the folders are given in the order setup, bin,
  // man, doc.
  const TProcessResult created = Zar({"create", archive, "-C", env_ / "src/tool", "setup", "bin", "man", "doc"},
                                     env_ / "io");
  ASSERT_EQ(created.ExitCode, 0) << created.Err;
  EXPECT_EQ(created.Err, "");

  const TProcessResult listed = Zar({"list", archive}, env_ / "io");
  std::vector<std::string> paths;
  for (size_t at = 0; at < listed.Out.size();) {
    const size_t end = listed.Out.find('\n', at);
    const std::string line = listed.Out.substr(at, end - at);
    // Each list line is tab-separated; this takes the second field (name) and the third (stored
    // path) and joins them with a space.
    const size_t name = line.find('\t') + 1, path = line.find('\t', name) + 1;
    paths.push_back(line.substr(name, path - name - 1) + " " + line.substr(path, line.find('\t', path) - path));
    at = end + 1;
  }
  // Folders in the order given, each one's entries in name order; paths relative to -C.
  EXPECT_EQ(paths, (std::vector<std::string>{"filelist.tcb setup/filelist.tcb", "read1.txt setup/read1.txt",
                                             "read3.txt setup/read3.txt", "tool.sh bin/tool.sh",
                                             "tool.1 man/tool.1", "README doc/README"}));

  const TProcessResult extracted = Zar({"extract", archive, "-C", env_ / "flat"}, env_ / "io");
  ASSERT_EQ(extracted.ExitCode, 0) << extracted.Err;
  // extract puts entries in its target by name alone, so tool.1 and README sit at the top and not
  // in man or doc.
  EXPECT_EQ(ReadFileBytes(env_ / "flat/tool.1"), ".TH TOOL 1\n");
  EXPECT_EQ(ReadFileBytes(env_ / "flat/README"), "read me\n");

  const std::string dir = env_ / "inst";
  // The archive comes from out/ through --package, and none is saved in the package folder.
  const TProcessResult installed = Install({"--package", archive, "--dir", dir, "--no-start"});
  ASSERT_EQ(installed.ExitCode, 0) << installed.Err;
  for (const char* file : {"bin/tool.sh", "man/tool.1", "doc/README"})
    EXPECT_EQ(ReadFileBytes(dir + "/" + file), ReadFileBytes(env_ / ("src/tool/" + std::string(file)))) << file;
  // --no-start: the entry is made, the program is not started.
  EXPECT_NE(installed.Out.find("自启动创建-" + dir + "/bin/tool.sh-成功!\n"), std::string::npos) << installed.Out;
  // The program is not started, so the started message must not appear in the output.
  EXPECT_EQ(installed.Out.find("己启动"), std::string::npos) << installed.Out;
  // The autostart entry is named after tool.sh without its extension.
  EXPECT_EQ(FilesUnder(env_ / "xdg/config/autostart"), std::vector<std::string>{"tool.desktop"});
  EXPECT_FALSE(FileExists(env_.Archive())) << "the package was taken from elsewhere";
}

TEST_F(VendorPackageTest, CreateRefusesAPathOutsideItsFolder) {
  Put("src/a.txt", "a");
  Put("other/b.txt", "b");
  // A relative path that climbs out and an absolute path are both refused with the same message.
  for (const std::string& operand : {std::string("../other/b.txt"), env_ / "other/b.txt"}) {
    const TProcessResult r = Zar({"create", env_ / "x.dat", "-C", env_ / "src", "a.txt", operand}, env_ / "io");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "Cannot pack \"" + operand + "\": its path leads out of the folder \"" + (env_ / "src") +
                         "\"; name a folder that holds it with -C\n");
    // A refused create leaves no archive behind.
    EXPECT_FALSE(FileExists(env_ / "x.dat"));
  }
}

TEST_F(VendorPackageTest, CreateNamesTheMistakesAndStrictRefusesToWrite) {
  Put("src/read3.txt", "安装目录=tool\r\n桌面快捷＝tool.sh-工具\r\n");
  Put("src/filelist.tcb", TableText({{"公共组", "tool.sh", "bin"}}));
  Put("src/tool.sh", "#!/bin/sh\n");
  const std::string warning =
      "warning: read3.txt line 2: \"桌面快捷＝\" is not the key \"桌面快捷=\": write it with \"=\" right after the "
      "name; the line is ignored\n";

  // Without --strict the warning is printed, the exit code stays 0 and the archive is written.
  const TProcessResult plain = Zar({"create", env_ / "x.dat", "."}, env_ / "src");
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_EQ(plain.Err, warning);
  EXPECT_TRUE(FileExists(env_ / "x.dat"));

  const TProcessResult strict = Zar({"create", env_ / "y.dat", "--strict", "."}, env_ / "src");
  // --strict turns the single warning into a refusal, with the counts appended after the warning.
  EXPECT_EQ(strict.ExitCode, 1);
  EXPECT_EQ(strict.Err, warning + "Not written: the package has 0 errors, 1 warning, 0 notes (--strict makes "
                                  "warnings errors)\n");
  EXPECT_FALSE(FileExists(env_ / "y.dat"));
}

}  // namespace
}  // namespace zar
