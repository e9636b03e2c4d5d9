/*
 * Finds the freedesktop base folders from the environment and the home folder at every call,
 * falling back to the standard defaults when a variable is unset or relative. XdgConfigHome and
 * XdgDataHome build on XdgHome. XdgDesktopDir reads user-dirs.dirs in the config home through
 * ParseUserDir and falls back to home + "/Desktop". Nothing is cached or created, so a changed
 * environment shows at the next call.
 */
#include "desktop/xdg_dirs.h"

#include <cstdlib>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/system_folders.h"

namespace zar {

namespace {

// An unset variable and one set to the empty string both give an empty result.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Relative values are invalid under the base directory rules and are ignored.
std::string AbsoluteEnvOr(const char* name, const std::string& fallback) {
  std::string value = Env(name);
  return !value.empty() && value.front() == '/' ? value : fallback;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

}  // namespace

std::string XdgHome() { return HomeDirectory(); }

std::string XdgConfigHome() {
  const std::string home = XdgHome();
  return AbsoluteEnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
}

std::string XdgDataHome() {
  const std::string home = XdgHome();
  return AbsoluteEnvOr("XDG_DATA_HOME", home.empty() ? std::string() : home + "/.local/share");
}

std::string XdgFirstConfigDir() {
  const std::string list = Env("XDG_CONFIG_DIRS");
  std::string_view dirs = list;
  // Entries are taken left to right and empty or relative ones are skipped, so "rel::/opt/xdg"
  // gives "/opt/xdg". An entry with no colon after it takes the rest of the text and ends the
  // loop.
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string_view entry = dirs.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') return std::string(entry);
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return "/etc/xdg";
}

std::optional<std::string> ParseUserDir(std::string_view fileText, std::string_view key, const std::string& home) {
  // Each line that passes every check overwrites result, so the last valid line wins. A line that
  // fails a check leaves an earlier result as it was.
  std::optional<std::string> result;
  while (!fileText.empty()) {
    const size_t end = fileText.find('\n');
    std::string_view line = fileText.substr(0, end);
    fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    SkipBlanks(line);
    // Only a prefix test, so "XDG_DESKTOP_DIRX=…" passes here, but its next character is not "=",
    // which rejects it below.
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    SkipBlanks(line);
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    SkipBlanks(line);
    if (line.empty() || line.front() != '"') continue;
    line.remove_prefix(1);
    std::string path;
    constexpr std::string_view kHome = "$HOME";
    // "$HOME" counts only before "/" or the closing quote, so "$HOMEX/a" is skipped. With home
    // "/home/u", "$HOME/Desktop" gives "/home/u/Desktop".
    if (line.substr(0, kHome.size()) == kHome && line.size() > kHome.size() &&
        (line[kHome.size()] == '/' || line[kHome.size()] == '"')) {
      path = home;
      line.remove_prefix(kHome.size());
    } else if (line.empty() || line.front() != '/') {
      continue;  // only "$HOME/…" and absolute paths are allowed in this file
    }
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') {
        closed = true;
        break;
      }
      // A backslash takes the next character literally, so \" stays in the path instead of closing
      // it.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      path += line[i];
    }
    // A line with no closing quote is dropped whole.
    if (closed) result = std::move(path);
  }
  return result;
}

std::string XdgDesktopDir() {
  const std::string home = XdgHome();
  if (home.empty()) return {};
  const std::string configHome = XdgConfigHome();
  const std::string userDirs = configHome + "/user-dirs.dirs";
  if (FileExists(userDirs)) {
    try {
      if (auto desktop = ParseUserDir(ReadFileBytes(userDirs), "XDG_DESKTOP_DIR", home)) return *desktop;
    } catch (const EInOutError&) {
      // An unreadable user-dirs.dirs is as good as none: the default folder applies.
    }
  }
  // Also taken when the file exists but has no valid line for XDG_DESKTOP_DIR.
  return home + "/Desktop";
}

std::string XdgApplicationsDir() {
  const std::string dataHome = XdgDataHome();
  return dataHome.empty() ? std::string() : dataHome + "/applications";
}

std::string XdgAutostartDir() { return XdgFirstConfigDir() + "/autostart"; }

}  // namespace zar
