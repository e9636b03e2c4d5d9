/*
 * Turns setup's command line into TSetupArguments in two dialects. ParseSetupArguments takes an
 * argument list that is already split, with --options; ParseSetupCommandLine splits a raw Windows
 * command line with /switches itself. Both record types through AddType and the log and directory
 * through SetOnce, then end in Checked, which picks the mode and refuses install options given
 * without the silent switch. Every usage error is raised as ESetupUsage.
 */
#include "headless/setup_arguments.h"

#include <algorithm>
#include <array>

namespace zar {

namespace {

// Names are matched exactly, so the list parser accepts only lowercase, while the command-line
// parser lowers the value first.
constexpr std::array<std::string_view, 3> kTypeNames = {"single", "client", "server"};

// Lowers only A to Z, so the bytes of any other character pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

void AddType(TSetupArguments& parsed, const std::string& option, const std::string& value) {
  if (std::find(kTypeNames.begin(), kTypeNames.end(), value) == kTypeNames.end())
    throw ESetupUsage("安装类型只能是 single、client 或 server：" + option + " " + value);
  parsed.Types.push_back(value);
}

// An empty slot means unset, so an empty value is refused rather than stored; for example, --log=
// with nothing after it fails.
void SetOnce(std::string& slot, const std::string& option, const std::string& value) {
  if (!slot.empty()) throw ESetupUsage("选项只能给一次：" + option);
  if (value.empty()) throw ESetupUsage("选项缺少值：" + option);
  slot = value;
}

// Options that choose how to install mean nothing to the window.
TSetupArguments Checked(TSetupArguments parsed, bool silent, bool help, std::string_view silentSwitch) {
  // Help wins over everything, even options that would otherwise be refused without the silent
  // switch.
  if (help) {
    parsed.Mode = TSetupMode::Help;
    return parsed;
  }
  if (silent) {
    parsed.Mode = TSetupMode::Silent;
  } else if (!parsed.Types.empty() || !parsed.Log.empty() || !parsed.Dir.empty()) {
    throw ESetupUsage("安装类型、日志文件和安装目录只用于静默安装（" + std::string(silentSwitch) + "）");
  }
  return parsed;
}

// One word of a Windows command line: blanks end it outside double quotes; the quotes
// themselves are dropped. Returns the word and moves at past it.
std::string NextWord(std::string_view line, size_t& at) {
  std::string word;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      // A quote toggles quoting and is dropped, so a"b c"d is the one word ab cd.
      quoted = !quoted;
    } else if (IsBlank(c) && !quoted) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

}  // namespace

TSetupArguments ParseSetupArguments(const std::vector<std::string>& args) {
  TSetupArguments parsed;
  bool silent = false;
  bool help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      help = true;
      continue;
    }
    if (arg == "--silent") {
      silent = true;
      continue;
    }
    std::string option = arg;
    std::string value;
    bool hasValue = false;
    // Only --options are split at the first equals sign: --dir=a=b gives the option --dir and the
    // value a=b.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      option = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    // --silent=x and --help=x land here as unknown, since the bare forms are matched before the
    // split.
    if (option != "--type" && option != "--log" && option != "--dir") throw ESetupUsage("未知的选项：" + arg);
    if (!hasValue) {
      if (i + 1 >= args.size()) throw ESetupUsage("选项缺少值：" + option);
      // The next argument is taken as the value even when it starts with --, so --dir --silent
      // sets the folder to --silent.
      value = args[++i];
    }
    if (option == "--type") {
      AddType(parsed, option, value);
    } else {
      SetOnce(option == "--log" ? parsed.Log : parsed.Dir, option, value);
    }
  }
  return Checked(std::move(parsed), silent, help, "--silent");
}

TSetupArguments ParseSetupCommandLine(std::string_view commandLine) {
  TSetupArguments parsed;
  bool silent = false;
  bool help = false;
  size_t at = 0;
  for (;;) {
    while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
    if (at >= commandLine.size()) break;
    // The folder is the rest of the line as it stands: blanks, and anything that looks
    // like another switch, belong to it.
    // A starter that quotes each argument with a blank ("/D=C:\a b") quotes it whole.
    const bool quotedSwitch = Lower(commandLine.substr(at, 4)) == "\"/d=";
    if (quotedSwitch || Lower(commandLine.substr(at, 3)) == "/d=") {
      std::string_view dir = TrimBlanks(commandLine.substr(at + (quotedSwitch ? 4 : 3)));
      // A quoted switch drops only its closing quote; otherwise a folder quoted whole loses both
      // quotes. A single lone quote is kept.
      if (quotedSwitch && dir.ends_with('"')) {
        dir.remove_suffix(1);
      } else if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') {
        dir = dir.substr(1, dir.size() - 2);
      }
      SetOnce(parsed.Dir, "/D=", std::string(dir));
      // Nothing after /D= is parsed, so the switch must come last.
      break;
    }
    const std::string word = NextWord(commandLine, at);
    const std::string lower = Lower(word);
    if (lower == "/s") {
      silent = true;
    } else if (lower == "/?" || lower == "/help") {
      help = true;
    } else if (lower.starts_with("/type=")) {
      // The type is lowered, so /TYPE=Server is accepted, while the log path keeps its case.
      AddType(parsed, "/TYPE=", Lower(word.substr(6)));
    } else if (lower.starts_with("/log=")) {
      SetOnce(parsed.Log, "/LOG=", word.substr(5));
    } else {
      throw ESetupUsage("未知的选项：" + word);
    }
  }
  return Checked(std::move(parsed), silent, help, "/S");
}

std::string SetupUsageText() {
  return "用法：setup [--silent [--type single|client|server]... [--log 文件] [--dir 目录]]\n"
         "不带参数时打开安装向导窗口。\n"
         "  --silent       不显示窗口，直接安装\n"
         "  --type 类型    安装类型：single 单机版，client 网络版客户端，server 网络版服务端（可给多次）\n"
         "  --log 文件     把安装日志写入此文件（同时写到标准错误）\n"
         "  --dir 目录     安装目录（不给时用安装包建议的目录）\n"
         "  --help         显示此说明\n"
         "退出码：0 已安装，1 启动或安装失败，2 未安装即结束或安装被中断\n";
}

std::string SetupUsageTextWindows() {
  return "用法：setup.exe [/S [/TYPE=single|client|server]... [/LOG=文件] [/D=目录]]\n"
         "不带参数时打开安装向导窗口。\n"
         "  /S             不显示窗口，直接安装\n"
         "  /TYPE=类型     安装类型：single 单机版，client 网络版客户端，server 网络版服务端（可给多次）\n"
         "  /LOG=文件      把安装日志写入此文件\n"
         "  /D=目录        安装目录（不给时用安装包建议的目录）；必须放在最后，可含空格，不加引号\n"
         "  /?             显示此说明\n"
         "退出码：0 已安装，1 启动或安装失败，2 未安装即结束或安装被中断\n";
}

}  // namespace zar
