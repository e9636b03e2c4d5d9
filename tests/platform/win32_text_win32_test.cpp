// UTF-8 inside, UTF-16 at the system: the conversions every Windows call goes through.

#include "platform/win32_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zar {
namespace {

struct TTextCase {
  const char* Label;
  std::string Utf8;
  std::wstring Wide;
};

// Each case must convert exactly both ways, including the embedded NUL, so the conversions go by
// length, not up to the first zero.
const TTextCase kTextCases[] = {
    {"Empty", "", L""},
    {"Ascii", "C:\\MyProgram\\app.exe", L"C:\\MyProgram\\app.exe"},
    {"Chinese", "演示软件\\使用说明.txt", L"\u6f14\u793a\u8f6f\u4ef6\\\u4f7f\u7528\u8bf4\u660e.txt"},
    // Beyond the basic plane: one character, two UTF-16 units.
    {"SurrogatePair", "a\xF0\x9F\x98\x80z", L"a\xD83D\xDE00z"},
    {"EmbeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
};

class Win32TextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(Win32TextTest, ConvertsBothWays) {
  EXPECT_EQ(win32::Wide(GetParam().Utf8), GetParam().Wide);
  EXPECT_EQ(win32::Utf8(GetParam().Wide), GetParam().Utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, Win32TextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// Invalid input is not refused: a bad byte or a lone surrogate becomes U+FFFD, so these texts do
// not survive a round trip.
TEST(Win32TextTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(win32::Wide("a\xFFz"), L"a\xFFFDz");
  EXPECT_EQ(win32::Utf8(std::wstring(L"a\xD800z")), "a\xEF\xBF\xBDz") << "a lone surrogate";
}

// Short paths keep their form, and relative ones stay relative; only forward slashes turn into
// backslashes.
TEST(Win32FilePathTest, ShortPathsStayAsTheyAreWithBackslashes) {
  EXPECT_EQ(win32::FilePath("C:/MyProgram/bin/app.exe"), L"C:\\MyProgram\\bin\\app.exe");
  EXPECT_EQ(win32::FilePath("relative/name.txt"), L"relative\\name.txt");
  EXPECT_EQ(win32::FilePath("演示"), L"\u6f14\u793a");
}

TEST(Win32FilePathTest, LongPathsTakeTheExtendedForm) {
  const std::string folder(250, 'd');
  EXPECT_EQ(win32::FilePath("C:\\" + folder + "/x\\..\\file.txt"), L"\\\\?\\C:\\" + std::wstring(250, L'd') + L"\\file.txt")
      << "absolute, without \"..\", and with no \"/\" left";
  // A network path takes the UNC form of the prefix, its two leading backslashes replaced by
  // \\?\UNC\.
  EXPECT_EQ(win32::FilePath("\\\\server\\share\\" + folder), L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'd'));
  const std::string extended = "\\\\?\\C:\\" + folder;
  // A path already in extended form is only converted, not prefixed again.
  EXPECT_EQ(win32::FilePath(extended), win32::Wide(extended)) << "already extended";
}

TEST(Win32ErrorTextTest, CommonFailuresReadAsOnTheOtherSystems) {
  // Common codes read with the same words the POSIX builds show, and both not-found codes share
  // one text, so messages match across systems.
  EXPECT_EQ(win32::ErrorText(ERROR_FILE_NOT_FOUND), "No such file or directory");
  EXPECT_EQ(win32::ErrorText(ERROR_PATH_NOT_FOUND), "No such file or directory");
  EXPECT_EQ(win32::ErrorText(ERROR_ACCESS_DENIED), "Permission denied");
  EXPECT_EQ(win32::ErrorText(ERROR_DISK_FULL), "No space left on device");
  EXPECT_EQ(win32::Win32Error(TFileAction::OpenFile, "演示.dat", ERROR_FILE_NOT_FOUND).what(),
            std::string("Cannot open file \"演示.dat\": No such file or directory"));
}

TEST(Win32ErrorTextTest, OtherCodesGetTheSystemsTextOnOneLine) {
  // Other codes get the system's own message, with no line break and no closing period, so it fits
  // on one line after the colon of an error.
  const std::string text = win32::ErrorText(ERROR_INVALID_FUNCTION);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
}

}  // namespace
}  // namespace zar
