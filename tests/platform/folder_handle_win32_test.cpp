// Folders and new files below a held folder, on Windows: opened and made by name inside
// the folder's handle, in one call each, never through what stands under a name.

#include "platform/folder_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/win32_text.h"
#include "support/test_support.h"

namespace zar {
namespace {

TEST(FolderHandleWin32Test, MakesAndOpensLevelsAndTellsFoldersApart) {
  testing::TTempDir dir;
  const TFolderHandle root = TFolderHandle::Open(testing::Utf8Of(dir.Path()));
  const TFolderHandle made = root.OpenChild("程序 文件", true);
  EXPECT_TRUE(DirectoryExists(dir / "程序 文件"));
  EXPECT_EQ(made.Path(), root.PathOf("程序 文件"));
  const TFolderHandle again = root.OpenChild("程序 文件", true);
  EXPECT_EQ(made.Identity(), again.Identity()) << "a folder that exists is opened, not made anew";
  const TFolderHandle child = made.OpenChild("Lib", true);
  EXPECT_TRUE(DirectoryExists(dir / "程序 文件\\Lib"));
  // Names match as everywhere on Windows, whatever the letter case.
  EXPECT_EQ(child.Identity(), made.OpenChild("LIB", false).Identity());
  EXPECT_NE(child.Identity(), made.Identity()) << "a child is not its parent";
  EXPECT_NE(child.Identity(), root.OpenChild("Lib", true).Identity()) << "one name in two folders is two folders";
}

// What stands under a name that is no folder, and a name with nothing under it.
TEST(FolderHandleWin32Test, NoFolderUnderTheNameIsNamedWithTheReason) {
  struct TCase {
    const char* Label;
    bool File;  // a file under the name, else nothing
    bool Make;
    const char* Message;  // after "<action> \"<path>\": "
  };
  const TCase cases[] = {
      {"a file, made", true, true, "Cannot create folder|File exists"},
      {"a file, opened", true, false, "Cannot open folder|Not a directory"},
      {"nothing, opened", false, false, "Cannot open folder|No such file or directory"},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Label);
    testing::TTempDir dir;
    const TFolderHandle root = TFolderHandle::Open(testing::Utf8Of(dir.Path()));
    if (row.File) WriteFileAtomic(dir / "name", "a file");
    const std::string expected(row.Message);
    const size_t bar = expected.find('|');
    EXPECT_THROW_MSG(root.OpenChild("name", row.Make), EInOutError,
                     expected.substr(0, bar) + " \"" + root.PathOf("name") + "\": " + expected.substr(bar + 1));
    if (row.File) {
      EXPECT_EQ(ReadFileBytes(dir / "name"), "a file");
    }
  }
}

TEST(FolderHandleWin32Test, NewFilesAreMadeInsideAndNeverOverATakenName) {
  testing::TTempDir dir;
  const TFolderHandle sub = TFolderHandle::Open(testing::Utf8Of(dir.Path())).OpenChild("sub", true);
  const std::string path = sub.PathOf("新 文件.txt");
  TFileHandle file = sub.CreateNewFile("新 文件.txt");
  file.WriteAll("bytes", path);
  file.Close(path);
  EXPECT_EQ(ReadFileBytes(dir / "sub\\新 文件.txt"), "bytes");
  bool exists = false;
  EXPECT_FALSE(sub.CreateNewFile("新 文件.TXT", &exists).Valid());
  EXPECT_TRUE(exists) << "the name is taken whatever its letter case";
  EXPECT_THROW_MSG(sub.CreateNewFile("新 文件.txt"), EInOutError, "Cannot create file \"" + path + "\": File exists");
  EXPECT_EQ(ReadFileBytes(dir / "sub\\新 文件.txt"), "bytes") << "what stood there is untouched";
}

// The run relies on it: a folder it holds stays where it is, and so does what is below it.
TEST(FolderHandleWin32Test, AHeldFolderCannotBeRenamedAway) {
  testing::TTempDir dir;
  {
    const TFolderHandle sub = TFolderHandle::Open(testing::Utf8Of(dir.Path())).OpenChild("sub", true);
    EXPECT_FALSE(::MoveFileExW(win32::Wide(dir / "sub").c_str(), win32::Wide(dir / "moved").c_str(), 0));
    EXPECT_TRUE(DirectoryExists(dir / "sub"));
  }
  EXPECT_TRUE(::MoveFileExW(win32::Wide(dir / "sub").c_str(), win32::Wide(dir / "moved").c_str(), 0))
      << "let go, it can be renamed";
}

// A file that another program holds open without FILE_SHARE_DELETE can be neither moved
// aside nor removed: the reason is the system's, kept as its code, and the installing user
// reads it in Chinese (the system's own words, or the catalogue's under Wine), never English.
TEST(FolderHandleWin32Test, AFileHeldOpenIsNotMovedAsideAndItsReasonReadsInChinese) {
  testing::TTempDir dir;
  const TFolderHandle folder = TFolderHandle::Open(testing::Utf8Of(dir.Path()));
  WriteFileAtomic(dir / "held.txt", "bytes");
  const std::string path = folder.PathOf("held.txt");
  TInOutReason reason(TOwnReason::CannotMoveAside);
  {
    struct TCloses {
      void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };
    const std::unique_ptr<void, TCloses> held(::CreateFileW(win32::FilePath(path).c_str(), GENERIC_READ,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(folder.Rename("held.txt", "aside.txt", &reason));
    EXPECT_FALSE(folder.RemoveFile("held.txt"));
  }
  ASSERT_TRUE(reason.FromSystem());
  EXPECT_EQ(reason.Code(), ERROR_SHARING_VIOLATION);
  const EInOutError error(TFileAction::RemoveFile, path, reason);
  EXPECT_EQ(std::string(error.what()), "Cannot remove file \"" + path + "\": Device or resource busy");
  const std::string prefix = "不能删除文件\"" + path + "\"：";
  const std::string shown = error.Text(TLanguage::Chinese);
  ASSERT_TRUE(shown.starts_with(prefix)) << shown;
  EXPECT_GT(shown.size(), prefix.size()) << shown;
  EXPECT_FALSE(HasLatinLetter(shown.substr(prefix.size()))) << shown;
  EXPECT_EQ(ReadFileBytes(dir / "held.txt"), "bytes");
}

}  // namespace
}  // namespace zar
