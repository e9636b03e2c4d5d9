// What the installing user reads of a failure of the file layer: every action the layer
// names, in Chinese.

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "package/run_messages.h"

namespace zar {
namespace {

struct TWordingCase {
  const char* Action;
  const char* Reason;
  const char* Shown;
};

const TWordingCase kCases[] = {
    {"Cannot remove file", "it cannot be moved aside", "不能删除文件\"/i/a.txt\"：无法移到一旁"},
    {"Cannot lock folder", "Device or resource busy", "不能锁定文件夹\"/i/a.txt\"：Device or resource busy"},
    {"Cannot read folder", "the file changed while it was read", "不能读取文件夹\"/i/a.txt\"：文件在读取时被改动"},
    {"Cannot write into folder", "the folder was replaced while files were written",
     "不能写入文件夹\"/i/a.txt\"：文件夹在安装时被替换"},
};

TEST(RunMessagesTest, EveryActionOfTheFileLayerReadsInChinese) {
  for (const TWordingCase& c : kCases) {
    EXPECT_EQ(RunFailureText(EInOutError(c.Action, "/i/a.txt", c.Reason)), c.Shown) << c.Action;
  }
}

}  // namespace
}  // namespace zar
