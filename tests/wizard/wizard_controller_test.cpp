// The wizard's handlers as both windows run them, headless: a fake window, fake prompts
// and a fake window thread, with a stand-in for the install run.

#include "wizard/wizard_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "formats/archive_writer.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/system_reason.h"
#include "wizard/fake_window_thread.h"
#include "wizard/memory_wizard_state.h"
#include "package/package_integrity.h"
#include "wizard/startup.h"
#include "support/test_environment.h"
#include "support/test_package.h"
#include "support/wait_for.h"

namespace zar::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

// Records each call the controller makes on the window in public fields, so a test can read them
// afterwards on the window thread. LicenceAccepted reports Licence, which the "tick" step sets
// before it calls CheckBox1Change.
class TFakeWindow final : public IWizardWindow {
 public:
  explicit TFakeWindow(IWindowThread& thread) : thread_(thread) {}

  bool Licence = false;
  bool AcceptEnabled = false;
  std::optional<bool> FinishEnabled;  // untouched until the handlers touch it
  // Stays at -1 ms until EnableFinish records the delay it was given.
  milliseconds FinishDelay{-1};
  // Ten minutes by default, far longer than any run here, so the delay that install hands to
  // EnableFinish stays close to this value.
  milliseconds DoubleClick = minutes(10);
  bool Closed = false;

  bool LicenceAccepted() const override { return Licence; }
  void EnableAccept() override { AcceptEnabled = true; }
  void DisableFinish() override { FinishEnabled = false; }
  void EnableFinish(milliseconds delay) override {
    FinishEnabled = true;
    FinishDelay = delay;
  }
  milliseconds DoubleClickTime() const override { return DoubleClick; }
  void CloseWindow() override { Closed = true; }
  IWindowThread& WindowThread() override { return thread_; }

 private:
  // A reference: the fixture declares the thread before the window, so the window is built against
  // a thread that already exists.
  IWindowThread& thread_;
};

// Scripted dialogs. Ask and SelectDirectory use up their queues front first. Every question and
// error report is kept so a test can compare them with what it expected.
class TFakePrompts final : public IWizardPrompts {
 public:
  std::deque<bool> Answers;         // to Ask; an unanswered question gets 否
  std::deque<std::string> Folders;  // from the folder picker; "" is a cancel
  bool GoOnAfterErrors = true;
  std::vector<std::string> Asked;
  std::vector<std::string> Messages;
  std::vector<std::string> Errors;
  // Told of every question while it is open.
  std::function<void()> OnAsk;

  void Message(const std::string& text) override { Messages.push_back(text); }
  // The question is recorded before OnAsk runs, and OnAsk runs while the controller still waits
  // for the answer. With Answers {false, true}, the first question gets false, the second true,
  // and any third gets false from the empty queue.
  bool Ask(const std::string& question) override {
    Asked.push_back(question);
    if (OnAsk) OnAsk();
    if (Answers.empty()) return false;
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // An empty queue gives an empty string, which the controller sees as a cancel.
  std::string SelectDirectory() override {
    if (Folders.empty()) return {};
    std::string folder = Folders.front();
    Folders.pop_front();
    return folder;
  }
  // The returned value is the user's choice to go on after the report; the
  // "install-fails-and-the-user-ends" row sets it to false.
  bool ReportError(const std::string& message) override {
    Errors.push_back(message);
    return GoOnAfterErrors;
  }
};

// What the stand-in for the install run does.
enum class TWork { Succeeds, Fails, Refuses, HoldsUntilStopped };

// Holds the thread, form, window, prompts and controller, in that declaration order. units and
// installs are atomics because the worker writes them while the test thread reads them.
struct TControllerFixture {
  TFakeWindowThread thread;
  TMemoryWizardState form;
  TFakeWindow window{thread};
  TFakePrompts prompts;
  std::unique_ptr<TWizardController> controller;
  std::atomic<int> units = 0;     // of the run that holds until stopped
  std::atomic<int> installs = 0;  // runs of the install begun

  // The install work counts itself in installs and logs one line. Then, by TWork: Fails throws,
  // Refuses returns Refused, HoldsUntilStopped counts 1 ms units until a stop is requested and
  // returns Stopped, and Succeeds returns Installed. check is passed on as the controller's
  // package check and is empty by default.
  explicit TControllerFixture(TWork work, TWorkerRun::TWork check = {}) {
    controller = std::make_unique<TWizardController>(
        form, window, prompts,
        [this, work](IWizardState& state) {
          ++installs;
          state.Memo3().Add("开始安装");
          // The flow table expects this exact message in the reported errors.
          if (work == TWork::Fails) throw Exception("安装失败：磁盘已满");
          if (work == TWork::Refuses) return TRunOutcome::Refused;
          while (work == TWork::HoldsUntilStopped && !state.StopRequested()) {
            ++units;
            std::this_thread::sleep_for(milliseconds(1));
          }
          return work == TWork::HoldsUntilStopped ? TRunOutcome::Stopped : TRunOutcome::Installed;
        },
        std::move(check));
  }
  ~TControllerFixture() {
    // A run still going ends with the controller, on the window thread.
    thread.Do([this] { controller.reset(); });
  }

  // Each step runs one handler inside thread.Do, as a click would on the window thread. "wait" is
  // handled before Do because WaitForRunEnd makes its own Do calls. An unknown step name fails the
  // test rather than being skipped.
  void Step(const std::string& step) {
    if (step == "wait") return WaitForRunEnd();
    thread.Do([&] {
      TWizardController& c = *controller;
      if (step == "create") {
        c.FormCreate();
      } else if (step == "tick") {
        window.Licence = true;
        c.CheckBox1Change();
      } else if (step == "BitBtn1") {
        c.BitBtn1Click();
      } else if (step == "BitBtn3") {
        c.BitBtn3Click();
      } else if (step == "BitBtn4") {
        c.BitBtn4Click();
      } else if (step == "BitBtn5") {
        c.BitBtn5Click();
      } else if (step == "BitBtn6") {
        c.BitBtn6Click();
      } else if (step == "Btnclose") {
        c.BtncloseClick();
      } else if (step == "close-box") {
        // Records the answer of each close-box step; the checks compare the whole list, in order,
        // with CloseBoxAnswers in the row.
        CloseBoxAnswers.push_back(c.CloseBox());
      } else {
        ADD_FAILURE() << "unknown step " << step;
      }
    });
  }

  // Reads Installing inside Do, so it is only consulted on the window thread. Between reads the
  // thread is free for the run's own window calls. There is no time limit: a run that never ends
  // keeps this loop going.
  void WaitForRunEnd() {
    for (bool installing = true; installing; std::this_thread::sleep_for(milliseconds(1))) {
      thread.Do([&] { installing = controller->Installing(); });
    }
  }

  std::vector<bool> CloseBoxAnswers;
};

// A scripted click sequence with the queued answers, followed by the state the wizard must show
// afterwards. A FinishEnabled with no value means neither DisableFinish nor EnableFinish was
// called.
struct TFlowCase {
  const char* Name;
  TWork Work;
  std::vector<std::string> Steps;
  std::deque<bool> Answers;
  bool GoOnAfterErrors;
  // What the wizard shows afterwards.
  int32_t Page;
  std::vector<std::string> Asked;
  std::vector<std::string> Errors;
  bool Ended;  // the window closed and the program asked to end
  std::vector<bool> CloseBoxAnswers;
  std::optional<bool> FinishEnabled;
  int ExitCode;
};

// Ticking the box and then clicking BitBtn1 reaches the parameters page, as the "accept" row
// checks.
const std::vector<std::string> kToParameters = {"tick", "BitBtn1"};

// Takes steps by value, so the shared prefix such as kToParameters is copied and never changed.
std::vector<std::string> Then(std::vector<std::string> steps, const std::vector<std::string>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// One row a flow, as the user clicks it.
// clang-format off
const TFlowCase kFlows[] = {
    {"accept-without-the-box", TWork::Succeeds, {"BitBtn1"}, {}, true, kLicencePage, {}, {}, false, {}, {}, 2},
    {"accept", TWork::Succeeds, kToParameters, {}, true, kParametersPage, {}, {}, false, {}, {}, 2},
    {"back-and-forth", TWork::Succeeds, Then(kToParameters, {"BitBtn6", "BitBtn1", "BitBtn6"}), {}, true,
     kLicencePage, {}, {}, false, {}, {}, 2},
    {"cancel-on-the-licence-page-ends-without-asking", TWork::Succeeds, {"Btnclose"}, {}, true, kLicencePage, {}, {},
     true, {}, {}, 2},
    {"cancel-on-parameters-yes", TWork::Succeeds, Then(kToParameters, {"BitBtn4"}), {true}, true, kParametersPage,
     {kQuitQuestion}, {}, true, {}, {}, 2},
    {"cancel-on-parameters-no", TWork::Succeeds, Then(kToParameters, {"BitBtn4"}), {false}, true, kParametersPage,
     {kQuitQuestion}, {}, false, {}, {}, 2},
    {"close-box-ends-without-asking", TWork::Succeeds, Then(kToParameters, {"close-box"}), {}, true, kParametersPage,
     {}, {}, false, {true}, {}, 2},
    {"install-then-finish", TWork::Succeeds, Then(kToParameters, {"BitBtn3", "wait", "Btnclose"}), {}, true,
     kParametersPage, {}, {}, true, {}, true, 0},
    // Refused before the first write: closing then is an end without an install.
    {"install-refused-then-close", TWork::Refuses, Then(kToParameters, {"BitBtn3", "wait", "close-box"}), {}, true,
     kParametersPage, {}, {}, false, {true}, true, 2},
    {"install-fails-and-the-user-goes-on", TWork::Fails, Then(kToParameters, {"BitBtn3", "wait"}), {}, true,
     kParametersPage, {}, {"安装失败：磁盘已满"}, false, {}, true, 1},
    {"install-fails-and-the-user-ends", TWork::Fails, Then(kToParameters, {"BitBtn3", "wait"}), {}, false,
     kParametersPage, {}, {"安装失败：磁盘已满"}, false, {}, true, 1},
    {"stop-yes-ends-once-the-run-stopped", TWork::HoldsUntilStopped,
     Then(kToParameters, {"BitBtn3", "Btnclose", "wait"}), {true}, true, kParametersPage, {kStopInstallQuestion}, {},
     true, {}, true, 2},
    {"stop-no-goes-on", TWork::HoldsUntilStopped, Then(kToParameters, {"BitBtn3", "Btnclose"}), {false}, true,
     kParametersPage, {kStopInstallQuestion}, {}, false, {}, false, 2},
    {"stop-is-asked-once", TWork::HoldsUntilStopped, Then(kToParameters, {"BitBtn3", "Btnclose", "Btnclose", "wait"}),
     {true}, true, kParametersPage, {kStopInstallQuestion}, {}, true, {}, true, 2},
    {"close-box-during-the-run-asks-and-stays", TWork::HoldsUntilStopped,
     Then(kToParameters, {"BitBtn3", "close-box", "wait"}), {true}, true, kParametersPage, {kStopInstallQuestion}, {},
     true, {false}, true, 2},
    {"other-clicks-during-the-run-are-dropped", TWork::HoldsUntilStopped,
     Then(kToParameters, {"BitBtn3", "BitBtn6", "BitBtn4", "BitBtn3", "Btnclose", "wait"}), {true}, true,
     kParametersPage, {kStopInstallQuestion}, {}, true, {}, true, 2},
};
// clang-format on

class WizardControllerFlowTest : public ::testing::TestWithParam<TFlowCase> {};

// Plays every step, then checks the whole outcome in a single Do, so every read happens on the
// window thread after the last step.
TEST_P(WizardControllerFlowTest, EndsAsTheUserChose) {
  const TFlowCase& flow = GetParam();
  TControllerFixture f(flow.Work);
  f.prompts.Answers = flow.Answers;
  f.prompts.GoOnAfterErrors = flow.GoOnAfterErrors;
  for (const std::string& step : flow.Steps) f.Step(step);
  f.thread.Do([&] {
    EXPECT_EQ(f.form.PageIndex(), flow.Page);
    EXPECT_EQ(f.prompts.Asked, flow.Asked);
    EXPECT_EQ(f.prompts.Errors, flow.Errors);
    EXPECT_EQ(f.window.Closed, flow.Ended);
    // An error report answered with the end ends the program but leaves the window to it.
    const bool closeBoxClosed = !flow.CloseBoxAnswers.empty() && flow.CloseBoxAnswers.back();
    // Termination is expected when the window closed, when an error report was answered with the
    // end, or when the last close-box call returned true.
    EXPECT_EQ(f.form.Terminated(), flow.Ended || !flow.GoOnAfterErrors || closeBoxClosed);
    EXPECT_EQ(f.CloseBoxAnswers, flow.CloseBoxAnswers);
    EXPECT_EQ(f.window.FinishEnabled, flow.FinishEnabled);
    // Every row that ticks the box starts with "tick", so the first step alone tells whether
    // accept was enabled.
    EXPECT_EQ(f.window.AcceptEnabled, flow.Steps.front() == "tick");
    EXPECT_EQ(f.controller->ExitCode(), flow.ExitCode);
  });
}

// gtest allows only letters, digits and underscores in parameter names, so the hyphens in the row
// names become underscores.
INSTANTIATE_TEST_SUITE_P(Flows, WizardControllerFlowTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<TFlowCase>& info) {
                           std::string name = info.param.Name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Checks two double-click times. With 10 min the delay must fall between 9 and 10 min; with 0 it
// must fall between -1 min and 0. Either way the delay is at most the double-click time and falls
// short of it by no more than the run took.
TEST(WizardControllerTest, FinishComesBackNoSoonerThanADoubleClickAfterInstall) {
  for (const milliseconds doubleClick : {milliseconds(minutes(10)), milliseconds(0)}) {
    TControllerFixture f(TWork::Succeeds);
    f.window.DoubleClick = doubleClick;
    for (const char* step : {"tick", "BitBtn1", "BitBtn3", "wait"}) f.Step(step);
    f.thread.Do([&] {
      EXPECT_EQ(f.window.FinishEnabled, true);
      EXPECT_LE(f.window.FinishDelay, doubleClick);
      // The run took a moment at most, far less than ten minutes.
      EXPECT_GE(f.window.FinishDelay, doubleClick - minutes(1));
      EXPECT_EQ(f.form.Memo3Lines().Text().Lines, (std::vector<std::string>{"", "开始安装"}));
    });
  }
}

// OnAsk sleeps 30 ms so that a unit begun before the question can finish, then counts units over
// 50 ms; each question adds whether any unit ran in that time. Answers are 否 and then yes, so the
// run goes on once and then stops.
TEST(WizardControllerTest, TheStopQuestionHoldsTheRunUntilAnswered) {
  TControllerFixture f(TWork::HoldsUntilStopped);
  std::vector<bool> movedWhileAsked;
  f.prompts.OnAsk = [&] {
    // A unit begun before the question may still end; the next one must not begin.
    std::this_thread::sleep_for(milliseconds(30));
    const int before = f.units;
    std::this_thread::sleep_for(milliseconds(50));
    movedWhileAsked.push_back(f.units != before);
  };
  f.prompts.Answers = {false, true};
  for (const char* step : {"tick", "BitBtn1", "BitBtn3", "Btnclose"}) f.Step(step);
  // 否: the run goes on.
  const int afterNo = f.units;
  while (f.units < afterNo + 5) std::this_thread::sleep_for(milliseconds(1));
  for (const char* step : {"Btnclose", "wait"}) f.Step(step);
  f.thread.Do([&] {
    // Both questions must have found the run frozen; the final yes leaves the program terminated
    // with the cancelled exit code.
    EXPECT_EQ(movedWhileAsked, (std::vector<bool>{false, false}));
    EXPECT_TRUE(f.form.Terminated());
    EXPECT_EQ(f.controller->ExitCode(), kExitCancelled);
  });
}

// Memo4 and Edit1 both name the folder 演示软件. The first BitBtn5 gets "", a cancel, and must leave
// Edit1 unchanged. The second picks /data and must give /data/演示软件.
TEST(WizardControllerTest, BrowsePutsThePackageFolderBelowTheChosenFolder) {
  TControllerFixture f(TWork::Succeeds);
  f.form.Memo4().Assign(TTextLines{{"安装目录=演示软件"}, false});
  f.form.SetEdit1Text("/home/user/MyProgram/演示软件");
  f.prompts.Folders = {"", "/data"};
  for (const char* step : {"tick", "BitBtn1", "BitBtn5"}) f.Step(step);
  f.thread.Do([&] { EXPECT_EQ(f.form.Edit1Text(), "/home/user/MyProgram/演示软件"); });  // cancelled
  f.Step("BitBtn5");
  f.thread.Do([&] { EXPECT_EQ(f.form.Edit1Text(), "/data/演示软件"); });
}

// The package check from start-up on, with the real check on a package in the current
// folder: one entry of random bytes (stored as they are) between the setup data and a
// last small file.
struct TCheckCase {
  const char* Name;
  // Spoils the saved package; null leaves it sound.
  void (*Spoil)(std::string& bytes, size_t bigStart);
  // Whether the report of a damaged entry is expected.
  bool Damaged;
};

// Both spoils land inside the 20000-byte entry: a cut at 5000 bytes into it, or a flipped bit at
// 3000 bytes into it.
const TCheckCase kChecks[] = {
    {"sound", nullptr, false},
    {"cut_inside_an_entry", [](std::string& bytes, size_t bigStart) { bytes.resize(bigStart + 5000); }, true},
    {"flipped_byte_inside_an_entry", [](std::string& bytes, size_t bigStart) { bytes[bigStart + 3000] ^= 0x10; },
     true},
};

class WizardControllerCheckTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(WizardControllerCheckTest, ADamagedPackageIsReportedBeforeInstallWritesAnything) {
  const TCheckCase& check = GetParam();
  TTestEnvironment env;
  // The fixed seed gives the same random bytes on every run.
  std::mt19937 generator(7);
  std::string random(20000, '\0');
  for (char& c : random) c = static_cast<char>(generator());
  std::string bytes = Package({{"公共组", "big.bin", ""}}, {"项目名称=演示"}, {{"big.bin", random}, {"end.txt", "end"}})
                          .Bytes();
  // Finds the entry by its first 64 bytes, which works only if they appear in the package
  // unchanged; this is asserted only when the bytes are to be spoiled.
  const size_t bigStart = bytes.find(random.substr(0, 64));
  if (check.Spoil) {
    ASSERT_NE(bigStart, std::string::npos) << "the entry is stored as it is";
    check.Spoil(bytes, bigStart);
  }
  WriteFileAtomic(env.Archive(), bytes);
  // Uses the real entry check on the package at its default path in place of an empty check.
  TControllerFixture f(TWork::Succeeds, [](IWizardState& state) { CheckPackageEntries(DefaultPackagePath(), state); });
  f.Step("create");
  size_t reports = 0;
  // The report comes by itself, without a click.
  if (check.Damaged) {
    // Polls the error list on the window thread until the check's report has arrived.
    ASSERT_TRUE(WaitFor([&] {
      f.thread.Do([&] { reports = f.prompts.Errors.size(); });
      return reports > 0;
    }));
  }
  for (const char* step : {"tick", "BitBtn1", "BitBtn3"}) f.Step(step);
  // Only the sound package lets an install begin, so only then is there a run to wait for.
  if (!check.Damaged) f.WaitForRunEnd();
  f.thread.Do([&] {
    if (check.Damaged) {
      // Reported at once, and again for 安装, which writes nothing.
      ASSERT_EQ(f.prompts.Errors.size(), 2U);
      EXPECT_TRUE(f.prompts.Errors[0].starts_with("安装包中的文件\"big.bin\"已损坏："))
          << f.prompts.Errors[0];
      EXPECT_EQ(f.prompts.Errors[1], f.prompts.Errors[0]);
      EXPECT_EQ(f.installs, 0);
      // The second report came from the install click, which neither started a run nor left the
      // controller installing.
      EXPECT_FALSE(f.controller->Installing());
      EXPECT_EQ(f.form.PageIndex(), kParametersPage);
      EXPECT_EQ(f.controller->ExitCode(), kExitFailed);
    } else {
      EXPECT_EQ(f.prompts.Errors, std::vector<std::string>{});
      EXPECT_EQ(f.installs, 1);
      EXPECT_EQ(f.controller->ExitCode(), kExitInstalled);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Packages, WizardControllerCheckTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<TCheckCase>& info) { return info.param.Name; });

// Every way start-up can fail on a package that is there reaches the error report in
// Chinese, naming what failed.
struct TStartupFailureCase {
  const char* Name;
  // Writes the package (and spoils the world) in env.
  void (*Arrange)(TTestEnvironment& env);
  // The report's start; "<pkg>" stands for the package's path, "<tmp>" for the temp folder.
  std::string Report;
};

// Builds a small package: the three setup entries and one file, a.txt, listed in the file table
// under 公共组.
std::string StoredPackage() {
  TArchiveWriter writer(0);
  writer.Add("read1.txt", "", "notes");
  writer.Add("read3.txt", "", "项目名称=XYZ\r\n");
  writer.Add("filelist.tcb", "", testing::FileTableText({{"公共组", "a.txt", ""}}));
  writer.Add("a.txt", "", "a");
  return writer.Bytes();
}

const TStartupFailureCase kStartupFailures[] = {
    {"not_an_archive", [](TTestEnvironment& env) { WriteFileAtomic(env.Archive(), std::string(64, 'x')); },
     "安装包\"<pkg>\"已损坏：ZLibError(2) corrupt file or not a correct file type"},
    {"cut_inside_the_table",
     [](TTestEnvironment& env) { WriteFileAtomic(env.Archive(), StoredPackage().substr(0, 40)); },
     "安装包\"<pkg>\"已损坏：Stream read error"},
    {"damaged_setup_entry",
     [](TTestEnvironment& env) {
       // Changes one byte of the last "XYZ" in the bytes, inside the data of read3.txt, so the
       // report must name that entry.
       std::string bytes = StoredPackage();
       bytes[bytes.rfind("XYZ")] = 'Q';
       WriteFileAtomic(env.Archive(), bytes);
     },
     "安装包中的文件\"read3.txt\"已损坏：ZLibError(3) "},
    {"file_table_too_large",
     [](TTestEnvironment& env) {
       // A file table alone, whose header gives 99999999 rows and columns, beyond the allowed
       // range.
       TArchiveWriter writer;
       writer.Add("filelist.tcb", "", "99999999,99999999,1,1\r\n");
       writer.Save(env.Archive());
     },
     "安装包中的文件\"filelist.tcb\"格式不正确：表头给出的行数或列数超出范围"},
    {"temp_folder_is_a_file",
     [](TTestEnvironment& env) {
       // Puts a file where the temp folder should be, so creating read1.txt under it fails with
       // ENOTDIR.
       WriteFileAtomic(env.Archive(), StoredPackage());
       std::filesystem::remove(env.Temp());
       WriteFileAtomic(env.Temp(), "a file where the temp folder belongs");
     },
     "不能创建文件\"<tmp>/read1.txt\"：<not a folder>"},
};

class WizardControllerStartupTest : public ::testing::TestWithParam<TStartupFailureCase> {};

// Error reports are answered with the end, so start-up must report exactly once and leave the
// program terminated with the failure code.
TEST_P(WizardControllerStartupTest, FailureIsReportedInChineseNamingWhatFailed) {
  TTestEnvironment env;
  GetParam().Arrange(env);
  TControllerFixture f(TWork::Succeeds);
  f.prompts.GoOnAfterErrors = false;
  f.Step("create");
  std::string expected = GetParam().Report;
  // The system's reason in Chinese, whichever words the system has for it.
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<pkg>", env.Archive()}, {"<tmp>", env.Temp()},
                                    {"<not a folder>", SystemReasonText(ENOTDIR, TLanguage::Chinese)}})
    if (const size_t at = expected.find(mark); at != std::string::npos) expected.replace(at, mark.size(), value);
  // The report need only start with the expected text; the system's wording can add more after it.
  f.thread.Do([&] {
    ASSERT_EQ(f.prompts.Errors.size(), 1U);
    EXPECT_TRUE(f.prompts.Errors[0].starts_with(expected)) << f.prompts.Errors[0];
    EXPECT_EQ(f.controller->ExitCode(), kExitFailed);
    EXPECT_TRUE(f.form.Terminated());
  });
}

INSTANTIATE_TEST_SUITE_P(Failures, WizardControllerStartupTest, ::testing::ValuesIn(kStartupFailures),
                         [](const ::testing::TestParamInfo<TStartupFailureCase>& info) { return info.param.Name; });

// A check that shows half of the bar and goes on until let go; it fails when asked to.
class TGatedCheck {
 public:
  // While false, the check holds its worker in the wait loop.
  std::atomic<bool> Open = false;
  // Read only after the wait ends, so a test may set it at any time before opening the gate.
  std::atomic<bool> Fails = false;
  // Set once the bar is at 5 of 10, so a test knows the check has started before it looks at the
  // window.
  std::atomic<bool> BarSet = false;

  // Waits for Open or a stop request, polling every 1 ms. It throws only when Fails is set and no
  // stop was requested, so a stopped check ends without an error.
  TWorkerRun::TWork Work() {
    return [this](IWizardState& state) {
      state.pbar().SetMax(10);
      state.pbar().SetPosition(5);
      BarSet = true;
      while (!Open && !state.StopRequested()) std::this_thread::sleep_for(milliseconds(1));
      if (Fails && !state.StopRequested()) throw Exception("安装包中的文件\"a.bin\"已损坏：Stream read error");
    };
  }
};

// Install is clicked while the check is held. The window must show the install page with the
// check's bar, and the install must not begin. Opening the gate then starts the install, or
// reports the check's error.
TEST(WizardControllerTest, InstallDuringTheCheckShowsTheCheckAndStartsWhenItEnds) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the check fails" : "the check passes");
    TTestEnvironment env;
    env.SaveArchive(Package({{"公共组", "a.bin", ""}}, {}, {{"a.bin", "a"}}));
    TGatedCheck check;
    check.Fails = fails;
    TControllerFixture f(TWork::Succeeds, check.Work());
    for (const char* step : {"create", "tick", "BitBtn1", "BitBtn3"}) f.Step(step);
    ASSERT_TRUE(WaitFor([&] { return check.BarSet.load(); }));
    // A tick lets the bar values set by the worker reach the form before the checks read them.
    f.thread.PostTick();
    f.thread.Do([&] {
      EXPECT_TRUE(f.controller->Installing());
      EXPECT_EQ(f.form.PageIndex(), kInstallPage);
      EXPECT_EQ(f.form.pbar().Max(), 10);
      EXPECT_EQ(f.form.pbar().Position(), 5);
      EXPECT_EQ(f.window.FinishEnabled, false);
    });
    EXPECT_EQ(f.installs, 0);
    check.Open = true;
    f.WaitForRunEnd();
    f.thread.Do([&] {
      EXPECT_EQ(f.installs, fails ? 0 : 1);
      EXPECT_EQ(f.prompts.Errors.size(), fails ? 1U : 0U);
      // Finish is enabled again whether the check passed or failed.
      EXPECT_EQ(f.window.FinishEnabled, true);
      EXPECT_EQ(f.controller->ExitCode(), fails ? kExitFailed : kExitInstalled);
    });
  }
}

// Closing while install waits for the held check asks no question: the window closes, the program
// ends as cancelled, and the install never begins.
TEST(WizardControllerTest, ClosingWhileInstallWaitsForTheCheckEndsWithoutAsking) {
  TTestEnvironment env;
  env.SaveArchive(Package({{"公共组", "a.bin", ""}}, {}, {{"a.bin", "a"}}));
  TGatedCheck check;
  TControllerFixture f(TWork::Succeeds, check.Work());
  for (const char* step : {"create", "tick", "BitBtn1", "BitBtn3", "Btnclose"}) f.Step(step);
  f.thread.Do([&] {
    EXPECT_EQ(f.prompts.Asked, std::vector<std::string>{});
    EXPECT_TRUE(f.window.Closed);
    EXPECT_TRUE(f.form.Terminated());
    EXPECT_EQ(f.controller->ExitCode(), kExitCancelled);
  });
  // Read after the Do, since installs is an atomic the worker would write.
  EXPECT_EQ(f.installs, 0);
}

}  // namespace
}  // namespace zar::testing
