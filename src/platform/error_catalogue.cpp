/*
 * Holds the Chinese and English words for each file action, each reason of this system's own and
 * each common system failure, and builds message text from them. Each kind is mapped by a switch
 * to a TWords pair, and In picks the half for the reader's language. OwnReasonText fills a detail
 * into a reason's %1 slot. InOutText joins action, an optionally quoted path and reason with that
 * language's punctuation. HasLatinLetter tells whether a text is not Chinese alone.
 */
#include "platform/error_catalogue.h"

#include <algorithm>

namespace zar {

namespace {

// Both wordings of one kind are views of string literals, so they never dangle after the function
// returns.
struct TWords {
  std::string_view Chinese;
  std::string_view English;
};

// Any language other than Chinese gets the English words.
std::string_view In(const TWords& words, TLanguage language) {
  return language == TLanguage::Chinese ? words.Chinese : words.English;
}

TWords ActionWords(TFileAction action) {
  switch (action) {
    case TFileAction::MakeFile: return {"不能创建文件", "Cannot create file"};
    case TFileAction::WriteFile: return {"不能写入文件", "Cannot write file"};
    case TFileAction::OpenFile: return {"不能打开文件", "Cannot open file"};
    case TFileAction::ReadFile: return {"不能读取文件", "Cannot read file"};
    case TFileAction::MakeFolder: return {"不能创建文件夹", "Cannot create folder"};
    case TFileAction::OpenFolder: return {"不能打开文件夹", "Cannot open folder"};
    case TFileAction::WriteIntoFolder: return {"不能写入文件夹", "Cannot write into folder"};
    case TFileAction::ReadFolder: return {"不能读取文件夹", "Cannot read folder"};
    case TFileAction::LockFolder: return {"不能锁定文件夹", "Cannot lock folder"};
    case TFileAction::RemoveFile: return {"不能删除文件", "Cannot remove file"};
    case TFileAction::ReadCurrentFolder: return {"不能读取当前目录", "Cannot read the current directory"};
    case TFileAction::ReadTemporaryFolder: return {"不能读取临时文件夹", "Cannot read the temporary folder"};
    case TFileAction::ConvertLegacyText: return {"不能转换国标18030编码的文本", "Cannot convert text from GB18030"};
    case TFileAction::MakeWindow: return {"不能创建窗口", "Cannot create the window"};
  }
  // Reached only for a value outside the enumerators, such as a cast integer, so even that still
  // gets words.
  return {"不能访问文件", "Cannot access file"};
}

TWords OwnWords(TOwnReason reason) {
  switch (reason) {
    case TOwnReason::FileChanged: return {"文件在读取时被改动", "the file changed while it was read"};
    case TOwnReason::NotRegularFile: return {"不是普通文件", "not a regular file"};
    case TOwnReason::Discarded: return {"文件已被丢弃", "it was discarded"};
    case TOwnReason::CannotKeepAside: return {"原有文件无法保留", "the file there cannot be kept aside"};
    case TOwnReason::NotOwnFolder: return {"不是独立的文件夹", "not a folder of its own"};
    case TOwnReason::OwnedByAnotherUser: return {"属于另一个用户", "owned by another user"};
    case TOwnReason::FolderReplaced: return {"文件夹在安装时被替换", "the folder was replaced while files were written"};
    case TOwnReason::CannotMoveAside: return {"无法移到一旁", "it cannot be moved aside"};
    case TOwnReason::IsFolder: return {"这是一个文件夹", "Is a directory"};
    case TOwnReason::NameTaken: return {"文件已存在", "File exists"};
    case TOwnReason::NotBelowRoot: return {"它不在\"%1\"之下", "it is not below %1"};
    case TOwnReason::OutsideInstallDir: return {"安装目录之外的路径：%1", "a path outside the install directory: %1"};
    case TOwnReason::OldFileNotBeside: return {"原有文件没有保留在它旁边：%1", "the old file is not kept aside beside it: %1"};
    case TOwnReason::TooLong: return {"文本过长", "too long"};
  }
  // As with actions, only a value outside the enumerators gets here.
  return {"未知原因", "unknown reason"};
}

TWords CommonWords(TCommonReason reason) {
  switch (reason) {
    case TCommonReason::NotPermitted: return {"不允许的操作", "Operation not permitted"};
    case TCommonReason::NoSuchFile: return {"没有那个文件或目录", "No such file or directory"};
    case TCommonReason::Interrupted: return {"被中断的系统调用", "Interrupted system call"};
    case TCommonReason::InputOutput: return {"输入/输出错误", "Input/output error"};
    case TCommonReason::BadHandle: return {"错误的文件描述符", "Bad file descriptor"};
    case TCommonReason::NoMemory: return {"无法分配内存", "Cannot allocate memory"};
    case TCommonReason::AccessDenied: return {"权限不够", "Permission denied"};
    case TCommonReason::Busy: return {"设备或资源忙", "Device or resource busy"};
    case TCommonReason::Exists: return {"文件已存在", "File exists"};
    case TCommonReason::CrossDevice: return {"无效的跨设备链接", "Invalid cross-device link"};
    case TCommonReason::NotFolder: return {"不是目录", "Not a directory"};
    case TCommonReason::IsFolder: return {"是一个目录", "Is a directory"};
    case TCommonReason::InvalidArgument: return {"无效的参数", "Invalid argument"};
    case TCommonReason::TooManyOpenInSystem: return {"系统中打开的文件过多", "Too many open files in system"};
    case TCommonReason::TooManyOpen: return {"打开的文件过多", "Too many open files"};
    case TCommonReason::TextBusy: return {"文本文件忙", "Text file busy"};
    case TCommonReason::FileTooLarge: return {"文件过大", "File too large"};
    case TCommonReason::NoSpace: return {"设备上没有空间", "No space left on device"};
    case TCommonReason::ReadOnlyFileSystem: return {"只读文件系统", "Read-only file system"};
    case TCommonReason::TooManyLinks: return {"过多的链接", "Too many links"};
    case TCommonReason::NameTooLong: return {"文件名过长", "File name too long"};
    case TCommonReason::NotEmpty: return {"目录非空", "Directory not empty"};
    case TCommonReason::LinkLoop: return {"符号链接的层数过多", "Too many levels of symbolic links"};
    case TCommonReason::QuotaExceeded: return {"超出磁盘限额", "Disk quota exceeded"};
    case TCommonReason::NotSupported: return {"不支持的操作", "Operation not supported"};
  }
  return {"未知原因", "unknown reason"};
}

}  // namespace

std::string_view ActionText(TFileAction action, TLanguage language) { return In(ActionWords(action), language); }

// Only these three actions return false, which makes InOutText leave the path out. Every other
// action quotes a non-empty path.
bool ActionNamesPath(TFileAction action) {
  return action != TFileAction::ReadCurrentFolder && action != TFileAction::ReadTemporaryFolder &&
         action != TFileAction::ConvertLegacyText;
}

std::string OwnReasonText(TOwnReason reason, std::string_view detail, TLanguage language) {
  std::string text(In(OwnWords(reason), language));
  // Only the first "%1" is replaced, and a reason without one drops detail. For example,
  // NotBelowRoot with detail "C:\Apps" in English gives "it is not below C:\Apps".
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, detail);
  return text;
}

std::string_view CommonReasonText(TCommonReason reason, TLanguage language) { return In(CommonWords(reason), language); }

std::string UnknownSystemErrorText(int64_t code, TLanguage language) {
  // The code is printed as a signed decimal, so a negative code keeps its minus sign.
  return (language == TLanguage::Chinese ? "系统错误 " : "error ") + std::to_string(code);
}

// The path is quoted only when the action names one and the path is non-empty. An empty path in
// English gives "Cannot open folder: reason".
std::string InOutText(TFileAction action, std::string_view path, std::string_view reason, TLanguage language) {
  const bool chinese = language == TLanguage::Chinese;
  std::string text(ActionText(action, language));
  // A window, a folder of the system, a converter: nothing to quote.
  if (ActionNamesPath(action) && !path.empty()) text.append(chinese ? "\"" : " \"").append(path).append("\"");
  // Chinese ends with a full-width colon and no space, English with ": ". The reason is appended
  // unchanged.
  return text.append(chinese ? "：" : ": ").append(reason);
}

bool HasLatinLetter(std::string_view text) {
  // Only ASCII letters count. Every byte of a UTF-8 Chinese character is 0x80 or above, so it
  // never falls in either range, whatever the sign of char.
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace zar
