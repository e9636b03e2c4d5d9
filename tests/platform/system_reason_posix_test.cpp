// The system's reasons in Chinese: the C library's translations where the system has them,
// else the catalogue's words; never an English word.

#include "platform/system_reason.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/scoped_env.h"

namespace zar {
namespace {

// The failures a user meets in an install.
constexpr int kCommonCodes[] = {EACCES, EPERM,  ENOENT, EEXIST, ENOTDIR, EISDIR,       ENOTEMPTY, EBUSY,
                                ENOSPC, EDQUOT, EROFS,  EIO,    EMFILE,  ENFILE,       ENAMETOOLONG, ELOOP,
                                EXDEV,  ETXTBSY, EINVAL, ENOMEM, EFBIG,  EMLINK,       EBADF,     EINTR};

// The C library's Chinese locale, when the system has one.
class TChinese {
 public:
  TChinese() : locale_(::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(nullptr))) {}
  ~TChinese() {
    if (Has()) ::freelocale(locale_);
  }
  TChinese(const TChinese&) = delete;
  TChinese& operator=(const TChinese&) = delete;
  bool Has() const { return locale_ != static_cast<locale_t>(nullptr); }
  std::string Text(int code) const { return ::strerror_l(code, locale_); }

 private:
  locale_t locale_;
};

TEST(SystemReasonTest, CommonCodesReadInChineseWithoutTheSystemsTranslations) {
  // LANGUAGE ahead of the locale: the C library answers in English, as on a system
  // without its Chinese messages.
  testing::TScopedEnv env;
  env.Set("LANGUAGE", "en");
  for (const int code : kCommonCodes) {
    const std::optional<TCommonReason> common = CommonReasonOf(code);
    ASSERT_TRUE(common.has_value()) << std::strerror(code);
    EXPECT_EQ(SystemReasonText(code, TLanguage::Chinese), CommonReasonText(*common, TLanguage::Chinese))
        << std::strerror(code);
    // The English words are the C library's own.
    EXPECT_EQ(CommonReasonText(*common, TLanguage::English), std::strerror(code));
    EXPECT_EQ(SystemReasonText(code, TLanguage::English), std::strerror(code));
  }
  EXPECT_EQ(SystemReasonText(4711, TLanguage::Chinese), "系统错误 4711");
}

TEST(SystemReasonTest, TheCLibrarysOwnChineseWhereInstalled) {
  testing::TScopedEnv env;
  env.Unset("LANGUAGE");
  const TChinese chinese;
  if (!chinese.Has() || HasLatinLetter(chinese.Text(EPERM)))
    GTEST_SKIP() << "the system has no zh_CN.UTF-8 locale with the C library's messages";
  for (const int code : kCommonCodes) {
    const std::string text = SystemReasonText(code, TLanguage::Chinese);
    EXPECT_FALSE(HasLatinLetter(text)) << text;
    if (!HasLatinLetter(chinese.Text(code))) {
      EXPECT_EQ(text, chinese.Text(code));
    }
  }
  // A code the library knows no words for: still its own Chinese, not the catalogue's.
  EXPECT_EQ(SystemReasonText(4711, TLanguage::Chinese), chinese.Text(4711));
  EXPECT_FALSE(HasLatinLetter(chinese.Text(4711)));
}

}  // namespace
}  // namespace zar
