// File tests and folder changes on Windows: both separators, names beyond the ANSI code
// page, paths beyond 260 characters, links that lead elsewhere.

#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/atomic_file.h"
#include "platform/win32_text.h"
#include "support/test_support.h"

namespace zar {
namespace {

// Each test gets its own fresh temporary folder.
class FileSystemWin32Test : public ::testing::Test {
 protected:
  testing::TTempDir dir_;
};

// Names are UTF-8 with spaces and Chinese characters. An empty path counts as neither a file nor a
// folder.
TEST_F(FileSystemWin32Test, TellsFilesFromFoldersWithChineseNames) {
  const std::string folder = dir_ / "演示 软件";
  ASSERT_TRUE(CreateDir(folder));
  WriteFileAtomic(folder + "\\说明.txt", "x");
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_FALSE(FileExists(folder));
  EXPECT_TRUE(FileExists(folder + "\\说明.txt"));
  EXPECT_TRUE(FileExists(folder + "/说明.txt")) << "\"/\" separates as well";
  EXPECT_FALSE(DirectoryExists(folder + "\\说明.txt"));
  EXPECT_FALSE(FileExists(folder + "\\missing.txt"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

// CreateDir makes one level and fails when the parent is missing, leaving nothing behind.
// ForceDirectories makes every level, takes mixed separators and a trailing one, and succeeds on
// folders that are already there.
TEST_F(FileSystemWin32Test, CreateDirNeedsItsParentAndForceDirectoriesMakesThem) {
  EXPECT_FALSE(CreateDir(dir_ / "a\\b"));
  EXPECT_FALSE(DirectoryExists(dir_ / "a"));
  EXPECT_TRUE(ForceDirectories(dir_ / "a\\b/c\\"));
  EXPECT_TRUE(DirectoryExists(dir_ / "a\\b\\c"));
  EXPECT_TRUE(ForceDirectories(dir_ / "a\\b")) << "existing folders are fine";
  EXPECT_FALSE(CreateDir(dir_ / "a")) << "CreateDir reports a folder that is there already";
}

// A file in the way fails, whether it stands as a parent level or as the last level itself.
TEST_F(FileSystemWin32Test, ForceDirectoriesFailsWhereAFileStandsInTheWay) {
  WriteFileAtomic(dir_ / "file", "x");
  EXPECT_FALSE(ForceDirectories(dir_ / "file\\sub"));
  EXPECT_FALSE(ForceDirectories(dir_ / "file"));
}

// A folder that still has contents and a missing path both give false; emptied from the inside
// out, the folder goes.
TEST_F(FileSystemWin32Test, RemovePathTakesFilesAndEmptyFoldersOnly) {
  WriteFileAtomic(dir_ / "f.txt", "x");
  ASSERT_TRUE(ForceDirectories(dir_ / "full\\inner"));
  EXPECT_TRUE(RemovePath(dir_ / "f.txt"));
  EXPECT_FALSE(FileExists(dir_ / "f.txt"));
  EXPECT_FALSE(RemovePath(dir_ / "full"));
  EXPECT_TRUE(RemovePath(dir_ / "full\\inner"));
  EXPECT_TRUE(RemovePath(dir_ / "full"));
  EXPECT_FALSE(RemovePath(dir_ / "missing"));
}

// Deeper than the 260 characters of MAX_PATH: every call takes the extended form.
TEST_F(FileSystemWin32Test, PathsBeyondTheClassicLimitWork) {
  std::string deep = dir_.Str();
  while (win32::Wide(deep).size() < 400) deep += "\\很长的文件夹名字-long-folder-name";
  ASSERT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  const std::string file = deep + "\\数据.bin";
  WriteFileAtomic(file, "deep content");
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(ReadFileBytes(file), "deep content");
  WriteFileAtomic(file, "replaced");
  EXPECT_EQ(ReadFileBytes(file), "replaced");
  EXPECT_TRUE(RemovePath(file));
  EXPECT_FALSE(FileExists(file));
}

// A link counts as what it leads to for the existence tests, and as a link for
// IsSymbolicLink, which the install uses to refuse folders that lead elsewhere.
TEST_F(FileSystemWin32Test, LinksCountAsTheirTargetAndAreSeenAsLinks) {
  ASSERT_TRUE(CreateDir(dir_ / "real"));
  WriteFileAtomic(dir_ / "real\\f.txt", "x");
  // With this flag, links can be made without elevation where the system allows it. The test skips
  // where creating either link fails, or where the created folder link cannot be read.
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!::CreateSymbolicLinkW(win32::Wide(dir_ / "linked").c_str(), win32::Wide(dir_ / "real").c_str(),
                             flags | SYMBOLIC_LINK_FLAG_DIRECTORY) ||
      !::CreateSymbolicLinkW(win32::Wide(dir_ / "f-link.txt").c_str(), win32::Wide(dir_ / "real\\f.txt").c_str(),
                             flags) ||
      ::GetFileAttributesW(win32::Wide(dir_ / "linked").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "this system does not let the user make symbolic links (or only pretends to)";
  EXPECT_TRUE(DirectoryExists(dir_ / "linked"));
  EXPECT_TRUE(FileExists(dir_ / "linked\\f.txt"));
  EXPECT_TRUE(FileExists(dir_ / "f-link.txt"));
  EXPECT_TRUE(IsSymbolicLink(dir_ / "linked"));
  // A trailing separator still names the link itself, not its target.
  EXPECT_TRUE(IsSymbolicLink(dir_ / "linked\\"));
  EXPECT_TRUE(IsSymbolicLink(dir_ / "f-link.txt"));
  EXPECT_FALSE(IsSymbolicLink(dir_ / "real"));
  EXPECT_FALSE(IsSymbolicLink(dir_ / "real\\f.txt"));
}

}  // namespace
}  // namespace zar
