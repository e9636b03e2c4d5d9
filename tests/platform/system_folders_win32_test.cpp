// The folders a program learns from Windows, the separator it joins with, and the fixed
// proposal of the install directory.

#include "platform/system_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/win32_text.h"
#include "package/install_base.h"
#include "support/test_support.h"

namespace zar {
namespace {

TEST(SystemFoldersWin32Test, CurrentDirectoryKeepsChineseNames) {
  testing::TTempDir dir;
  const std::string folder = dir / "当前 目录";
  ASSERT_TRUE(CreateDir(folder));
  // The previous directory is saved to be put back, because the current directory is shared by the
  // whole process and the folder is removed when dir ends.
  wchar_t previous[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(win32::Wide(folder).c_str()));
  // Read while the folder is current, then put back before comparing, so a failing expectation
  // never leaves later tests inside it.
  const std::string current = CurrentDirectory();
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ(current, folder);
}

TEST(SystemFoldersWin32Test, TempAndHomeAreFoldersThatExist) {
  const std::string temp = UserTempDirectory();
  ASSERT_FALSE(temp.empty());
  // The temporary folder comes with its trailing backslash, the same text GetTempPathW gives.
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(DirectoryExists(temp));
  wchar_t system[MAX_PATH + 1];
  ASSERT_GT(::GetTempPathW(MAX_PATH + 1, system), 0u);
  EXPECT_EQ(temp, win32::Utf8(system)) << "the system's own temporary folder";
  const std::string home = HomeDirectory();
  EXPECT_TRUE(DirectoryExists(home)) << home;
}

TEST(PathsWin32Test, BackslashJoinsAndBothSlashesSeparate) {
  EXPECT_EQ(kPathDelim, '\\');
  EXPECT_TRUE(IsPathDelim('\\'));
  EXPECT_TRUE(IsPathDelim('/'));
  EXPECT_FALSE(IsPathDelim(':'));
  // Joining adds one backslash; the other helpers accept either slash, as ParentFolder and
  // BaseName show on a path that mixes both.
  EXPECT_EQ(JoinPath("C:\\MyProgram\\演示", "a.exe"), "C:\\MyProgram\\演示\\a.exe");
  EXPECT_EQ(ToNativeSeparators("bin\\tools/x.exe"), "bin\\tools\\x.exe");
  EXPECT_EQ(WithoutTrailingDelim("C:\\App\\"), "C:\\App");
  EXPECT_EQ(WithoutTrailingDelim("C:\\App/"), "C:\\App");
  EXPECT_EQ(ParentFolder("C:\\App\\bin/tool.exe"), "C:\\App\\bin");
  EXPECT_EQ(BaseName("C:\\App\\bin/tool.exe"), "tool.exe");
}

// The proposed install directory is a fixed folder on drive C, ending in a backslash so a name can
// follow directly.
TEST(PathsWin32Test, TheProposalIsTheFixedFolderOnDriveC) { EXPECT_EQ(InstallDirPrefix(), "C:\\MyProgram\\"); }

}  // namespace
}  // namespace zar
