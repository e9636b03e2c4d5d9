#include "platform/system_reason.h"

#include <locale.h>

#include <cerrno>
#include <cstring>

namespace zar {

namespace {

// The C library's Chinese, when the system has the locale: its messages are then the
// ones the user's other programs show. Made once, let go at the end.
class TChineseLocale {
 public:
  TChineseLocale() : locale_(::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(nullptr))) {}
  ~TChineseLocale() {
    if (locale_ != static_cast<locale_t>(nullptr)) ::freelocale(locale_);
  }
  TChineseLocale(const TChineseLocale&) = delete;
  TChineseLocale& operator=(const TChineseLocale&) = delete;
  locale_t Get() const noexcept { return locale_; }

 private:
  locale_t locale_;
};

}  // namespace

std::optional<TCommonReason> CommonReasonOf(int64_t code) {
  switch (code) {
    case EPERM: return TCommonReason::NotPermitted;
    case ENOENT: return TCommonReason::NoSuchFile;
    case EINTR: return TCommonReason::Interrupted;
    case EIO: return TCommonReason::InputOutput;
    case EBADF: return TCommonReason::BadHandle;
    case ENOMEM: return TCommonReason::NoMemory;
    case EACCES: return TCommonReason::AccessDenied;
    case EBUSY: return TCommonReason::Busy;
    case EEXIST: return TCommonReason::Exists;
    case EXDEV: return TCommonReason::CrossDevice;
    case ENOTDIR: return TCommonReason::NotFolder;
    case EISDIR: return TCommonReason::IsFolder;
    case EINVAL: return TCommonReason::InvalidArgument;
    case ENFILE: return TCommonReason::TooManyOpenInSystem;
    case EMFILE: return TCommonReason::TooManyOpen;
    case ETXTBSY: return TCommonReason::TextBusy;
    case EFBIG: return TCommonReason::FileTooLarge;
    case ENOSPC: return TCommonReason::NoSpace;
    case EROFS: return TCommonReason::ReadOnlyFileSystem;
    case EMLINK: return TCommonReason::TooManyLinks;
    case ENAMETOOLONG: return TCommonReason::NameTooLong;
    case ENOTEMPTY: return TCommonReason::NotEmpty;
    case ELOOP: return TCommonReason::LinkLoop;
    case EDQUOT: return TCommonReason::QuotaExceeded;
    case EOPNOTSUPP: return TCommonReason::NotSupported;
    default: return std::nullopt;
  }
}

std::string SystemReasonText(int64_t code, TLanguage language) {
  const int err = static_cast<int>(code);
  if (language == TLanguage::English) return std::strerror(err);
  static const TChineseLocale chinese;
  if (chinese.Get() != static_cast<locale_t>(nullptr)) {
    // English when the library has no translation installed, or LANGUAGE asks for
    // English first: then the catalogue's words are taken instead.
    std::string text = ::strerror_l(err, chinese.Get());
    if (!text.empty() && !HasLatinLetter(text)) return text;
  }
  if (const std::optional<TCommonReason> common = CommonReasonOf(code)) return std::string(CommonReasonText(*common, language));
  return UnknownSystemErrorText(code, language);
}

}  // namespace zar
