// Positioned reads of a package on Windows: ReadFile with the offset in each request.

#include "platform/read_only_file.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/win32_text.h"
#include "support/test_support.h"

namespace zar {
namespace {

// Fills the file with bytes computed from their offsets rather than one constant, so each piece is
// checked against the bytes at exactly the range asked for.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

TEST(ReadOnlyFileWin32Test, ReadsAtOffsetsFromManyThreadsAtOnce) {
  testing::TTempDir dir;
  const std::string bytes = Pattern(3 << 20);
  WriteFileAtomic(dir / "包.dat", bytes);
  const TReadOnlyFile file(dir / "包.dat");
  EXPECT_EQ(file.Size(), static_cast<int64_t>(bytes.size()));
  std::vector<std::thread> readers;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      std::string piece(4099, '\0');
      // Four threads read the one file at once; thread t starts at t*777 and steps by 65537, so
      // reads are unaligned, e.g. thread 1 reads at 777, 66314, and onward while 4099 bytes still
      // fit before the 3 MiB end.
      for (int64_t at = t * 777; at + 4099 <= file.Size(); at += 65537) {
        file.ReadAt(at, piece.data(), 4099);
        if (piece != bytes.substr(static_cast<size_t>(at), 4099)) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  // Mismatches are counted per thread, so a failure shows which thread read wrongly; ReadAll after
  // them still returns the whole file.
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_EQ(file.ReadAll(), bytes);
}

TEST(ReadOnlyFileWin32Test, AFileThatShrankIsAnErrorNamingIt) {
  testing::TTempDir dir;
  const std::string path = dir / "pkg.dat";
  WriteFileAtomic(path, Pattern(10000));
  const TReadOnlyFile file(path);
  // Another program cuts the file while it is open: reading is shared with writers.
  HANDLE other = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  // The file is cut from 10000 bytes to 100 while TReadOnlyFile still has it open.
  size.QuadPart = 100;
  ASSERT_TRUE(::SetFilePointerEx(other, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(::SetEndOfFile(other));
  ::CloseHandle(other);
  char buffer[200];
  // Asking for 200 bytes at offset 50 needs bytes up to 250, but only 50 remain past the offset,
  // so the short read is an error rather than a partly filled buffer.
  EXPECT_THROW_MSG(file.ReadAt(50, buffer, sizeof buffer), EInOutError,
                   "Cannot read file \"" + path + "\": the file changed while it was read");
  // Bytes 0 to 100 still exist, so a read that ends at the new end succeeds, and ReadAll returns
  // just those 100.
  EXPECT_NO_THROW(file.ReadAt(0, buffer, 100));
  EXPECT_EQ(file.ReadAll().size(), 100u);
}

TEST(ReadOnlyFileWin32Test, RefusesWhatIsNoFileWithTheReason) {
  testing::TTempDir dir;
  EXPECT_THROW_MSG(TReadOnlyFile(dir / "没有.dat"), EInOutError,
                   "Cannot open file \"" + (dir / "没有.dat") + "\": No such file or directory");
  EXPECT_THROW_MSG(TReadOnlyFile(dir.Str()), EInOutError, "Cannot open file \"" + dir.Str() + "\": Is a directory");
  // NUL opens as a device, so a name that opens but is no regular file is refused with its own
  // reason.
  EXPECT_THROW_MSG(TReadOnlyFile("NUL"), EInOutError, "Cannot open file \"NUL\": not a regular file");
}

}  // namespace
}  // namespace zar
