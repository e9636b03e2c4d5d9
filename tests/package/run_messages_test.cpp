// What the installing user reads of a failure of the file layer: every action the layer
// names, and the system's own reasons, in Chinese.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/errors.h"
#include "platform/system_reason.h"
#include "package/run_messages.h"

namespace zar {
namespace {

struct TWordingCase {
  TFileAction Action;
  TInOutReason Reason;
  std::string Shown;
};

TEST(RunMessagesTest, EveryActionOfTheFileLayerReadsInChinese) {
  const TWordingCase cases[] = {
      {TFileAction::RemoveFile, TOwnReason::CannotMoveAside, "不能删除文件\"/i/a.txt\"：无法移到一旁"},
      {TFileAction::LockFolder, TInOutReason::System(EBUSY),
       "不能锁定文件夹\"/i/a.txt\"：" + SystemReasonText(EBUSY, TLanguage::Chinese)},
      {TFileAction::ReadFolder, TOwnReason::FileChanged, "不能读取文件夹\"/i/a.txt\"：文件在读取时被改动"},
      {TFileAction::WriteIntoFolder, TOwnReason::FolderReplaced, "不能写入文件夹\"/i/a.txt\"：文件夹在安装时被替换"},
      {TFileAction::RemoveFile, TInOutReason::System(EPERM),
       "不能删除文件\"/i/a.txt\"：" + SystemReasonText(EPERM, TLanguage::Chinese)},
  };
  for (const TWordingCase& c : cases) {
    const EInOutError error(c.Action, "/i/a.txt", c.Reason);
    EXPECT_EQ(RunFailureText(error), c.Shown) << error.what();
  }
}

TEST(RunMessagesTest, TheSystemsReasonNeverReadsInEnglish) {
  // What the vendor's commands print stays as the C library words it.
  const EInOutError error(TFileAction::LockFolder, "/i/a", TInOutReason::System(EBUSY));
  EXPECT_STREQ(error.what(), "Cannot lock folder \"/i/a\": Device or resource busy");
  const std::string shown = RunFailureText(error);
  EXPECT_FALSE(HasLatinLetter(shown.substr(shown.find("：")))) << shown;
}

}  // namespace
}  // namespace zar
