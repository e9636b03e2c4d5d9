/*
 * Tests WriteSharedTempFile, which writes whole contents to a path: each test works in its own
 * TTempDir, then either reads the bytes back or expects EInOutError and checks that what stood at
 * the path, or its target, is unchanged. The refused cases are a live and a dangling symbolic
 * link, a file of another user, a hard link, a FIFO and a directory.
 */
#include "setup/temp_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "formats/errors.h"
#include "formats/file_io.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::TTempDir;

// A shorter write must truncate: "short" after the 27-byte first content reads back with no
// leftover tail, and "" leaves an empty file.
TEST(WriteSharedTempFileTest, CreatesAndReplacesTheWholeContent) {
  TTempDir dir;
  const std::string path = dir / "read3.txt";
  WriteSharedTempFile(path, "a much longer first content");
  EXPECT_EQ(ReadFileBytes(path), "a much longer first content");
  WriteSharedTempFile(path, "short");
  EXPECT_EQ(ReadFileBytes(path), "short");
  WriteSharedTempFile(path, "");
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(WriteSharedTempFileTest, RefusesASymbolicLinkAndLeavesItsTarget) {
  TTempDir dir;
  const std::string victim = dir / "victim";
  WriteFileBytes(victim, "victim");
  std::filesystem::create_symlink(victim, dir / "read1.txt");
  EXPECT_THROW_MSG(WriteSharedTempFile(dir / "read1.txt", "x"), EInOutError,
                   "Cannot create file \"" + (dir / "read1.txt") + "\": Too many levels of symbolic links");
  EXPECT_EQ(ReadFileBytes(victim), "victim");
}

// The link names a file that does not exist, so if "planted" appears afterwards the write followed
// the link.
TEST(WriteSharedTempFileTest, RefusesADanglingSymbolicLinkWithoutCreatingItsTarget) {
  TTempDir dir;
  std::filesystem::create_symlink(dir / "planted", dir / "read1.txt");
  EXPECT_THROW(WriteSharedTempFile(dir / "read1.txt", "x"), EInOutError);
  EXPECT_FALSE(std::filesystem::exists(dir / "planted"));
}

TEST(WriteSharedTempFileTest, RefusesAFileOfAnotherUserBeforeTruncating) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TTempDir dir;
  const std::string path = dir / "filelist.tcb";
  WriteFileBytes(path, "theirs");
  // Hands the file to ids other than root's, so the test process is no longer its owner.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  EXPECT_THROW_MSG(WriteSharedTempFile(path, "mine"), EInOutError,
                   "Cannot create file \"" + path + "\": owned by another user");
  EXPECT_EQ(ReadFileBytes(path), "theirs");
}

TEST(WriteSharedTempFileTest, RefusesAHardLinkToAnotherFile) {
  TTempDir dir;
  const std::string victim = dir / "victim";
  WriteFileBytes(victim, "victim");
  // Both names share one file, so a write through read1.txt would also show up in victim.
  std::filesystem::create_hard_link(victim, dir / "read1.txt");
  EXPECT_THROW_MSG(WriteSharedTempFile(dir / "read1.txt", "x"), EInOutError,
                   "Cannot create file \"" + (dir / "read1.txt") + "\": the file has further hard links");
  EXPECT_EQ(ReadFileBytes(victim), "victim");
}

TEST(WriteSharedTempFileTest, RefusesAFifoWithoutBlocking) {
  TTempDir dir;
  const std::string path = dir / "read1.txt";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Nobody reads the FIFO: a blocking open would hang here.
  EXPECT_THROW(WriteSharedTempFile(path, "x"), EInOutError);
}

TEST(WriteSharedTempFileTest, RefusesADirectory) {
  TTempDir dir;
  // A directory at the name must be refused like the other non-regular files.
  std::filesystem::create_directory(dir / "read1.txt");
  EXPECT_THROW(WriteSharedTempFile(dir / "read1.txt", "x"), EInOutError);
}

}  // namespace
}  // namespace zar
