/*
 * Tests TXdgDesktop's three jobs: writing desktop and start-menu shortcuts, registering autostart
 * entries, and starting programs or documents detached. Each test runs in a fresh temporary
 * folder, and the fixture points HOME and the XDG variables into it, so every path the code under
 * test resolves can be inspected afterwards. Written entries are compared byte for byte or read
 * back through ReadEntry, then checked by desktop-file-validate through EXPECT_VALID_ENTRY.
 * Parameterized suites cover awkward target paths, refused names and folders, unwritable
 * destinations, existing entries that may or may not be replaced, and programs that must not
 * start. Refusals are proved by comparing Tree() before and after the call.
 */
#include "desktop/desktop_xdg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "desktop/desktop_entry.h"
#include "entry_check.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/text_lines.h"
#include "support/scoped_env.h"
#include "support/test_support.h"
#include "support/wait_for.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadEntry;
using testing::TScopedEnv;
using testing::TTempDir;
using testing::WaitFor;

// A file under the temporary folder, its folders made; returns its full path.
std::string MakeFileAt(const TTempDir& tmp, const std::string& relative, const std::string& content, bool executable) {
  const std::string path = tmp / relative;
  // The parent folders are made first; create_directories does nothing for folders that already
  // exist.
  fs::create_directories(fs::path(path).parent_path());
  WriteFileAtomic(path, content);
  // Only the owner execute bit is added; the other permission bits stay as the write left them.
  if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
  return path;
}

bool OwnerMayExecute(const std::string& path) {
  // Only the owner bit is looked at, so group and other execute bits do not count.
  return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  // Not recursive, and bare file names only, so results compare directly against sets of names
  // such as "Tool.desktop".
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
  return names;
}

// Puts write access back on a folder a test made read-only, so that it can be removed.
class TRestoreWritable {
 public:
  explicit TRestoreWritable(std::string path) : path_(std::move(path)) {}
  ~TRestoreWritable() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder is already gone.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  TRestoreWritable(const TRestoreWritable&) = delete;
  TRestoreWritable& operator=(const TRestoreWritable&) = delete;

 private:
  std::string path_;
};

class XdgDesktopTest : public ::testing::Test {
 protected:
  // The variables are set before anything is made, so everything the code under test resolves lies
  // under tmp_. XDG_CONFIG_DIRS lists two folders so that tests can check only the first is used.
  void SetUp() override {
    env_.Set("HOME", Home());
    env_.Set("XDG_CONFIG_HOME", tmp_ / "config");
    env_.Set("XDG_DATA_HOME", tmp_ / "data");
    env_.Set("XDG_CONFIG_DIRS", tmp_ / "sysconf" + ":" + tmp_ / "sysconf2");
    // An ASSERT failing in SetUp stops the test before its body runs.
    ASSERT_TRUE(ForceDirectories(Home()));
    // The blank and the dollar in this path make nearly every test exercise the Exec quoting and
    // the value escaping.
    tool_ = MakeFile("opt/My $App/bin/tool", "#!/bin/sh\n", true);
    server_ = MakeFile("srv/server", "#!/bin/sh\n", true);
  }

  // The folders the code under test is expected to choose under the SetUp variables: $HOME/Desktop
  // when no user-dirs.dirs names another, XDG_DATA_HOME plus "applications", and the first
  // XDG_CONFIG_DIRS entry plus "autostart".
  std::string Home() const { return tmp_ / "home"; }
  std::string DesktopDir() const { return tmp_ / "home/Desktop"; }
  std::string MenuDir() const { return tmp_ / "data/applications"; }
  std::string AutostartDir() const { return tmp_ / "sysconf/autostart"; }
  std::string MakeFile(const std::string& relative, const std::string& content, bool executable) {
    return MakeFileAt(tmp_, relative, content, executable);
  }
  // Every path under the temporary folder, relative to it.
  std::set<std::string> Tree() const {
    // Folders are listed as well as files, so a before-and-after comparison also catches folders
    // that were made.
    std::set<std::string> paths;
    for (const auto& item : fs::recursive_directory_iterator(tmp_.Path()))
      paths.insert(fs::relative(item.path(), tmp_.Path()).string());
    return paths;
  }
  // Paths under the temporary folder of entries or of left-over temporary files.
  std::set<std::string> WrittenEntries() const {
    // A folder named like an entry is also found here; XdgUnwritableTest relies on telling such
    // folders apart from files.
    std::set<std::string> found;
    for (const std::string& path : Tree()) {
      const std::string name = fs::path(path).filename().string();
      if (name.ends_with(".desktop") || name.starts_with(".tmp-")) found.insert(path);
    }
    return found;
  }

  // Members are built in declaration order and destroyed in reverse, so env_ restores the
  // variables before tmp_ removes the folder.
  TTempDir tmp_;
  TScopedEnv env_;
  TXdgDesktop desktop_;
  std::string tool_;
  std::string server_;
};

TEST_F(XdgDesktopTest, DesktopShortcutLandsInTheUserDirsDesktop) {
  // user-dirs.dirs in XDG_CONFIG_HOME names a desktop folder other than the default one.
  MakeFile("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", false);
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "我的程序", ""));
  const std::string link = Home() + "/桌面/我的程序.desktop";
  // In the expected bytes, Exec quotes the path and writes the dollar as a backslash and dollar,
  // and the value escaping then doubles that backslash, giving two backslashes before the dollar
  // in the file. Path is unquoted, keeps the dollar as it is, and ends with the target's folder
  // and a slash.
  EXPECT_EQ(ReadFileBytes(link),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=我的程序\n"
            "Exec=\"" + tmp_.Str() + "/opt/My \\\\$App/bin/tool\"\n"
            "Path=" + tmp_.Str() + "/opt/My $App/bin/\n"
            "Terminal=false\n");
  // Desktop links get the owner execute bit; menu entries, in the menu test below, do not.
  EXPECT_TRUE(OwnerMayExecute(link));
  EXPECT_VALID_ENTRY(link);
  // The default Desktop folder is not made when user-dirs.dirs names another one.
  EXPECT_FALSE(fs::exists(DesktopDir()));
}

TEST_F(XdgDesktopTest, DesktopDefaultsToHomeDesktopMadeWhenMissing) {
  // Without user-dirs.dirs the desktop is $HOME/Desktop, which does not exist yet and is made by
  // the call.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", ""));
  const std::string link = DesktopDir() + "/Tool.desktop";
  // The fields compared are Name, the Exec arguments, Path and whether autostart is enabled, as
  // ReadEntry reads them back.
  EXPECT_EQ(ReadEntry(link), (TDesktopEntry{"Tool", {tool_}, tmp_ / "opt/My $App/bin/", false}));
  EXPECT_TRUE(OwnerMayExecute(link));
  EXPECT_VALID_ENTRY(link);
}

TEST_F(XdgDesktopTest, StartMenuShortcutLandsInAnApplicationsSubfolder) {
  // A non-blank folder argument sends the link under the applications folder instead of the
  // desktop.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "我的公司"));
  const std::string link = MenuDir() + "/我的公司/Tool.desktop";
  EXPECT_EQ(ReadEntry(link), (TDesktopEntry{"Tool", {tool_}, tmp_ / "opt/My $App/bin/", false}));
  EXPECT_FALSE(OwnerMayExecute(link));
  EXPECT_VALID_ENTRY(link);
  EXPECT_FALSE(fs::exists(DesktopDir()));
}

TEST_F(XdgDesktopTest, StartMenuFolderIsMadeOnceAndReused) {
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "One", "G1"));
  // A hand-made file in the folder must survive the second call.
  MakeFile("data/applications/G1/keep", "made by hand", false);
  // The blanks around " G1 " are trimmed, so the second link goes into the same folder.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Two", " G1 "));
  EXPECT_EQ(NamesIn(MenuDir() + "/G1"), (std::set<std::string>{"One.desktop", "Two.desktop", "keep"}));
}

TEST_F(XdgDesktopTest, StartMenuFolderOfTwoLevelsNeedsItsFirstLevel) {
  // The backslash separates levels like a slash. With A missing the call fails, which shows that
  // only the last level is ever made.
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "Tool", "A\\B"));
  EXPECT_FALSE(fs::exists(MenuDir() + "/A"));
  EXPECT_EQ(WrittenEntries(), std::set<std::string>{});

  ASSERT_TRUE(fs::create_directories(MenuDir() + "/A"));
  EXPECT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "A\\B"));
  // "A/B" names the same folder as "A\B".
  EXPECT_TRUE(desktop_.CreateShortcut(tool_, "Tool2", "A/B"));
  EXPECT_EQ(NamesIn(MenuDir() + "/A/B"), (std::set<std::string>{"Tool.desktop", "Tool2.desktop"}));
}

// Written before by an install into the same folder: its program lies there.
TEST_F(XdgDesktopTest, ExistingLinkIntoTheInstallDirectoryIsReplaced) {
  // The old link's Exec runs a program inside this folder, which marks the link as written by an
  // earlier install.
  desktop_.SetInstallDirectory(tmp_ / "opt/My $App");
  const std::string old = MakeFile("opt/My $App/old", "#!/bin/sh\n", true);
  const std::string link =
      MakeFile("home/Desktop/Tool.desktop", FormatDesktopEntry(TDesktopEntry{"Old", {old}, "", false}), false);
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", ""));
  EXPECT_EQ(ReadEntry(link).Exec, std::vector<std::string>{tool_});
  EXPECT_TRUE(OwnerMayExecute(link));
  EXPECT_VALID_ENTRY(link);
  // Only the one link is left, with no temporary file beside it.
  EXPECT_EQ(NamesIn(DesktopDir()), std::set<std::string>{"Tool.desktop"});
}

// Another program's launcher keeps its desktop-file ID, whatever the package names.
TEST_F(XdgDesktopTest, ExistingLinkOfAnotherProgramIsLeftAlone) {
  desktop_.SetInstallDirectory(tmp_ / "opt/My $App");
  // Its Exec names a program outside the install directory and ends in a field code.
  const std::string foreign = "[Desktop Entry]\nName=Browser\nExec=/usr/bin/browser %u\n";
  const std::string onDesktop = MakeFile("home/Desktop/browser.desktop", foreign, false);
  const std::string inMenu = MakeFile("data/applications/browser.desktop", foreign, false);
  const std::string inFolder = MakeFile("data/applications/G/browser.desktop", foreign, false);
  // The call fails when an entry of that name exists and is not this install's, whether it sits on
  // the desktop or in a menu folder.
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "browser", ""));
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "browser", "G"));
  // A folder that leads nowhere is no folder: the link goes to the desktop.
  for (const char* folder : {".", " . ", "./.", ".\\", "/"}) EXPECT_FALSE(desktop_.CreateShortcut(tool_, "browser", folder)) << folder;
  for (const std::string& path : {onDesktop, inMenu, inFolder}) EXPECT_EQ(ReadFileBytes(path), foreign) << path;
  // "." with a fresh name goes to the desktop and succeeds.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "."));
  EXPECT_EQ(NamesIn(DesktopDir()), (std::set<std::string>{"browser.desktop", "Tool.desktop"}));
  // No folder named "." or similar is made under applications.
  EXPECT_EQ(NamesIn(MenuDir()), (std::set<std::string>{"browser.desktop", "G"}));
}

TEST_F(XdgDesktopTest, EmptyNameGivesDotDesktop) {
  // An empty name gives the hidden file name ".desktop", which the validator still accepts.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "", ""));
  EXPECT_EQ(NamesIn(DesktopDir()), std::set<std::string>{".desktop"});
  EXPECT_VALID_ENTRY(DesktopDir() + "/.desktop");
}

TEST_F(XdgDesktopTest, BlankFolderMeansTheDesktop) {
  // A folder of only blanks and a tab means the desktop, and the applications folder is not made.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", " \t "));
  EXPECT_TRUE(FileExists(DesktopDir() + "/Tool.desktop"));
  EXPECT_FALSE(fs::exists(MenuDir()));
}

TEST_F(XdgDesktopTest, DocumentOpensThroughXdgOpen) {
  const std::string document = MakeFile("opt/docs/说明 1.txt", "read me", false);
  ASSERT_TRUE(desktop_.CreateShortcut(document, "说明", ""));
  const std::string link = DesktopDir() + "/说明.desktop";
  // A file without execute permission is run as xdg-open with the document as one argument, even
  // though its name has a blank, and Path is the document's folder.
  EXPECT_EQ(ReadEntry(link), (TDesktopEntry{"说明", {"xdg-open", document}, tmp_ / "opt/docs/", false}));
  EXPECT_VALID_ENTRY(link);
}

// Moves into a folder for one test and back.
class TChangeDir {
 public:
  // The throwing overload makes a bad path fail the test at construction; the old directory is
  // saved before changing.
  explicit TChangeDir(const std::string& path) : old_(fs::current_path()) { fs::current_path(path); }
  ~TChangeDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    fs::current_path(old_, ignored);
  }
  TChangeDir(const TChangeDir&) = delete;
  TChangeDir& operator=(const TChangeDir&) = delete;

 private:
  fs::path old_;
};

TEST_F(XdgDesktopTest, RelativeTargetIsWrittenAbsolute) {
  TChangeDir into(tmp_ / "opt");
  // The relative target is resolved against the current directory, tmp/opt, which gives tool_
  // exactly.
  ASSERT_TRUE(desktop_.CreateShortcut("My $App/bin/tool", "Tool", ""));
  EXPECT_EQ(ReadEntry(DesktopDir() + "/Tool.desktop"), (TDesktopEntry{"Tool", {tool_}, tmp_ / "opt/My $App/bin/", false}));
}

TEST_F(XdgDesktopTest, MissingTargetWritesNothing) {
  const std::set<std::string> before = Tree();
  EXPECT_FALSE(desktop_.CreateShortcut(tmp_ / "opt/none", "Tool", ""));
  // A folder is no file: the call fails even with a menu folder given.
  EXPECT_FALSE(desktop_.CreateShortcut(tmp_ / "opt", "Tool", "G"));  // a folder is no file
  EXPECT_FALSE(desktop_.CreateShortcut("", "Tool", ""));
  // Nothing was made, not even the default Desktop folder.
  EXPECT_EQ(Tree(), before);
}

struct TTargetCase {
  const char* label;
  std::string relative;  // the target under opt/
  std::string name;
};

// Characters that a shell, the Exec quoting or the value escaping would take for their own.
const TTargetCase kTargetCases[] = {
    {"blanks", "My App/my tool", "My Tool"},
    {"quotes", "it's/say \"hi\"", "say \"hi\""},
    {"dollar_and_backquote", "$HOME/`id`", "$HOME `id`"},
    {"percent", "100%/%f", "100% %f"},
    {"backslash", "back\\slash/a\\b", "ab"},
    {"reserved_shell_characters", "a;b|c&d/<x>*?#(y)~", "a;b|c&d"},
    {"chinese", "中文 目录/程序", "中文 程序"},
    {"leading_blank", " lead/ x", " x"},
    {"tab_and_line_break_in_name", "tabs/tool", "a\tb\nc"},
};

class XdgTargetTest : public XdgDesktopTest, public ::testing::WithParamInterface<TTargetCase> {};

TEST_P(XdgTargetTest, LinkRunsExactlyTheTarget) {
  // The target lies at opt/ plus the case's relative path and is made executable.
  const std::string target = MakeFile("opt/" + GetParam().relative, "#!/bin/sh\n", true);
  ASSERT_TRUE(desktop_.CreateShortcut(target, GetParam().name, "G"));
  // The link's file name is the case's name unchanged, so even a tab and a line break end up in
  // the file name.
  const std::string link = MenuDir() + "/G/" + GetParam().name + ".desktop";
  // Everything up to and including the last slash. For "My App/my tool" this gives tmp/opt/My
  // App/. A backslash in the path is an ordinary character here.
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  EXPECT_EQ(ReadEntry(link), (TDesktopEntry{GetParam().name, {target}, folder, false}));
  EXPECT_VALID_ENTRY(link);
}

// Test names come from the labels, which use only letters and underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, XdgTargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TRefusedCase {
  const char* label;
  std::string name;
  std::string folder;
};

// Names and folders that would put the link outside its folder, or that no entry can carry.
const TRefusedCase kRefusedCases[] = {
    {"parent_as_name", "..", ""},
    {"parent_in_name", "../x", ""},
    {"slash_in_name", "a/b", ""},
    {"backslash_in_name", "a\\b", "G"},
    {"absolute_name", "/tmp/x", ""},
    {"drive_letter_in_name", "C:x", ""},
    {"parent_as_folder", "x", ".."},
    {"parent_inside_folder", "x", "G\\..\\..\\y"},
    {"absolute_folder", "x", "/tmp/G"},
    {"backslash_absolute_folder", "x", "\\G"},
    {"drive_letter_folder", "x", "C:\\G"},
    {"control_character_in_name", "a\x01", ""},
    {"invalid_utf8_in_name", "a\xC3", ""},
};

class XdgRefusedTest : public XdgDesktopTest, public ::testing::WithParamInterface<TRefusedCase> {};

// Covers names and folders that would leave the destination folder, drive-letter forms, a control
// character, and "a" followed by a lone UTF-8 lead byte.
TEST_P(XdgRefusedTest, RefusesAndWritesNothing) {
  const std::set<std::string> before = Tree();
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, GetParam().name, GetParam().folder));
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TUnwritableCase {
  const char* label;
  // Gets the temporary folder and the variables, so it can change the layout before the call.
  std::function<void(const TTempDir&, TScopedEnv&)> prepare;
  std::string folder;
};

const TUnwritableCase kUnwritableCases[] = {
    {"desktop_under_a_file",
     [](const TTempDir& tmp, TScopedEnv&) {
       // A regular file where the desktop's parent folder would have to be made.
       MakeFileAt(tmp, "home/blocker", "", false);
       MakeFileAt(tmp, "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/blocker/Desktop\"\n", false);
     },
     ""},
    {"applications_under_a_file",
     [](const TTempDir& tmp, TScopedEnv& env) {
       MakeFileAt(tmp, "blocker", "", false);
       // XDG_DATA_HOME lies below a regular file, so no applications folder can be made.
       env.Set("XDG_DATA_HOME", tmp / "blocker/data");
     },
     "G"},
    {"menu_folder_is_a_file", [](const TTempDir& tmp, TScopedEnv&) { MakeFileAt(tmp, "data/applications/G", "", false); },
     "G"},
    {"link_is_a_folder",
     [](const TTempDir& tmp, TScopedEnv&) { fs::create_directories(tmp / "home/Desktop/Tool.desktop"); }, ""},
};

class XdgUnwritableTest : public XdgDesktopTest, public ::testing::WithParamInterface<TUnwritableCase> {};

TEST_P(XdgUnwritableTest, ReportsFalseAndLeavesNoFile) {
  GetParam().prepare(tmp_, env_);
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "Tool", GetParam().folder));
  // Only folders may match, such as the one in "link_is_a_folder". Any regular entry file or
  // ".tmp-" file left behind fails the test.
  for (const std::string& path : WrittenEntries()) EXPECT_TRUE(fs::is_directory(tmp_ / path)) << path;
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgUnwritableTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XdgDesktopTest, ReadOnlyDesktopReportsFalse) {
  // The superuser ignores permission bits, so this check would not hold for it.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  ASSERT_TRUE(ForceDirectories(DesktopDir()));
  // Declared before the permissions change, so write access is restored when the test body ends,
  // before tmp_ removes the tree.
  TRestoreWritable restore(DesktopDir());
  // Read and search only, no write.
  fs::permissions(DesktopDir(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "Tool", ""));
  // No entry and no temporary file were left in the folder.
  EXPECT_EQ(NamesIn(DesktopDir()), std::set<std::string>{});
}

TEST_F(XdgDesktopTest, AutostartEntryLandsInTheFirstConfigDir) {
  // The entry is named after the first argument and lands in the first XDG_CONFIG_DIRS folder plus
  // "autostart", which the call makes. Its autostart flag is read from X-GNOME-Autostart-enabled.
  ASSERT_TRUE(desktop_.RegisterAutostart("server", server_));
  const std::string entry = AutostartDir() + "/server.desktop";
  EXPECT_EQ(ReadEntry(entry), (TDesktopEntry{"server", {server_}, tmp_ / "srv/", true}));
  EXPECT_VALID_ENTRY(entry);
  // Unlike desktop links, autostart entries get no execute bit.
  EXPECT_FALSE(OwnerMayExecute(entry));
  // The second config folder is never touched.
  EXPECT_FALSE(fs::exists(tmp_ / "sysconf2"));
}

TEST_F(XdgDesktopTest, AutostartWithEmptyValueNameIsTheDefaultEntry) {
  // An empty value name becomes "default", both as the file name and as Name.
  ASSERT_TRUE(desktop_.RegisterAutostart("", server_));
  EXPECT_EQ(NamesIn(AutostartDir()), std::set<std::string>{"default.desktop"});
  EXPECT_EQ(ReadEntry(AutostartDir() + "/default.desktop").Name, "default");
  EXPECT_VALID_ENTRY(AutostartDir() + "/default.desktop");
}

TEST_F(XdgDesktopTest, AutostartOfADocumentOpensIt) {
  const std::string document = MakeFile("srv/状态 页.html", "<p>", false);
  ASSERT_TRUE(desktop_.RegisterAutostart("状态", document));
  // A document is started as xdg-open with the document as its only argument.
  EXPECT_EQ(ReadEntry(AutostartDir() + "/状态.desktop").Exec, (std::vector<std::string>{"xdg-open", document}));
  EXPECT_VALID_ENTRY(AutostartDir() + "/状态.desktop");
}

// Kept: the call succeeds and the file is untouched. Replaced: the call succeeds and the file is
// rewritten. LeftAlone: the call fails and the file is untouched, as the test below checks.
enum class TExisting { Kept, Replaced, LeftAlone };

struct TExistingCase {
  const char* label;
  // Builds the old entry's text from the program's full path.
  std::function<std::string(const std::string& program)> content;
  TExisting outcome;
};

// The install directory of these cases is the program's folder, "srv".
const TExistingCase kExistingCases[] = {
    {"same_exec_as_written",
     [](const std::string& p) { return "[Desktop Entry]\n# hand-made\nType=Application\nName=s\nExec=\"" + p + "\"\n"; },
     TExisting::Kept},
    {"bare_exec_naming_the_program",
     [](const std::string& p) { return "[Desktop Entry]\nType=Application\nName=s\nExec = " + p + "\n"; },
     TExisting::Kept},
    {"other_letter_case",
     [](const std::string& p) { return "[Desktop Entry]\nExec=" + p.substr(0, p.size() - 6) + "Server\n"; },
     TExisting::Replaced},
    {"with_an_argument", [](const std::string& p) { return "[Desktop Entry]\nExec=" + p + " --quiet\n"; },
     TExisting::Replaced},
    // Not a plain argument list: not known to be this install's.
    {"with_a_field_code", [](const std::string& p) { return "[Desktop Entry]\nExec=" + p + " %u\n"; },
     TExisting::LeftAlone},
    {"document_in_the_folder",
     [](const std::string& p) { return "[Desktop Entry]\nExec=xdg-open " + p + ".txt\n"; }, TExisting::Replaced},
    {"other_program", [](const std::string&) { return std::string("[Desktop Entry]\nExec=/usr/bin/other\n"); },
     TExisting::LeftAlone},
    {"program_beside_the_folder",
     [](const std::string& p) { return "[Desktop Entry]\nExec=" + p.substr(0, p.size() - 7) + "2/server\n"; },
     TExisting::LeftAlone},
    {"climbing_out_of_the_folder",
     [](const std::string& p) { return "[Desktop Entry]\nExec=" + p + "/../../other\n"; }, TExisting::LeftAlone},
    {"exec_in_another_group", [](const std::string& p) { return "[Desktop Action a]\nExec=" + p + "\n"; },
     TExisting::LeftAlone},
    {"not_an_entry", [](const std::string&) { return std::string("\x01\x02garbage"); }, TExisting::LeftAlone},
};

class XdgExistingAutostartTest : public XdgDesktopTest, public ::testing::WithParamInterface<TExistingCase> {};

TEST_P(XdgExistingAutostartTest, ReplacedOnlyWhenItRunsAProgramOfTheInstallDirectory) {
  // server_ is tmp/srv/server. In "other_letter_case", dropping six characters and adding "Server"
  // gives tmp/srv/Server, another file in the same folder, so the entry is replaced. In
  // "program_beside_the_folder", dropping seven characters and adding "2/server" gives
  // tmp/srv2/server, a sibling folder that only shares the prefix, so the entry is left alone.
  desktop_.SetInstallDirectory(tmp_ / "srv");
  const std::string old = GetParam().content(server_);
  const std::string entry = MakeFile("sysconf/autostart/server.desktop", old, false);
  // True unless the case expects the entry to be left alone.
  EXPECT_EQ(desktop_.RegisterAutostart("server", server_), GetParam().outcome != TExisting::LeftAlone);
  if (GetParam().outcome != TExisting::Replaced) {
    EXPECT_EQ(ReadFileBytes(entry), old);
  } else {
    EXPECT_EQ(ReadEntry(entry), (TDesktopEntry{"server", {server_}, tmp_ / "srv/", true}));
    EXPECT_VALID_ENTRY(entry);
  }
  // Exactly one file, so no temporary file is left behind.
  EXPECT_EQ(NamesIn(AutostartDir()), std::set<std::string>{"server.desktop"});
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgExistingAutostartTest, ::testing::ValuesIn(kExistingCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XdgDesktopTest, AutostartWithoutAWritableConfigDirReportsFalse) {
  MakeFile("blocker", "", false);
  // The only config folder lies below a regular file, so the autostart folder cannot be made.
  env_.Set("XDG_CONFIG_DIRS", tmp_ / "blocker/xdg");
  const std::set<std::string> before = Tree();
  EXPECT_FALSE(desktop_.RegisterAutostart("server", server_));
  EXPECT_EQ(Tree(), before);
}

TEST_F(XdgDesktopTest, AutostartInAReadOnlyFolderIsInPlaceOnlyWhenAlreadyThere) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  // A bare Exec naming this program, the same kind of entry that is Kept in the cases above.
  MakeFile("sysconf/autostart/kept.desktop", "[Desktop Entry]\nExec=" + server_ + "\n", false);
  desktop_.SetInstallDirectory(tmp_ / "srv");
  TRestoreWritable restore(AutostartDir());
  fs::permissions(AutostartDir(), fs::perms::owner_read | fs::perms::owner_exec);
  // The existing entry already runs this program, so nothing has to be written into the read-only
  // folder.
  EXPECT_TRUE(desktop_.RegisterAutostart("kept", server_));
  // A new entry would have to be written, so the call fails.
  EXPECT_FALSE(desktop_.RegisterAutostart("server", server_));
  EXPECT_EQ(NamesIn(AutostartDir()), std::set<std::string>{"kept.desktop"});
}

class XdgRefusedValueNameTest : public XdgDesktopTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(XdgRefusedValueNameTest, RefusesAndWritesNothing) {
  const std::set<std::string> before = Tree();
  EXPECT_FALSE(desktop_.RegisterAutostart(GetParam(), server_));
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgRefusedValueNameTest,
                         ::testing::Values("a/b", "a\\b", "/abs", "\\abs", "C:x", "a\x01"));

TEST_F(XdgDesktopTest, AutostartWithoutProgramReportsFalse) {
  const std::set<std::string> before = Tree();
  EXPECT_FALSE(desktop_.RegisterAutostart("server", ""));
  EXPECT_EQ(Tree(), before);
}

// Fields of /proc/<pid>/stat after the command name: state, parent, group, session.
struct TProcStat {
  // The defaults remain in any field that the stream fails to read.
  char State = '?';
  long Parent = 0;
  long Group = 0;
  long Session = 0;
};

TProcStat ReadProcStat(long pid) {
  const std::string text = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  // The command name sits in parentheses and may itself hold blanks or ')', so parsing starts
  // after the last ')'. What follows is state, parent pid, process group and session.
  std::istringstream rest(text.substr(text.rfind(')') + 1));
  TProcStat stat;
  rest >> stat.State >> stat.Parent >> stat.Group >> stat.Session;
  return stat;
}

TEST_F(XdgDesktopTest, StartsTheProgramItselfDetachedAndReaped) {
  // A shell between us and the program would split this path at the blank and expand $HOME.
  const std::string marker = tmp_ / "marker";
  const std::string go = tmp_ / "go";
  // The script writes $0 and its pid to a ".part" file and renames it, so WaitFor never sees a
  // half-written marker. It then waits up to about 1000 × 0.01 s for "go" to appear.
  const std::string program = MakeFile(
      "bin dir/run $HOME now",
      "#!/bin/sh\n"
      "printf '%s\\n%s\\n' \"$0\" \"$$\" > '" + marker + ".part'\n"
      "mv '" + marker + ".part' '" + marker + "'\n"
      "i=0\n"
      "while [ ! -e '" + go + "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n",
      true);
  // The program waits for "go", so a call that waited for it would not come back.
  ASSERT_TRUE(desktop_.StartProgram(0, program));
  // The first argument is 0 in every StartProgram call of these tests.
  ASSERT_TRUE(WaitFor([&] { return FileExists(marker); })) << "the program never ran";

  const std::vector<std::string> said = ParseTextLines(ReadFileBytes(marker)).Lines;
  ASSERT_EQ(said.size(), 2u);
  // $0 equals the whole path, so the path reached the kernel unsplit and unexpanded.
  EXPECT_EQ(said[0], program);
  const long pid = std::stol(said[1]);
  const TProcStat stat = ReadProcStat(pid);
  // The parent is the test process itself, so nothing such as a shell or an extra fork stood in
  // between.
  EXPECT_EQ(stat.Parent, static_cast<long>(::getpid())) << "started through something in between";
  // A session id equal to the pid means the program leads a new session.
  EXPECT_EQ(stat.Session, pid) << "not in a session of its own";
  // Standard input and output both point at /dev/null.
  EXPECT_EQ(fs::read_symlink("/proc/" + said[1] + "/fd/0"), "/dev/null");
  EXPECT_EQ(fs::read_symlink("/proc/" + said[1] + "/fd/1"), "/dev/null");

  // Lets the script end; the test itself never waits for it.
  WriteFileAtomic(go, "");
  // An ended child keeps its /proc entry until its parent reaps it, so the entry vanishes only if
  // something in this process waits for it.
  EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + said[1]); })) << "the ended program stays a zombie";
}

TEST_F(XdgDesktopTest, StartsADocumentThroughXdgOpen) {
  const std::string marker = tmp_ / "marker";
  // A fake xdg-open, found first on PATH, records how many arguments it got and the first one.
  MakeFile("fakebin/xdg-open",
           "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + marker + ".part'\nmv '" + marker + ".part' '" + marker + "'\n",
           true);
  env_.Set("PATH", tmp_ / "fakebin" + ":" + std::getenv("PATH"));
  // The blank and the "$1" in the name would be split or expanded by a shell.
  const std::string document = MakeFile("docs/read me $1.txt", "text", false);
  ASSERT_TRUE(desktop_.StartProgram(0, document));
  ASSERT_TRUE(WaitFor([&] { return FileExists(marker); })) << "xdg-open never ran";
  // Exactly one argument, the document path unchanged.
  EXPECT_EQ(ReadFileBytes(marker), "1|" + document);
}

struct TNotStartedCase {
  const char* label;
  // Makes what is to be started; returns its path.
  std::function<std::string(const TTempDir&, TScopedEnv&)> prepare;
};

const TNotStartedCase kNotStartedCases[] = {
    {"missing", [](const TTempDir& tmp, TScopedEnv&) { return tmp / "none"; }},
    {"empty_path", [](const TTempDir&, TScopedEnv&) { return std::string(); }},
    // Neither a binary nor a script line: only a shell would run it.
    {"executable_text_without_interpreter_line",
     [](const TTempDir& tmp, TScopedEnv&) {
       // Exec of such a file fails, since it has no interpreter line and is no binary; the test
       // checks only that the call reports false.
       return MakeFileAt(tmp, "bin/plain", "echo ran > '" + tmp / "ran" + "'\n", true);
     }},
    {"interpreter_missing",
     [](const TTempDir& tmp, TScopedEnv&) { return MakeFileAt(tmp, "bin/script", "#!/nonexistent/sh\n", true); }},
    {"document_without_xdg_open",
     [](const TTempDir& tmp, TScopedEnv& env) {
       fs::create_directories(tmp / "emptybin");
       // PATH holds only an empty folder, so no xdg-open can be found.
       env.Set("PATH", tmp / "emptybin");
       return MakeFileAt(tmp, "docs/a.txt", "text", false);
     }},
};

class XdgNotStartedTest : public XdgDesktopTest, public ::testing::WithParamInterface<TNotStartedCase> {};

TEST_P(XdgNotStartedTest, ReportsFalse) {
  const std::string path = GetParam().prepare(tmp_, env_);
  EXPECT_FALSE(desktop_.StartProgram(0, path));
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgNotStartedTest, ::testing::ValuesIn(kNotStartedCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MakePlatformDesktopTest, GivesTheFreedesktopImplementation) {
  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  // On this platform the factory returns a TXdgDesktop.
  EXPECT_NE(dynamic_cast<TXdgDesktop*>(desktop.get()), nullptr);
}

}  // namespace
}  // namespace zar
