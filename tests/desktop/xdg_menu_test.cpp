// Start-menu folders as submenus of the freedesktop application menu.

#include "desktop/xdg_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/desktop_xdg.h"
#include "entry_check.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::TScopedEnv;
using testing::TTempDir;

// The fixed opening that every expected menu file must start with: the menu DTD declaration and
// the top "Applications" menu that the folder submenus are placed inside.
constexpr char kHeader[] =
    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
    "<Menu>\n  <Name>Applications</Name>\n";

// Each test points HOME and the XDG config, data and config-dirs variables into one temporary
// folder, so the menu and directory files land where MenuFile and DirectoryFile look for them.
class XdgMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", tmp_ / "home");
    env_.Set("XDG_CONFIG_HOME", tmp_ / "config");
    env_.Set("XDG_DATA_HOME", tmp_ / "data");
    env_.Set("XDG_CONFIG_DIRS", tmp_ / "sysconf");
    tool_ = tmp_ / "opt/tool";
    fs::create_directories(tmp_ / "opt");
    // The shortcut target has to be an existing executable, so a small shell script stands in as
    // the program.
    WriteFileAtomic(tool_, "#!/bin/sh\n", TWriteOptions{.Executable = true});
  }

  // The menu file for a folder is named by the hex of the folder's UTF-8 bytes and sits in
  // applications-merged under XDG_CONFIG_HOME.
  std::string MenuFile(const std::string& hex) const {
    return tmp_ / ("config/menus/applications-merged/zarsetup-" + hex + ".menu");
  }
  // The title file for one folder level is named with the same hex and sits in desktop-directories
  // under XDG_DATA_HOME.
  std::string DirectoryFile(const std::string& hex) const {
    return tmp_ / ("data/desktop-directories/zarsetup-" + hex + ".directory");
  }

  // tmp_ is declared before env_, so env_ is destroyed first and the variables are restored before
  // the temporary folder goes.
  TTempDir tmp_;
  TScopedEnv env_;
  TXdgDesktop desktop_;
  std::string tool_;
};

// "我的公司" is e6 88 91 e7 9a 84 e5 85 ac e5 8f b8 in UTF-8.
TEST_F(XdgMenuTest, FolderBecomesASubmenuNamingEachOfItsEntries) {
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "我的公司"));
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "A & B", "我的公司"));
  const std::string hex = "e68891e79a84e585ace58fb8";
  // The entries are not listed in the order they were created: "A & B" comes before "Tool". The
  // "&" is escaped as "&amp;", and each file name is the folder name, "-", then the shortcut name.
  EXPECT_EQ(ReadFileBytes(MenuFile(hex)), std::string(kHeader) +
                                              "  <Menu>\n"
                                              "    <Name>我的公司</Name>\n"
                                              "    <Directory>zarsetup-" + hex + ".directory</Directory>\n"
                                              "    <Include>\n"
                                              "      <Filename>我的公司-A &amp; B.desktop</Filename>\n"
                                              "      <Filename>我的公司-Tool.desktop</Filename>\n"
                                              "    </Include>\n"
                                              "  </Menu>\n"
                                              "</Menu>\n");
  EXPECT_EQ(ReadFileBytes(DirectoryFile(hex)), "[Desktop Entry]\nType=Directory\nName=我的公司\n");
  EXPECT_VALID_ENTRY(DirectoryFile(hex));
  // The desktop shortcut makes no menu.
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", ""));
  // An empty folder name still leaves just the one menu file written above.
  EXPECT_EQ(testing::FilesUnder(tmp_ / "config/menus/applications-merged").size(), 1u);
}

// Each level gets its title; the menu file nests the levels. "\" and "/" name one folder.
TEST_F(XdgMenuTest, NestedFolderNestsTheMenus) {
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "A"));
  ASSERT_TRUE(desktop_.CreateShortcut(tool_, "Tool", "A\\B"));
  // "412f42" is the hex of "A/B", so the backslash became "/". The file carries only the deepest
  // menu's Include, and each level names its own directory file: 41 for "A" and 412f42 for "A/B".
  EXPECT_EQ(ReadFileBytes(MenuFile("412f42")), std::string(kHeader) +
                                                   "  <Menu>\n"
                                                   "    <Name>A</Name>\n"
                                                   "    <Directory>zarsetup-41.directory</Directory>\n"
                                                   "    <Menu>\n"
                                                   "      <Name>B</Name>\n"
                                                   "      <Directory>zarsetup-412f42.directory</Directory>\n"
                                                   "      <Include>\n"
                                                   "        <Filename>A-B-Tool.desktop</Filename>\n"
                                                   "      </Include>\n"
                                                   "    </Menu>\n"
                                                   "  </Menu>\n"
                                                   "</Menu>\n");
  EXPECT_EQ(ReadFileBytes(DirectoryFile("412f42")), "[Desktop Entry]\nType=Directory\nName=B\n");
  // For "A/B" the list holds the title file of each level, outermost first, followed by the
  // deepest level's menu file.
  EXPECT_EQ(XdgMenuFiles("A/B"), (std::vector<std::string>{DirectoryFile("41"), DirectoryFile("412f42"),
                                                            MenuFile("412f42")}));
}

TEST_F(XdgMenuTest, MenuThatCannotBeWrittenFailsTheShortcut) {
  fs::create_directories(tmp_ / "config");
  // A plain file where the "menus" folder belongs means applications-merged cannot be created, and
  // the shortcut reports false.
  WriteFileAtomic(tmp_ / "config/menus", "a file where the folder belongs");
  EXPECT_FALSE(desktop_.CreateShortcut(tool_, "Tool", "G"));
}

}  // namespace
}  // namespace zar
