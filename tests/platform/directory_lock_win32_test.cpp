// One install run per folder on Windows: a lock file held open for one handle alone.

#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

// A lock that is already taken does not throw; Held reports false, even for the same folder
// written with a trailing "\\". Once the first holder is reset the folder can be locked again, and
// after every lock is gone the folder is left empty.
TEST(DirectoryLockWin32Test, OneHolderAtATimeAndNoTraceAfterwards) {
  testing::TTempDir dir;
  const std::string folder = dir / "安装 目录";
  ASSERT_TRUE(CreateDir(folder));
  auto first = std::make_unique<TDirectoryLock>(folder);
  EXPECT_TRUE(first->Held());
  {
    const TDirectoryLock second(folder);
    EXPECT_FALSE(second.Held());
    const TDirectoryLock third(folder + "\\");
    EXPECT_FALSE(third.Held()) << "a trailing separator names the same folder";
  }
  first.reset();
  {
    const TDirectoryLock again(folder);
    EXPECT_TRUE(again.Held()) << "free once its holder let go";
  }
  EXPECT_EQ(testing::FilesUnder(testing::PathOf(folder)), std::vector<std::string>{}) << "the lock file is gone";
}

// A missing folder throws from the constructor, naming the path, rather than giving a lock whose
// Held is false.
TEST(DirectoryLockWin32Test, AMissingFolderIsAnErrorNamingIt) {
  testing::TTempDir dir;
  EXPECT_THROW_MSG(TDirectoryLock(dir / "missing"), EInOutError,
                   "Cannot open folder \"" + (dir / "missing") + "\": No such file or directory");
}

}  // namespace
}  // namespace zar
