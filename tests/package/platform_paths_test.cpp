/*
 * Tests the path helpers outside Windows, where both slashes separate and "/" is written, and two
 * folders the installer reads from the test environment: the proposed install prefix and the
 * current directory.
 */
#include "platform/paths.h"
#include "platform/system_folders.h"
#include "package/install_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_environment.h"

namespace zar {
namespace {

TEST(PlatformPathsTest, BothSlashesSeparateOutsideWindows) {
  EXPECT_TRUE(IsPathDelim('/'));
  EXPECT_TRUE(IsPathDelim('\\'));
  EXPECT_FALSE(IsPathDelim(':'));
  EXPECT_EQ(ToNativeSeparators("bin\\tools/x.exe"), "bin/tools/x.exe");
  EXPECT_EQ(JoinPath("/opt/app", "a.exe"), "/opt/app/a.exe");
}

TEST(PlatformPathsTest, RemovesOneTrailingSeparator) {
  EXPECT_EQ(WithoutTrailingDelim("/opt/app/"), "/opt/app");
  EXPECT_EQ(WithoutTrailingDelim("/opt/app\\"), "/opt/app");
  // Only one separator goes: "//" leaves "/", and "/" alone leaves "".
  EXPECT_EQ(WithoutTrailingDelim("/opt/app//"), "/opt/app/");
  EXPECT_EQ(WithoutTrailingDelim("/"), "");
  EXPECT_EQ(WithoutTrailingDelim(""), "");
}

TEST(PlatformPathsTest, ProposalLivesInTheHomeFolder) {
  testing::TTestEnvironment env;
  // The proposal is the environment's home folder followed by "/MyProgram/".
  EXPECT_EQ(InstallDirPrefix(), env.Home() + "/MyProgram/");
}

TEST(PlatformPathsTest, CurrentDirectoryIsTheProcessOne) {
  testing::TTestEnvironment env;
  // The package folder is resolved with canonical, so a linked temporary path still matches the
  // resolved current directory.
  EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(env.Package()).string());
}

}  // namespace
}  // namespace zar
