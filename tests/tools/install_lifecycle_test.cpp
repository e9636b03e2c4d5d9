// After the install, through the built zar: the record, verify, uninstall and an install
// over an earlier one, each case from a fresh install of a small package with a desktop
// shortcut, a Start-menu folder and an autostart entry.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/stream_digest.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/system_reason.h"
#include "support/archive_builder.h"
#include "support/run_process.h"
#include "support/scoped_env.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::FilesUnder;
using testing::TProcessResult;
using testing::TTableRow;

// Each row is group, file name and subfolder below the install directory; an empty subfolder puts
// the file at the top, so a.txt and uninstall.exe land there while tool.sh goes to bin and
// readme.txt to doc.
const std::vector<TTableRow> kRows = {{"公共组", "a.txt", ""},
                                      {"公共组", "tool.sh", "bin"},
                                      {"公共组", "readme.txt", "doc"},
                                      {"公共组", "uninstall.exe", ""}};
// One desktop link, two Start-menu links in the folder 工具箱 (each written file-name-folder) and one
// autostart entry; the install adds 卸载此程序 to that folder itself, which is why kDesktop holds five
// files from four shortcut lines.
const std::vector<std::string> kSettings = {"项目名称=工具箱", "桌面快捷=tool.sh-工具", "开始菜单=tool.sh-工具-工具箱",
                                            "开始菜单=readme.txt-说明-工具箱", "自启动=tool.sh"};
// tool.sh and uninstall.exe carry the same 17 bytes, so their record lines share size and digest.
const testing::TPackageFiles kFiles = {{"a.txt", "alpha\n"},
                                       {"tool.sh", "#!/bin/sh\nexit 0\n"},
                                       {"readme.txt", "read me\n"},
                                       {"uninstall.exe", "#!/bin/sh\nexit 0\n"}};

// What the first install leaves in the install directory.
const std::vector<std::string> kInstalled = {"a.txt",           "bin/tool.sh",        "doc/readme.txt",
                                             "filelist.tcb",    "files.dcb",          "install-log.txt",
                                             "install-record.txt", "install.txt",     "read1.txt",
                                             "read3.txt",       "uninstall.exe"};
// And on the desktop: the desktop link, the Start-menu folder's links, the autostart entry.
const std::vector<std::string> kDesktop = {"autostart/tool.desktop", "desktop/工具.desktop",
                                           "menu/工具箱/卸载此程序.desktop", "menu/工具箱/工具.desktop",
                                           "menu/工具箱/说明.desktop"};

// Each instance owns a fresh TTestEnvironment: the install goes to "inst", files meant to survive
// go to its sibling "outside", and every process runs with "io" as its extra folder.
class TLifecycle {
 public:
  // Zar and RunProcess use "io", so it must exist before the first run.
  TLifecycle() { std::filesystem::create_directories(env_ / "io"); }

  std::string Dir() const { return env_ / "inst"; }
  std::string In(const std::string& relative) const { return Dir() + "/" + relative; }
  // "outside" sits beside "inst", so "../outside/x" read from the install directory reaches it.
  std::string Outside(const std::string& relative) const { return env_ / ("outside/" + relative); }

  // The package folder is the working directory, which is how install finds the archive
  // SavePackage saved without a --package option.
  TProcessResult Zar(const std::vector<std::string>& args) {
    return testing::RunProcess(ZAR_TOOL_PATH, args, env_.Package(), env_ / "io");
  }
  // --no-start keeps the autostart program from being run by the install.
  TProcessResult Install() { return Zar({"install", "--dir", Dir(), "--type", "single", "--no-start"}); }
  void SavePackage(const std::vector<TTableRow>& rows, const std::vector<std::string>& settings,
                   const testing::TPackageFiles& files) {
    env_.SaveArchive(testing::Package(rows, settings, files));
  }
  // The package with readme.txt's digest wrong: the run fails when it reaches it.
  void SaveDamagedPackage() {
    std::vector<testing::TRawEntry> entries;
    std::string data;
    const testing::TPackageFiles all = {{"read1.txt", "说明\r\n"},
                                        {"read3.txt", testing::SettingsText(kSettings)},
                                        {"filelist.tcb", testing::FileTableText(kRows)},
                                        {"a.txt", "alpha 2\n"},
                                        {"tool.sh", "#!/bin/sh\nexit 2\n"},
                                        {"readme.txt", "read me 2\n"}};
    // readme.txt comes last, so a.txt and tool.sh have already been replaced when the bad digest
    // stops the run, and the restore has real work to undo.
    for (const auto& [name, content] : all) {
      const std::string packed = ZlibCompress(content);
      // The second argument is what the entry's digest is taken from; giving readme.txt "other"
      // makes its unpacked bytes disagree with the table.
      entries.push_back(testing::EntryFor(name, name == "readme.txt" ? "other" : content, packed,
                                          static_cast<int64_t>(data.size())));
      // Each entry's offset is the data length before its own bytes are appended, so the entries
      // point at consecutive spans of the data block.
      data += packed;
    }
    WriteFileAtomic(env_.Archive(), testing::BuildRawArchive(testing::EncodeTable(entries), data));
  }

  // Every desktop file the install may touch, under "desktop/", "menu/" and "autostart/".
  std::vector<std::string> DesktopFiles() const {
    std::vector<std::string> files;
    // The prefixes come in the order autostart, desktop, menu, so the result compares directly
    // with kDesktop.
    for (const auto& [prefix, folder] : {std::pair<std::string, std::string>{"autostart/", "xdg/config/autostart"},
                                        {"desktop/", "home/Desktop"},
                                        {"menu/", "xdg/data/applications"}}) {
      for (const std::string& file : FilesUnder(env_ / folder)) files.push_back(prefix + file);
    }
    return files;
  }
  std::string Record() const { return ReadFileBytes(In("install-record.txt")); }
  // The whole record is read and rewritten with the lines at its end, so earlier lines stay as the
  // install wrote them.
  void AppendToRecord(const std::string& lines) { WriteFileAtomic(In("install-record.txt"), Record() + lines); }
  void Put(const std::string& path, const std::string& bytes) {
    // Parents are made first because cases write into folders that do not exist yet, such as
    // outside/linked.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAtomic(path, bytes);
  }

  // Public so the cases' lambdas can build paths under the environment.
  testing::TTestEnvironment env_;
};

// One scenario: Arrange changes the first install, Command runs against it, and the remaining
// fields are what must hold afterwards.
struct TLifecycleCase {
  // Becomes the test's name, so it must be a valid gtest name.
  const char* Label;
  std::function<void(TLifecycle&)> Arrange;  // after the first install
  std::vector<std::string> Command;          // "{dir}" stands for the install directory
  int ExitCode;
  std::vector<std::string> OutHas;           // lines the output holds
  std::vector<std::string> Files;            // in the install directory afterwards
  std::vector<std::string> Desktop;          // desktop files afterwards
  // Optional; the test skips it when empty.
  std::function<void(TLifecycle&)> Check = {};
};

// Hex digest in the form the record's fourth file column holds.
std::string Md5(std::string_view bytes) { return DigestToHex(BytesDigest(bytes)); }

// Takes its own copy and keeps the order of what remains, so the result can be compared against
// FilesUnder directly.
std::vector<std::string> Without(std::vector<std::string> all, const std::vector<std::string>& gone) {
  std::erase_if(all, [&](const std::string& item) { return std::find(gone.begin(), gone.end(), item) != gone.end(); });
  return all;
}

// The first install and its checks run before every case. Verify counts 9 recorded files out of
// the 11 installed, because install-log.txt and install-record.txt have no file lines in the
// record.
const TLifecycleCase kCases[] = {
    {"VerifyMatches", nullptr, {"verify", "--dir", "{dir}"}, 0, {"9 files match the install record"}, kInstalled,
     kDesktop},
    {"VerifyNamesEachDifference",
     [](TLifecycle& t) {
       // One edit, one removal and one new file: each must get its own line and its own count.
       t.Put(t.In("a.txt"), "alpha, edited\n");
       RemovePath(t.In("doc/readme.txt"));
       t.Put(t.In("doc/notes.txt"), "mine\n");
     },
     {"verify", "--jobs", "2", "--dir", "{dir}"},
     1,
     {"changed: a.txt", "missing: doc/readme.txt", "added: doc/notes.txt",
      "1 changed, 1 missing, 1 added of 9 recorded files"},
     [] {
       std::vector<std::string> files = Without(kInstalled, {"doc/readme.txt"});
       // Index 2 is doc/notes.txt's place in sorted order, after a.txt and bin/tool.sh.
       files.insert(files.begin() + 2, "doc/notes.txt");
       return files;
     }(),
     kDesktop},
    {"UninstallRemovesEverything",
     nullptr,
     {"uninstall", "--dir", "{dir}"},
     0,
     {"删除快捷-工具-成功!", "删除快捷-工具箱-说明-成功!", "删除自启动-tool-成功!"},
     {},
     {},
     [](TLifecycle& t) { EXPECT_FALSE(PathExists(t.Dir())); }},
    {"UninstallKeepsAChangedFileAndWhatTheUserAdded",
     [](TLifecycle& t) {
       // Exit code 1 with exactly these two left behind: every unchanged recorded file, folder and
       // desktop file is still expected to go.
       t.Put(t.In("bin/tool.sh"), "#!/bin/sh\necho mine\n");
       t.Put(t.In("doc/notes.txt"), "mine\n");
     },
     {"uninstall", "--dir", "{dir}"},
     1,
     {},
     {"bin/tool.sh", "doc/notes.txt"},
     {},
     [](TLifecycle& t) { EXPECT_EQ(ReadFileBytes(t.In("bin/tool.sh")), "#!/bin/sh\necho mine\n"); }},
    {"UninstallLeavesShortcutsOfOtherPrograms",
     [](TLifecycle& t) {
       // Another program took the desktop link's name since.
       t.Put(t.env_ / "home/Desktop/工具.desktop", "[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/other\n");
     },
     {"uninstall", "--dir", "{dir}"},
     0,
     {"删除快捷-工具-未删除（不属于此安装）"},
     {},
     {"desktop/工具.desktop"}},
    {"ReinstallKeepsAChangedFileAsBak",
     [](TLifecycle& t) { t.Put(t.In("a.txt"), "alpha, edited\n"); },
     {"install", "--dir", "{dir}", "--type", "single", "--no-start"},
     0,
     {"{dir}/a.txt已被修改，保留为{dir}/a.txt.bak", "已保留您修改过的文件：{dir}/a.txt.bak"},
     [] {
       std::vector<std::string> files = kInstalled;
       // Index 1 is where a.txt.bak sorts, right after a.txt.
       files.insert(files.begin() + 1, "a.txt.bak");
       return files;
     }(),
     kDesktop,
     [](TLifecycle& t) {
       // The package's bytes replace the edit, and the edit survives only in the .bak copy.
       EXPECT_EQ(ReadFileBytes(t.In("a.txt")), "alpha\n");
       EXPECT_EQ(ReadFileBytes(t.In("a.txt.bak")), "alpha, edited\n");
       // The .bak has no record line, so verify reports it as added while still counting 9
       // recorded files.
       EXPECT_EQ(t.Zar({"verify", "--dir", t.Dir()}).Out, "added: a.txt.bak\n0 changed, 0 missing, 1 added of 9 recorded files\n");
     }},
    {"UpdateDropsWhatTheNewPackageNoLongerHas",
     [](TLifecycle& t) {
       // The new package drops readme.txt, its Start-menu line and the autostart line, so the
       // expected desktop files lose both 说明 and the autostart entry.
       t.SavePackage({kRows[0], kRows[1], kRows[3]}, {"项目名称=工具箱", "桌面快捷=tool.sh-工具", "开始菜单=tool.sh-工具-工具箱"},
                     {kFiles[0], kFiles[1], kFiles[3]});
     },
     {"install", "--dir", "{dir}", "--type", "single", "--no-start"},
     0,
     {"{dir}/doc/readme.txt已删除"},
     Without(kInstalled, {"doc/readme.txt"}),
     {"desktop/工具.desktop", "menu/工具箱/卸载此程序.desktop", "menu/工具箱/工具.desktop"},
     [](TLifecycle& t) {
       // doc held only readme.txt, so the folder itself must go, and the new record must not
       // mention the file.
       EXPECT_FALSE(PathExists(t.In("doc")));
       EXPECT_EQ(t.Record().find("readme"), std::string::npos);
     }},
    {"UpdateKeepsADroppedFileTheUserChanged",
     [](TLifecycle& t) {
       // The user's edit keeps doc/readme.txt after the update, yet its Start-menu link 说明 is
       // expected gone even though kSettings still names it.
       t.Put(t.In("doc/readme.txt"), "my notes\n");
       t.SavePackage({kRows[0], kRows[1], kRows[3]}, kSettings, {kFiles[0], kFiles[1], kFiles[3]});
     },
     {"install", "--dir", "{dir}", "--type", "single", "--no-start"},
     0,
     {},
     kInstalled,
     Without(kDesktop, {"menu/工具箱/说明.desktop"})},
    {"FailedUpdateLeavesTheEarlierInstallAsItWas",
     [](TLifecycle& t) {
       // The edit made before the failed run must still be there afterwards, which shows the
       // restore brings back the state as it was and not the first install's bytes.
       t.Put(t.In("a.txt"), "alpha, edited\n");
       t.SaveDamagedPackage();
     },
     {"install", "--dir", "{dir}", "--type", "single", "--no-start"},
     1,
     {"安装前的状态已恢复"},
     kInstalled,
     kDesktop,
     [](TLifecycle& t) {
       EXPECT_EQ(ReadFileBytes(t.In("a.txt")), "alpha, edited\n");
       EXPECT_EQ(ReadFileBytes(t.In("uninstall.exe")), "#!/bin/sh\nexit 0\n");
       // Once restored, the record still describes the first install, so the only difference
       // verify finds is the user's edit.
       EXPECT_EQ(t.Zar({"verify", "--dir", t.Dir()}).Out, "changed: a.txt\n1 changed, 0 missing, 0 added of 9 recorded files\n");
     }},
    {"HostileRecordRemovesNothingOutside",
     [](TLifecycle& t) {
       // Every appended line names something outside the install or a desktop file the install
       // never made: a relative climb, an absolute path, a path through a symlink, a
       // backslash-separated climb, a folder, two shortcuts and an autostart entry.
       const std::string bytes = "not yours\n";
       t.Put(t.Outside("victim.txt"), bytes);
       t.Put(t.Outside("linked/victim.txt"), bytes);
       std::filesystem::create_directories(t.Outside("empty"));
       // bin/link points into outside/linked, so bin/link/victim.txt looks like an install path
       // but is not.
       std::filesystem::create_symlink(t.Outside("linked"), t.In("bin/link"));
       t.Put(t.env_ / "home/Desktop/other.desktop", "[Desktop Entry]\nType=Application\nName=o\nExec=/usr/bin/o\n");
       // "not yours\n" is 10 bytes, so every file line claims size 10 and the matching digest, as
       // a real line would.
       const std::string size = std::to_string(bytes.size());
       t.AppendToRecord("file\t../outside/victim.txt\t" + size + "\t" + Md5(bytes) + "\n" +
                        "file\t" + t.Outside("victim.txt") + "\t" + size + "\t" + Md5(bytes) + "\n" +
                        "file\tbin/link/victim.txt\t" + size + "\t" + Md5(bytes) + "\n" +
                        "file\tdoc\\\\..\\\\..\\\\outside\\\\victim.txt\t" + size + "\t" + Md5(bytes) + "\n" +
                        "folder\t../outside/empty\n" + "shortcut\t\t../Desktop/other\tbin/tool.sh\n" +
                        "shortcut\t../..\tother\tbin/tool.sh\n" + "autostart\t../../home/Desktop/other\tbin/tool.sh\n");
     },
     {"uninstall", "--dir", "{dir}"},
     1,
     {"安装记录中的路径不安全，未删除：../outside/victim.txt", "安装记录中的路径不安全，未删除：bin/link/victim.txt",
      "安装记录中的路径不安全，未删除：../outside/empty"},
     {},  // the link stays in bin, and FilesUnder does not follow it
     {"desktop/other.desktop"},
     [](TLifecycle& t) {
       // The link is left in place, and neither the outside files nor the empty outside folder are
       // removed.
       EXPECT_TRUE(std::filesystem::is_symlink(t.In("bin/link")));
       EXPECT_EQ(FilesUnder(t.Outside("")), (std::vector<std::string>{"linked/victim.txt", "victim.txt"}));
       EXPECT_TRUE(std::filesystem::is_directory(t.Outside("empty")));
     }},
    {"DamagedRecordRemovesNothing",
     [](TLifecycle& t) { t.AppendToRecord("file\ta.txt\t6\n"); },
     {"uninstall", "--dir", "{dir}"},
     1,
     {},
     kInstalled,
     kDesktop},
};

std::string WithDir(std::string text, const std::string& dir) {
  // 5 is the length of "{dir}"; each pass searches from the start again, so every occurrence is
  // replaced.
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

class InstallLifecycleTest : public ::testing::TestWithParam<TLifecycleCase> {};

TEST_P(InstallLifecycleTest, EndsAsExpected) {
  const TLifecycleCase& c = GetParam();
  TLifecycle t;
  t.SavePackage(kRows, kSettings, kFiles);
  const TProcessResult first = t.Install();
  // The first install must match exactly before Arrange, or a case's expectations would be judged
  // against the wrong starting state.
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  ASSERT_EQ(FilesUnder(t.Dir()), kInstalled);
  ASSERT_EQ(t.DesktopFiles(), kDesktop);
  // The install log holds exactly what the install printed on standard output.
  EXPECT_EQ(ReadFileBytes(t.In("install-log.txt")), first.Out);
  if (c.Arrange) c.Arrange(t);

  std::vector<std::string> args;
  for (const std::string& arg : c.Command) args.push_back(WithDir(arg, t.Dir()));
  const TProcessResult result = t.Zar(args);
  EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Out << result.Err;
  for (const std::string& line : c.OutHas)
    EXPECT_NE(("\n" + result.Out).find("\n" + WithDir(line, t.Dir()) + "\n"), std::string::npos) << result.Out;
  EXPECT_EQ(FilesUnder(t.Dir()), c.Files);
  EXPECT_EQ(t.DesktopFiles(), c.Desktop);
  if (c.Check) c.Check(t);
}

// The case's Label becomes the test name.
INSTANTIATE_TEST_SUITE_P(AfterTheInstall, InstallLifecycleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TLifecycleCase>& info) { return info.param.Label; });

// The record's lines, as a vendor's script would read them.
TEST(InstallRecordTest, ListsWhatTheRunMade) {
  TLifecycle t;
  t.SavePackage(kRows, kSettings, kFiles);
  ASSERT_EQ(t.Install().ExitCode, 0);
  std::string record = t.Record();
  // The time value changes from run to run, so its text is cut out and only "time\t" with its
  // newline is compared.
  const size_t time = record.find("time\t");
  ASSERT_NE(time, std::string::npos);
  // Removes from just after "time\t" up to the newline; for "time\t12:00\n" the five characters
  // between go and "time\t\n" remains.
  record.erase(time + 5, record.find('\n', time) - time - 5);
  const std::string settings = testing::SettingsText(kSettings);
  // Files come in install order: install.txt, files.dcb, read1.txt, read3.txt, filelist.tcb, then
  // the table rows. install.txt has read3.txt's size and digest. read1.txt is 8 bytes: six for 说明
  // in UTF-8 plus CR LF. Shortcut lines give folder, name and target; the desktop link has an
  // empty folder.
  EXPECT_EQ(record, "zar-install-record\t1\ntitle\t工具箱\ntype\tsingle\ntime\t\nfolder\tbin\nfolder\tdoc\n"
                    "file\tinstall.txt\t" + std::to_string(settings.size()) + "\t" + Md5(settings) + "\n" +
                    "file\tfiles.dcb\t" + std::to_string(ReadFileBytes(t.In("files.dcb")).size()) + "\t" +
                    Md5(ReadFileBytes(t.In("files.dcb"))) + "\n" +
                    "file\tread1.txt\t8\t" + Md5("说明\r\n") + "\n" +
                    "file\tread3.txt\t" + std::to_string(settings.size()) + "\t" + Md5(settings) + "\n" +
                    "file\tfilelist.tcb\t" + std::to_string(ReadFileBytes(t.In("filelist.tcb")).size()) + "\t" +
                    Md5(ReadFileBytes(t.In("filelist.tcb"))) + "\n" +
                    "file\ta.txt\t6\t" + Md5("alpha\n") + "\n" +
                    "file\tbin/tool.sh\t17\t" + Md5("#!/bin/sh\nexit 0\n") + "\n" +
                    "file\tdoc/readme.txt\t8\t" + Md5("read me\n") + "\n" +
                    "file\tuninstall.exe\t17\t" + Md5("#!/bin/sh\nexit 0\n") + "\n" +
                    "shortcut\t\t工具\tbin/tool.sh\nshortcut\t工具箱\t工具\tbin/tool.sh\n"
                    "shortcut\t工具箱\t说明\tdoc/readme.txt\nshortcut\t工具箱\t卸载此程序\tuninstall.exe\n"
                    "autostart\ttool\tbin/tool.sh\n");
}

// The demo package carries the project's uninstaller as its uninstall.exe: started from
// the install directory it removes that install, once someone agreed.
TEST(DemoUninstallerTest, RemovesTheInstallItLiesIn) {
  TLifecycle t;
  // The demo archive takes the place where install looks for a package.
  std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, t.env_.Archive());
  ASSERT_EQ(t.Zar({"install", "--dir", t.Dir(), "--type", "client", "--no-start"}).ExitCode, 0);
  // Snapshot used to show that each refused run removed nothing.
  const std::vector<std::string> installed = FilesUnder(t.Dir());
  const std::string program = t.In("uninstall.exe");

  // Nobody at a terminal and no display to ask on (with one it asks in its window): nothing
  // is removed.
  {
    // The scoped environment puts the unset variables back when the block ends.
    testing::TScopedEnv noDisplay;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) noDisplay.Unset(name);
    const TProcessResult unasked = testing::RunProcess(program, {}, t.env_.Package(), t.env_ / "io");
    EXPECT_EQ(unasked.ExitCode, 2);
    EXPECT_EQ(unasked.Err, "没有可以回答的终端：请在终端中运行卸载程序，或加 --yes\n");
    EXPECT_EQ(FilesUnder(t.Dir()), installed);
  }

  // With a display it starts its window, the Qt program installed beside it; without that
  // program it says what is missing and what works without it, and removes nothing.
  {
    testing::TScopedEnv display;
    display.Set("QT_QPA_PLATFORM", "offscreen");
    // Moving the window program out makes it missing; it is moved back before the comparison so
    // the snapshot still matches.
    std::filesystem::rename(t.In("uninstall-window"), t.env_ / "uninstall-window");
    const TProcessResult noWindow = testing::RunProcess(program, {}, t.env_.Package(), t.env_ / "io");
    EXPECT_EQ(noWindow.ExitCode, 1);
    EXPECT_EQ(noWindow.Err, "不能打开卸载窗口：找不到窗口程序\"" + t.In("uninstall-window") +
                                "\"（" + SystemReasonText(ENOENT, TLanguage::Chinese) + "）。在终端中运行卸载程序，或加 --yes，都不需要它，也不需要 Qt\n");
    std::filesystem::rename(t.env_ / "uninstall-window", t.In("uninstall-window"));
    EXPECT_EQ(FilesUnder(t.Dir()), installed);
  }

  // The terminal mode needs no Qt: the program the package carries links none.
  const TProcessResult needed = testing::RunProcess("/usr/bin/readelf", {"-d", program}, t.env_.Package(), t.env_ / "io");
  // Requiring at least one NEEDED entry keeps the libQt check from passing on empty readelf
  // output.
  EXPECT_NE(needed.Out.find("(NEEDED)"), std::string::npos) << needed.Out;
  EXPECT_EQ(needed.Out.find("libQt"), std::string::npos) << needed.Out;

  // --yes removes the whole install directory and every desktop file the install made.
  const TProcessResult agreed = testing::RunProcess(program, {"--yes"}, t.env_.Package(), t.env_ / "io");
  EXPECT_EQ(agreed.ExitCode, 0) << agreed.Out << agreed.Err;
  EXPECT_TRUE(agreed.Out.ends_with("卸载完成\n")) << agreed.Out;
  EXPECT_FALSE(PathExists(t.Dir()));
  EXPECT_EQ(t.DesktopFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zar
