// A change that the system refuses in a folder made immutable (chattr +i): the update and
// the uninstall tell it in Chinese, with the system's reason in Chinese, and no English
// word reaches a line of the log.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/system_reason.h"
#include "wizard/form_install.h"
#include "installed/uninstall_run.h"
#include "wizard/memory_wizard_state.h"
#include "wizard/startup.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::Package;

// The immutable flag on a folder for the life of the object: nothing in it can be created,
// renamed or removed, by root neither. Set() is false where it cannot be set (not root, a
// file system without the flag); WhyNot() then says why.
class TImmutableFolder {
 public:
  explicit TImmutableFolder(std::string path) : path_(std::move(path)) { set_ = Change(true); }
  ~TImmutableFolder() {
    if (set_) Change(false);
  }
  TImmutableFolder(const TImmutableFolder&) = delete;
  TImmutableFolder& operator=(const TImmutableFolder&) = delete;
  bool Set() const { return set_; }
  const std::string& WhyNot() const { return whyNot_; }

 private:
  bool Change(bool immutable) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail("cannot open the folder");
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return done || Fail("the immutable flag cannot be set here (needs root and a file system that keeps it)");
  }
  bool Fail(const std::string& what) {
    whyNot_ = what + ": " + std::strerror(errno);
    return false;
  }

  std::string path_;
  bool set_ = false;
  std::string whyNot_;
};

class ImmutableFolderTest : public ::testing::Test {
 protected:
  // The earlier install: keep/a.txt, and old/gone.txt that the update no longer has.
  void SetUp() override {
    Install(Package({{"公共组", "a.txt", "keep"}, {"公共组", "gone.txt", "old"}}, {"项目名称=T"},
                    {{"a.txt", "a1"}, {"gone.txt", "g"}}));
    ASSERT_TRUE(FileExists(In("old/gone.txt")));
  }
  // Installs package into dir_; the failure's text, "" when it installed.
  std::string Install(const TArchiveWriter& package) {
    env_.SaveArchive(package);
    form_ = std::make_unique<TMemoryWizardState>();
    RunStartup(*form_);
    form_->SetEdit1Text(dir_);
    form_->SetPageIndex(kParametersPage);
    form_->rbtn1().SetChecked(true);
    try {
      RunInstall(*form_, desktop_);
    } catch (const Exception& error) {
      return error.what();
    }
    return {};
  }
  std::string In(const std::string& relative) const { return dir_ + "/" + relative; }
  std::vector<std::string> Log() const { return form_->Memo3Lines().Text().Lines; }

  testing::TTestEnvironment env_;
  testing::TRecordingDesktop desktop_;
  std::unique_ptr<TMemoryWizardState> form_;
  std::string dir_ = env_ / "inst/App";
};

// A line with the paths below dir taken out (up to a quote or a Chinese character) holds
// no Latin letter.
void ExpectNoEnglish(const std::string& line, const std::string& dir) {
  std::string rest = line;
  for (size_t at = rest.find(dir); at != std::string::npos; at = rest.find(dir)) {
    size_t end = at + dir.size();
    while (end < rest.size() && rest[end] != '"' && static_cast<unsigned char>(rest[end]) < 0x80) ++end;
    rest.erase(at, end - at);
  }
  EXPECT_FALSE(HasLatinLetter(rest)) << line;
}

struct TRefusedCase {
  const char* Label;
  const char* Immutable;  // the folder made immutable, relative
  const char* Named;      // the file the failure names, relative
  TFileAction Action;
};

class ImmutableUpdateTest : public ImmutableFolderTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(ImmutableUpdateTest, FailureReadsInChineseWithTheSystemsReason) {
  const TRefusedCase& c = GetParam();
  const TImmutableFolder immutable(In(c.Immutable));
  if (!immutable.Set()) GTEST_SKIP() << immutable.WhyNot();
  const std::string failure = Install(Package({{"公共组", "a.txt", "keep"}}, {"项目名称=T"}, {{"a.txt", "a2"}}));
  const std::string expected = InOutText(c.Action, In(c.Named), SystemReasonText(EPERM, TLanguage::Chinese), TLanguage::Chinese);
  EXPECT_EQ(failure, expected);
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2U);
  EXPECT_EQ(log[log.size() - 2], "安装失败：" + expected);
  EXPECT_EQ(log.back(), "安装前的状态已恢复");
  for (const std::string& line : log) ExpectNoEnglish(line, dir_);
  EXPECT_EQ(ReadFileBytes(In("old/gone.txt")), "g") << "undone";
  EXPECT_EQ(ReadFileBytes(In("keep/a.txt")), "a1") << "undone";
}

const TRefusedCase kRefused[] = {
    // The update moves the file it no longer has aside first: the rename is refused.
    {"DroppedFileCannotBeMovedAside", "old", "old/gone.txt", TFileAction::RemoveFile},
    // The new version's temporary file cannot be made beside the old one.
    {"ReplacedFileCannotBeWritten", "keep", "keep/a.txt", TFileAction::MakeFile},
};

INSTANTIATE_TEST_SUITE_P(Refused, ImmutableUpdateTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<TRefusedCase>& info) { return info.param.Label; });

TEST_F(ImmutableFolderTest, UninstallNamesWhatItCouldNotRemoveInChinese) {
  const TImmutableFolder immutable(In("old"));
  if (!immutable.Set()) GTEST_SKIP() << immutable.WhyNot();
  std::vector<std::string> log;
  const TUninstallResult result =
      RunUninstall(dir_, desktop_, {.OnLog = [&log](const std::string& line) { log.push_back(line); }});
  EXPECT_EQ(result.Failed, std::vector<std::string>{In("old/gone.txt")});
  EXPECT_FALSE(FileExists(In("keep/a.txt")));
  ASSERT_FALSE(log.empty());
  for (const std::string& line : log) ExpectNoEnglish(line, dir_);
}

}  // namespace
}  // namespace zar
