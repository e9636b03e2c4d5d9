// The one way a file is written, on Windows: a temporary name beside the target, created
// exclusively, closed with a checked result, and moved over the target.

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/win32_text.h"
#include "entries_in.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::EntriesIn;

TEST(AtomicFileWin32Test, ReplacesAndLeavesNoTemporaryFile) {
  testing::TTempDir dir;
  const std::string path = dir / "设置 文件.txt";
  WriteFileAtomic(path, "old");
  WriteFileAtomic(path, "new", TWriteOptions{.Executable = true, .Durable = true});
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u) << "the target is an ordinary file";
}

// Someone holding the target open without letting others delete it: the move fails, and
// the target keeps what it held.
TEST(AtomicFileWin32Test, ATargetHeldOpenKeepsItsContent) {
  testing::TTempDir dir;
  const std::string path = dir / "busy.txt";
  WriteFileAtomic(path, "old");
  HANDLE held = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_THROW(WriteFileAtomic(path, "new"), EInOutError);
  ::CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace zar
