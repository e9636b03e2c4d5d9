#include "package/run_messages.h"

#include <string_view>

#include "formats/archive_extractor.h"
#include "platform/errors.h"
#include "platform/folder_tree.h"

namespace zar {

namespace {

struct TWording {
  std::string_view English;
  std::string_view Chinese;
};

// 不能读取文件"a.txt"：reason
constexpr TInOutPunctuation kChinesePunctuation{"\"", "\"："};

// What the file layer tried.
constexpr TWording kActions[] = {
    {"Cannot create file", "不能创建文件"}, {"Cannot write file", "不能写入文件"},
    {"Cannot open file", "不能打开文件"},   {"Cannot read file", "不能读取文件"},
    {"Cannot create folder", "不能创建文件夹"}, {"Cannot open folder", "不能打开文件夹"},
    {"Cannot write into folder", "不能写入文件夹"}, {"Cannot read folder", "不能读取文件夹"},
    {"Cannot lock folder", "不能锁定文件夹"},     {"Cannot remove file", "不能删除文件"},
};

// The reasons that this system gives itself; the operating system's own stay as it words them.
constexpr TWording kOwnReasons[] = {
    {"the file changed while it was read", "文件在读取时被改动"},
    {"not a regular file", "不是普通文件"},
    {"it was discarded", "文件已被丢弃"},
    {"the file there cannot be kept aside", "原有文件无法保留"},
    {"not a folder of its own", "不是独立的文件夹"},
    {"owned by another user", "属于另一个用户"},
    {kFolderReplacedReason, "文件夹在安装时被替换"},
    {"it cannot be moved aside", "无法移到一旁"},
};

std::string Reword(std::string_view text, const auto& table) {
  for (const TWording& wording : table) {
    if (wording.English == text) return std::string(wording.Chinese);
  }
  return std::string(text);
}

}  // namespace

std::string RunFailureText(const std::exception& error) {
  if (const auto* entry = dynamic_cast<const EEntryError*>(&error))
    return "安装包中的文件\"" + entry->Entry() + "\"已损坏：" + entry->Cause();
  if (const auto* io = dynamic_cast<const EInOutError*>(&error); io != nullptr && !io->Action().empty())
    return InOutMessage(Reword(io->Action(), kActions), io->Path(), Reword(io->Reason(), kOwnReasons),
                        kChinesePunctuation);
  return error.what();
}

}  // namespace zar
