// The catalogue words every kind of failure in both languages: Chinese without a Latin
// letter (but in the path or file name it names), English as the vendor's commands print.

#include "platform/error_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/errors.h"

namespace zar {
namespace {

// A detail that a reason names: a path, which may hold any letter.
constexpr char kDetail[] = "/opt/App/x.txt";

// The text without the path it names.
std::string WithoutPath(std::string text, const std::string& path) {
  // The empty-path guard matters: find("") always succeeds at 0, so without it the loop would
  // never end.
  for (size_t at = text.find(path); !path.empty() && at != std::string::npos; at = text.find(path))
    text.erase(at, path.size());
  return text;
}

// Every byte of a multi-byte UTF-8 character is at least 0x80, so any non-ASCII character fails
// this check.
bool AllAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// For every action in kFileActions: the Chinese text has no Latin letter, and the English text is
// ASCII and starts "Cannot ". insert returns false for a text already seen, which catches two
// actions worded alike.
TEST(ErrorCatalogueTest, EveryActionHasItsWordsInBothLanguages) {
  std::set<std::string> chinese;
  std::set<std::string> english;
  for (const TFileAction action : kFileActions) {
    const std::string zh(ActionText(action, TLanguage::Chinese));
    const std::string en(ActionText(action, TLanguage::English));
    EXPECT_FALSE(zh.empty());
    EXPECT_FALSE(HasLatinLetter(zh)) << zh;
    EXPECT_TRUE(en.starts_with("Cannot ")) << en;
    EXPECT_TRUE(AllAscii(en)) << en;
    // Two actions worded alike would tell the user one for the other.
    EXPECT_TRUE(chinese.insert(zh).second) << zh;
    EXPECT_TRUE(english.insert(en).second) << en;
  }
}

// The detail "/opt/App/x.txt" holds Latin letters, so Chinese is checked only after the path is
// cut out. No "%1" placeholder may be left unfilled, and duplicates are checked for Chinese only.
TEST(ErrorCatalogueTest, EveryOwnReasonHasItsWordsInBothLanguages) {
  std::set<std::string> chinese;
  for (const TOwnReason reason : kOwnReasons) {
    const std::string zh = OwnReasonText(reason, kDetail, TLanguage::Chinese);
    const std::string en = OwnReasonText(reason, kDetail, TLanguage::English);
    EXPECT_FALSE(zh.empty());
    EXPECT_FALSE(HasLatinLetter(WithoutPath(zh, kDetail))) << zh;
    EXPECT_FALSE(en.empty());
    EXPECT_TRUE(AllAscii(en)) << en;
    EXPECT_EQ(zh.find("%1"), std::string::npos) << zh;
    EXPECT_EQ(zh.find(kDetail) != std::string::npos, en.find(kDetail) != std::string::npos)
        << "both languages name the detail, or neither: " << en;
    EXPECT_TRUE(chinese.insert(zh).second) << zh;
  }
}

// A code outside the common reasons is worded by number in both languages.
TEST(ErrorCatalogueTest, EveryCommonSystemReasonHasItsWordsInBothLanguages) {
  std::set<std::string> chinese;
  for (const TCommonReason reason : kCommonReasons) {
    const std::string zh(CommonReasonText(reason, TLanguage::Chinese));
    const std::string en(CommonReasonText(reason, TLanguage::English));
    EXPECT_FALSE(zh.empty());
    EXPECT_FALSE(HasLatinLetter(zh)) << zh;
    EXPECT_FALSE(en.empty());
    EXPECT_TRUE(AllAscii(en)) << en;
    EXPECT_TRUE(chinese.insert(zh).second) << zh;
  }
  EXPECT_EQ(UnknownSystemErrorText(4711, TLanguage::Chinese), "系统错误 4711");
  EXPECT_EQ(UnknownSystemErrorText(4711, TLanguage::English), "error 4711");
}

struct TMessageCase {
  const char* Label;
  TFileAction Action;
  const char* Path;
  TInOutReason Reason;
  const char* Chinese;
  const char* English;
};

// Chinese joins action and reason with "：" and English with ": ". A path is quoted in both, and
// with an empty path the quotes vanish too. A detail path is quoted in Chinese but bare in
// English, and what() is the English text.
TEST(ErrorCatalogueTest, MessagesArePunctuatedAsEachLanguageDoes) {
  const TMessageCase cases[] = {
      {"a file", TFileAction::ReadFile, "/i/a.txt", TOwnReason::FileChanged, "不能读取文件\"/i/a.txt\"：文件在读取时被改动",
       "Cannot read file \"/i/a.txt\": the file changed while it was read"},
      {"a reason naming a path", TFileAction::MakeFile, "/i/b", {TOwnReason::NotBelowRoot, "/i"},
       "不能创建文件\"/i/b\"：它不在\"/i\"之下", "Cannot create file \"/i/b\": it is not below /i"},
      {"no path to name", TFileAction::ConvertLegacyText, "", TOwnReason::TooLong, "不能转换国标18030编码的文本：文本过长",
       "Cannot convert text from GB18030: too long"},
      {"a window without a name", TFileAction::MakeWindow, "", TOwnReason::NotRegularFile, "不能创建窗口：不是普通文件",
       "Cannot create the window: not a regular file"},
  };
  for (const TMessageCase& c : cases) {
    const EInOutError error(c.Action, c.Path, c.Reason);
    EXPECT_EQ(error.Text(TLanguage::Chinese), c.Chinese) << c.Label;
    EXPECT_EQ(error.Text(TLanguage::English), c.English) << c.Label;
    EXPECT_STREQ(error.what(), c.English) << c.Label;
  }
}

}  // namespace
}  // namespace zar
