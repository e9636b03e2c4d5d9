/*
 * Tests the XDG folder lookups: ParseUserDir picking one key out of user-dirs.dirs text, and the
 * functions that turn HOME and the XDG variables into the config, data, applications, desktop and
 * autostart folders. XdgDirsTest points HOME into a temporary folder and unsets the XDG variables,
 * so each test starts from the defaults and sets only what it checks.
 */
#include "desktop/xdg_dirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace zar {
namespace {

struct TUserDirCase {
  const char* label;
  std::string text;
  // nullopt when the key is missing or its value is not accepted.
  std::optional<std::string> desktop;
};

// From these cases, a value must be double-quoted and either absolute or "$HOME" followed by a
// slash or nothing. Backslash escapes the next character, blanks around the key and the "=" are
// allowed, and the last matching line wins.
const TUserDirCase kUserDirCases[] = {
    {"home_relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
    {"chinese", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "/home/u/桌面"},
    {"absolute", "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
    {"home_itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
    {"escaped_quote_and_backslash", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\\\c\"\n", "/home/u/a\"b\\c"},
    {"blanks_around", "  XDG_DESKTOP_DIR = \"$HOME/D\"\n", "/home/u/D"},
    {"among_other_keys",
     "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/D\"\n"
     "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
     "/home/u/D"},
    {"last_line_counts", "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "/home/u/two"},
    {"commented_out", "#XDG_DESKTOP_DIR=\"$HOME/D\"\n", std::nullopt},
    {"relative_is_not_allowed", "XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
    {"other_variable_is_not_home", "XDG_DESKTOP_DIR=\"$HOMEX/D\"\n", std::nullopt},
    {"unquoted", "XDG_DESKTOP_DIR=$HOME/D\n", std::nullopt},
    {"unclosed_quote", "XDG_DESKTOP_DIR=\"$HOME/D\n", std::nullopt},
    {"longer_key", "XDG_DESKTOP_DIRS=\"$HOME/D\"\n", std::nullopt},
    {"missing", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
};

class ParseUserDirTest : public ::testing::TestWithParam<TUserDirCase> {};

TEST_P(ParseUserDirTest, FindsTheDesktop) {
  // The home is passed in directly, so no variable is read.
  EXPECT_EQ(ParseUserDir(GetParam().text, "XDG_DESKTOP_DIR", "/home/u"), GetParam().desktop);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseUserDirTest, ::testing::ValuesIn(kUserDirCases),
                         [](const auto& info) { return std::string(info.param.label); });

class XdgDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", home_);
    // Unset so that the defaults apply; TScopedEnv puts the old values back afterwards.
    env_.Unset("XDG_CONFIG_HOME");
    env_.Unset("XDG_DATA_HOME");
    env_.Unset("XDG_CONFIG_DIRS");
  }

  testing::TTempDir tmp_;
  // Initialised from tmp_, which must therefore be declared before it.
  const std::string home_ = tmp_ / "home";
  testing::TScopedEnv env_;
};

TEST_F(XdgDirsTest, DefaultsUnderHome) {
  EXPECT_EQ(XdgConfigHome(), home_ + "/.config");
  EXPECT_EQ(XdgDataHome(), home_ + "/.local/share");
  EXPECT_EQ(XdgApplicationsDir(), home_ + "/.local/share/applications");
  EXPECT_EQ(XdgDesktopDir(), home_ + "/Desktop");
  EXPECT_EQ(XdgFirstConfigDir(), "/etc/xdg");
  EXPECT_EQ(XdgAutostartDir(), "/etc/xdg/autostart");
}

TEST_F(XdgDirsTest, VariablesTakePrecedence) {
  env_.Set("XDG_CONFIG_HOME", tmp_ / "config");
  env_.Set("XDG_DATA_HOME", tmp_ / "data");
  env_.Set("XDG_CONFIG_DIRS", tmp_ / "sys1" + ":" + tmp_ / "sys2");
  EXPECT_EQ(XdgConfigHome(), tmp_ / "config");
  EXPECT_EQ(XdgApplicationsDir(), tmp_ / "data/applications");
  EXPECT_EQ(XdgAutostartDir(), tmp_ / "sys1/autostart");
}

TEST_F(XdgDirsTest, RelativeAndEmptyValuesAreIgnored) {
  env_.Set("XDG_CONFIG_HOME", "config");
  env_.Set("XDG_DATA_HOME", "");
  // Empty and relative entries are skipped, so the first absolute entry counts.
  env_.Set("XDG_CONFIG_DIRS", "::relative/xdg:" + tmp_ / "sys2");
  EXPECT_EQ(XdgConfigHome(), home_ + "/.config");
  EXPECT_EQ(XdgDataHome(), home_ + "/.local/share");
  EXPECT_EQ(XdgFirstConfigDir(), tmp_ / "sys2");
}

TEST_F(XdgDirsTest, DesktopComesFromUserDirsInConfigHome) {
  env_.Set("XDG_CONFIG_HOME", tmp_ / "config");
  ForceDirectories(tmp_ / "config");
  WriteFileAtomic(tmp_ / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  EXPECT_EQ(XdgDesktopDir(), home_ + "/桌面");
}

TEST_F(XdgDirsTest, UserDirsWithoutTheDesktopFallsBack) {
  ForceDirectories(home_ + "/.config");
  WriteFileAtomic(home_ + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  EXPECT_EQ(XdgDesktopDir(), home_ + "/Desktop");
}

TEST_F(XdgDirsTest, WithoutHomeVariableTheAccountHomeCounts) {
  env_.Unset("HOME");
  // Without the home, the desktop falls back to the account home plus "/Desktop".
  env_.Set("XDG_CONFIG_HOME", tmp_ / "config");  // keeps the real home's files unread
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  // With HOME unset, the home comes from the account database entry of the real user id.
  EXPECT_EQ(XdgHome(), account->pw_dir);
  EXPECT_EQ(XdgDesktopDir(), std::string(account->pw_dir) + "/Desktop");
}

}  // namespace
}  // namespace zar
