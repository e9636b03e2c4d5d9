#include "platform/name_rules.h"

#include "platform/win32_text.h"

namespace zar {

namespace {

// The longest name a folder entry holds, and the longest path the wide calls open, in
// UTF-16 units.
constexpr size_t kMaxName = 255;
constexpr size_t kMaxPath = 32767;

// Opening any of these names, in any folder, with any extension, opens the device.
bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits the system counts.
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
  const std::string_view digit = std::string_view(stem).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

}  // namespace

bool NameFitsSystem(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return false;
  return win32::Wide(name).size() <= kMaxName && !IsDeviceName(name);
}

bool PathFitsSystem(std::string_view path) { return win32::Wide(path).size() < kMaxPath; }

std::string NameKey(std::string_view name) {
  std::wstring wide = win32::Wide(name);
  if (!wide.empty()) {
    // The system's own folding of file names: the invariant upper case.
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()), wide.data(),
                    static_cast<int>(wide.size()), nullptr, nullptr, 0);
  }
  return win32::Utf8(wide);
}

}  // namespace zar
