#pragma once
// Helpers shared by the tests: a private temporary folder per test, and exact-message checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zar::testing {

// Paths and UTF-8 texts: through char8_t, because a path made from a narrow text reads it
// in the ANSI code page on Windows (and gives it back in it).
inline std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TTempDir {
 public:
  TTempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("zar-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder joined with a relative name, as a UTF-8 string.
  std::string operator/(const std::string& name) const { return Utf8Of(path_ / PathOf(name)); }
  std::string Str() const { return Utf8Of(path_); }

 private:
  std::filesystem::path path_;
};

// Every regular file below folder, as sorted paths relative to it ("/" separated).
inline std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) {
      const std::u8string relative = item.path().lexically_relative(folder).generic_u8string();
      files.emplace_back(relative.begin(), relative.end());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zar::testing

// Checks that statement throws ExceptionType whose what() equals message exactly.
#define EXPECT_THROW_MSG(statement, ExceptionType, message)                  \
  do {                                                                       \
    try {                                                                    \
      statement;                                                             \
      ADD_FAILURE() << "no exception from: " #statement;                     \
    } catch (const ExceptionType& e) {                                       \
      EXPECT_EQ(std::string(e.what()), std::string(message)) << #statement; \
    }                                                                        \
  } while (0)
