/*
 * Tests WriteFileAtomic on POSIX. It replaces the file under a name and leaves no temporary entry
 * beside it. It replaces whatever stood there, rather than writing through it. It sets permissions
 * from the Executable option and the process umask.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "entries_in.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::EntriesIn;

TEST(AtomicFileTest, ReplacesWithTheModeAndLeavesNoTemporaryFile) {
  testing::TTempDir dir;
  const std::string path = dir / "entry.desktop";
  WriteFileAtomic(path, "old");
  WriteFileAtomic(path, "new", TWriteOptions{.Executable = true});
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);
  // One entry left means the temporary file was renamed over the target, not left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// Whatever stood under the name before (a link to someone else's file, a dangling link,
// a FIFO) is replaced, never written through or waited on.
TEST(AtomicFileTest, ReplacesWhatStandsUnderTheNameWithoutFollowingIt) {
  testing::TTempDir dir;
  WriteFileAtomic(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "victim", dir / "link");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  // Opening a FIFO for writing would block, so this case passes only if the name is replaced
  // rather than opened.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "dangling", "fifo"}) {
    WriteFileAtomic(dir / name, "new");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadFileBytes(dir / name), "new") << name;
  }
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep");
  // The dangling link's target is never created, so nothing was written through it.
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  // victim, link, dangling and fifo: four entries, none temporary.
  EXPECT_EQ(EntriesIn(dir.Path()), 4u) << "no temporary file is left";
}

TEST(AtomicFileTest, ProgramsGetExecuteWhereReadingIsAllowed) {
  testing::TTempDir dir;
  // With umask 027, a program gets 0777 & ~027 = 0750 and a plain file 0666 & ~027 = 0640. The old
  // mask is restored before the checks so later tests keep it.
  const mode_t old = ::umask(027);
  WriteFileAtomic(dir / "tool", "#!/bin/sh\n", TWriteOptions{.Executable = true});
  WriteFileAtomic(dir / "text", "x");
  ::umask(old);
  EXPECT_EQ(std::filesystem::status(dir / "tool").permissions(), std::filesystem::perms(0750));
  EXPECT_EQ(std::filesystem::status(dir / "text").permissions(), std::filesystem::perms(0640));
}

}  // namespace
}  // namespace zar
