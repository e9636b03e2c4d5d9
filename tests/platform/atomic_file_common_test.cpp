// What a TAtomicFile promises on every system.

#include <gtest/gtest.h>

#include <string>

#include "entries_in.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::EntriesIn;

// A folder standing where the file goes: the rename cannot replace it, and the message
// says what stands there instead of the system's "access denied" (Windows).
TEST(AtomicFileTest, AFolderUnderTheNameKeepsItsPlaceAndIsNamed) {
  testing::TTempDir dir;
  const std::string path = dir / "entry.txt";
  ASSERT_TRUE(CreateDir(path));
  EXPECT_THROW_MSG(WriteFileAtomic(path, "new"), EInOutError, "Cannot write file \"" + path + "\": Is a directory");
  EXPECT_TRUE(DirectoryExists(path));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "no temporary file is left";
}

TEST(AtomicFileTest, MissingFolderNamesThePath) {
  testing::TTempDir dir;
  const std::string path = JoinPath(dir / "missing", "entry.txt");
  EXPECT_THROW_MSG(WriteFileAtomic(path, "new"), EInOutError,
                   "Cannot create file \"" + path + "\": No such file or directory");
}

TEST(AtomicFileTest, AnUncommittedFileLeavesTheTargetAndNoTrace) {
  testing::TTempDir dir;
  WriteFileAtomic(dir / "f", "old");
  {
    TAtomicFile file(dir / "f");
    file.Write("half of the new");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  }
  EXPECT_EQ(ReadFileBytes(dir / "f"), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(AtomicFileTest, ADiscardedFileCannotBeCommitted) {
  testing::TTempDir dir;
  TAtomicFile file(dir / "f");
  file.Write("x");
  file.Discard();
  EXPECT_THROW_MSG(file.Commit(), EInOutError, "Cannot write file \"" + (dir / "f") + "\": it was discarded");
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

}  // namespace
}  // namespace zar
