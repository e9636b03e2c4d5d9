/*
 * Checks how installed files are written. WriteInstalledFile takes the executable option from
 * LooksExecutable on the bytes and passes it to WriteFileAtomic. The tests read the mode back with
 * stat under a umask that TUmask sets for the test. Scripts and ELF images get the executable bits
 * the umask leaves, and other bytes do not. A rewrite takes the mode of the new bytes, a missing
 * folder fails with a message naming the path, and a symbolic link at the name is replaced rather
 * than written through.
 */
#include "formats/archive_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::TTempDir;

// A file as the install run writes it: programs get the executable bits.
void WriteInstalledFile(const std::string& path, std::string_view bytes) {
  WriteFileAtomic(path, bytes, TWriteOptions{.Executable = LooksExecutable(bytes)});
}

// Sets the umask for one test and puts the old one back.
class TUmask {
 public:
  // umask returns the previous mask, so the constructor keeps it for the destructor to restore.
  // Copying is deleted so that only one object puts it back.
  explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
  ~TUmask() { ::umask(old_); }
  TUmask(const TUmask&) = delete;
  TUmask& operator=(const TUmask&) = delete;

 private:
  mode_t old_;
};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // Only the permission, setuid, setgid and sticky bits are compared; the file type bits are
  // masked off.
  return info.st_mode & 07777;
}

struct TModeCase {
  const char* label;
  std::string content;
  mode_t umask;
  mode_t mode;
};

class InstalledFileModeTest : public ::testing::TestWithParam<TModeCase> {};

TEST_P(InstalledFileModeTest, ProgramsGetTheExecutableBitsTheUmaskAllows) {
  TTempDir dir;
  TUmask mask(GetParam().umask);
  const std::string path = dir / "file";
  WriteInstalledFile(path, GetParam().content);
  EXPECT_EQ(ReadFileBytes(path), GetParam().content);
  EXPECT_EQ(ModeOf(path), GetParam().mode);
}

// Expected modes are the umask taken away from 0777 for programs and from 0666 for others, e.g.
// 0777 & ~077 = 0700. A "#" without "!" is not enough to count as a program, and neither is the
// ELF magic in lower case.
const TModeCase kModeCases[] = {
    {"script", "#!/bin/sh\necho hi\n", 022, 0755},
    {"elf", std::string("\x7F" "ELF\x02\x01\x01\0", 8), 022, 0755},
    {"script_private_umask", "#!/bin/sh\n", 077, 0700},
    {"text", "hello", 022, 0644},
    {"empty", "", 022, 0644},
    {"hash_without_bang", "# comment", 022, 0644},
    {"elf_lower_case", "\x7F" "elf", 022, 0644},
};

INSTANTIATE_TEST_SUITE_P(Contents, InstalledFileModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WriteInstalledFileTest, ReplacingATextFileByAProgramAddsTheBits) {
  TTempDir dir;
  TUmask mask(022);
  const std::string path = dir / "tool";
  // The older text is longer, so a leftover tail would show in the read-back below.
  WriteInstalledFile(path, "an older text that is longer");
  EXPECT_EQ(ModeOf(path), 0644);
  WriteInstalledFile(path, "#!/bin/sh\n");
  EXPECT_EQ(ReadFileBytes(path), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(path), 0755);
}

TEST(WriteInstalledFileTest, FailureNamesThePath) {
  TTempDir dir;
  const std::string path = dir / "missing/file.txt";
  EXPECT_THROW_MSG(WriteInstalledFile(path, "x"), EInOutError,
                   "Cannot create file \"" + path + "\": No such file or directory");
}

TEST(WriteInstalledFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
  TTempDir dir;
  const std::string victim = dir / "victim";
  WriteFileAtomic(victim, "keep");
  // a.txt is a link to victim, so writing through it would change victim.
  std::filesystem::create_symlink(victim, dir / "a.txt");
  WriteInstalledFile(dir / "a.txt", "new");
  EXPECT_EQ(ReadFileBytes(victim), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "a.txt"));
  EXPECT_EQ(ReadFileBytes(dir / "a.txt"), "new");
}

}  // namespace
}  // namespace zar
