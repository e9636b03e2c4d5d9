#pragma once
// The words of every failure of the file layer, each written once, in the two languages of
// its readers: Chinese for the installing user (the window, the install log, the silent
// log, the uninstaller), English for the vendor's commands (zar create, check, list…).
// Errors carry these kinds and their parameters and become words only here, when shown:
// a text is never matched to be translated.

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

enum class TLanguage { Chinese, English };

// What the file layer tried.
// (No member is named as a Windows macro: windows.h makes CreateFile CreateFileW.)
enum class TFileAction {
  MakeFile,
  WriteFile,
  OpenFile,
  ReadFile,
  MakeFolder,
  OpenFolder,
  WriteIntoFolder,
  ReadFolder,
  LockFolder,
  RemoveFile,
  // The three below name no path.
  ReadCurrentFolder,
  ReadTemporaryFolder,
  ConvertLegacyText,
  MakeWindow,
};

// The reasons this system gives itself, not the operating system.
enum class TOwnReason {
  FileChanged,          // the file changed while it was read
  NotRegularFile,       // not a regular file
  Discarded,            // a temporary file given up before its commit
  CannotKeepAside,      // the file that stood there cannot be kept aside
  NotOwnFolder,         // a folder that is a link or something else
  OwnedByAnotherUser,
  FolderReplaced,       // a level swapped while files were written into it
  CannotMoveAside,
  IsFolder,             // a folder where a file was asked for
  NameTaken,            // every free name tried is taken
  NotBelowRoot,         // detail: the root
  OutsideInstallDir,    // detail: the path
  OldFileNotBeside,     // detail: where the old file was to be kept
  TooLong,              // a text too long for the system's converter
};

// The operating system's failures that an install meets, in words of this catalogue for a
// system that has none in the reader's language. The English words are those of the C
// library, so a message reads the same whichever system printed it.
enum class TCommonReason {
  NotPermitted,
  NoSuchFile,
  Interrupted,
  InputOutput,
  BadHandle,
  NoMemory,
  AccessDenied,
  Busy,
  Exists,
  CrossDevice,
  NotFolder,
  IsFolder,
  InvalidArgument,
  TooManyOpenInSystem,
  TooManyOpen,
  TextBusy,
  FileTooLarge,
  NoSpace,
  ReadOnlyFileSystem,
  TooManyLinks,
  NameTooLong,
  NotEmpty,
  LinkLoop,
  QuotaExceeded,
  NotSupported,
};

// Every kind, for whoever checks that each has its words.
inline constexpr TFileAction kFileActions[] = {
    TFileAction::MakeFile,        TFileAction::WriteFile,         TFileAction::OpenFile,
    TFileAction::ReadFile,          TFileAction::MakeFolder,      TFileAction::OpenFolder,
    TFileAction::WriteIntoFolder,   TFileAction::ReadFolder,        TFileAction::LockFolder,
    TFileAction::RemoveFile,        TFileAction::ReadCurrentFolder, TFileAction::ReadTemporaryFolder,
    TFileAction::ConvertLegacyText, TFileAction::MakeWindow,
};
inline constexpr TOwnReason kOwnReasons[] = {
    TOwnReason::FileChanged,   TOwnReason::NotRegularFile,     TOwnReason::Discarded,
    TOwnReason::CannotKeepAside, TOwnReason::NotOwnFolder,     TOwnReason::OwnedByAnotherUser,
    TOwnReason::FolderReplaced, TOwnReason::CannotMoveAside,   TOwnReason::IsFolder,
    TOwnReason::NameTaken,     TOwnReason::NotBelowRoot,       TOwnReason::OutsideInstallDir,
    TOwnReason::OldFileNotBeside, TOwnReason::TooLong,
};
inline constexpr TCommonReason kCommonReasons[] = {
    TCommonReason::NotPermitted,   TCommonReason::NoSuchFile,          TCommonReason::Interrupted,
    TCommonReason::InputOutput,    TCommonReason::BadHandle,           TCommonReason::NoMemory,
    TCommonReason::AccessDenied,   TCommonReason::Busy,                TCommonReason::Exists,
    TCommonReason::CrossDevice,    TCommonReason::NotFolder,           TCommonReason::IsFolder,
    TCommonReason::InvalidArgument, TCommonReason::TooManyOpenInSystem, TCommonReason::TooManyOpen,
    TCommonReason::TextBusy,       TCommonReason::FileTooLarge,        TCommonReason::NoSpace,
    TCommonReason::ReadOnlyFileSystem, TCommonReason::TooManyLinks,    TCommonReason::NameTooLong,
    TCommonReason::NotEmpty,       TCommonReason::LinkLoop,            TCommonReason::QuotaExceeded,
    TCommonReason::NotSupported,
};

// "不能删除文件" / "Cannot remove file".
std::string_view ActionText(TFileAction action, TLanguage language);
// Whether the action names a path ("Cannot read the current directory: reason" names none).
bool ActionNamesPath(TFileAction action);
// The reason in words; detail goes where the kind names a path of its own (NotBelowRoot…).
std::string OwnReasonText(TOwnReason reason, std::string_view detail, TLanguage language);
std::string_view CommonReasonText(TCommonReason reason, TLanguage language);
// A system error code that neither the system nor this catalogue has words for:
// "系统错误 5" / "error 5".
std::string UnknownSystemErrorText(int64_t code, TLanguage language);

// action, path and reason joined as the language punctuates them:
// 不能读取文件"a.txt"：reason / Cannot read file "a.txt": reason. An action that names no
// path: 不能读取当前目录：reason / Cannot read the current directory: reason.
std::string InOutText(TFileAction action, std::string_view path, std::string_view reason, TLanguage language);

// Whether text holds a Latin letter: a system text in Chinese that has one is English at
// least in part, and is not shown in a Chinese line.
bool HasLatinLetter(std::string_view text);

}  // namespace zar
