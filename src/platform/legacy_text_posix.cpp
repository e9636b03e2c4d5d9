/*
 * Converts GB18030 text to UTF-8 through iconv, in passes that each fill a fixed buffer and append
 * it to the result; the converter is opened for each call and closed when the call returns.
 */
#include "platform/legacy_text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

namespace {

class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    // iconv_open reports failure with (iconv_t)-1, not with null.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw EInOutError::FromErrno(TFileAction::ConvertLegacyText, "", errno);
  }
  ~TIconv() { ::iconv_close(cd_); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Gb18030ToUtf8(std::string_view bytes) {
  const TIconv converter("UTF-8", "GB18030");
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* next = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = ::iconv(converter.Get(), &in, &inLeft, &next, &outLeft);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (result != static_cast<size_t>(-1)) continue;
    // E2BIG only means the buffer filled up; the next pass goes on from where this one stopped.
    if (errno == E2BIG) continue;
    return std::nullopt;  // EILSEQ, or EINVAL for a sequence cut off at the end
  }
  return out;
}

}  // namespace zar
