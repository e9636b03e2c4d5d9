/*
 * Checks the in-memory wizard form the wizard tests run against. A fresh form holds the layout's
 * values, and the start-up tests compare with these to tell whether anything was loaded. Hooks are
 * called as each call is made, while the form also records the calls for later checks. The memo
 * keeps the byte order mark flag with its lines and raises a list error for an index outside them.
 */
#include "wizard/memory_wizard_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace zar {
namespace {

// A fresh form, before any start-up code: Edit1 text "Edit1", caption "Frmsetup" and Memo4 "Memo4"
// are the values the start-up tests read as "nothing loaded".
TEST(MemoryWizardStateTest, StartsWithTheLayoutValues) {
  TMemoryWizardState form;
  EXPECT_EQ(form.Memo2().Count(), 0);
  EXPECT_EQ(form.Memo3().Text().Lines, std::vector<std::string>{""});
  EXPECT_EQ(form.Memo4().Text().Lines, std::vector<std::string>{"Memo4"});
  EXPECT_FALSE(form.Memo4().Text().Bom);
  EXPECT_EQ(form.Edit1Text(), "Edit1");
  EXPECT_EQ(form.Caption(), "Frmsetup");
  EXPECT_EQ(form.PageIndex(), kLicencePage);
  // The three install-type buttons start hidden and unchecked; the start-up tests take a visible
  // rbtn1 as the sign that ShowInstallTypes ran.
  for (ICheckBox* box : {&form.rbtn1(), &form.rbtn2(), &form.rbtn3()}) {
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(box->Checked());
  }
  // Label6 sits at 44 beside a shown rbtn1; the install type tests expect it at 124, rbtn1's own
  // left, when rbtn1 is hidden.
  EXPECT_EQ(form.rbtn1().Left(), 124);
  EXPECT_EQ(form.Label6().Left(), 44);
  EXPECT_EQ(form.Label8().Caption(), "程序安装过程中，请不要随意中断。");
  EXPECT_EQ(form.pbar().Max(), 100);
  EXPECT_EQ(form.pbar().Position(), 0);
  const TStringGrid& grid = form.SGrid1();
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(form.WindowHandle(), 0u);
}

// One shared list catches every hook, so it shows the order across event processing, memo lines,
// messages and termination.
TEST(MemoryWizardStateTest, HooksSeeEveryCallInOrder) {
  TMemoryWizardState form;
  std::vector<std::string> seen;
  form.OnShowMessage = [&](const std::string& text) { seen.push_back("message " + text); };
  form.OnProcessMessages = [&] { seen.push_back("events"); };
  form.OnTerminate = [&] { seen.push_back("terminate"); };
  form.Memo3Lines().OnAdd = [&](const std::string& line) { seen.push_back("log " + line); };

  form.ProcessMessages();
  form.Memo3().Add("一");
  form.ShowMessage("提示文字");
  form.Terminate();

  EXPECT_EQ(seen, (std::vector<std::string>{"events", "log 一", "message 提示文字", "terminate"}));
  // The hooks do not replace the form's own records: the message list, the event count and the
  // terminated flag are kept as well.
  EXPECT_EQ(form.Messages(), std::vector<std::string>{"提示文字"});
  EXPECT_EQ(form.ProcessMessagesCount(), 1);
  EXPECT_TRUE(form.Terminated());
}

// The byte order mark flag travels with the lines: Assign sets it, Add keeps it, and Clear goes
// back to an empty TTextLines without it.
TEST(MemoryMemoTest, AssignKeepsTheByteOrderMarkAndClearDropsIt) {
  TMemoryMemo memo;
  memo.Assign({{"a", "b"}, true});
  EXPECT_EQ(memo.Count(), 2);
  EXPECT_EQ(memo.Line(1), "b");
  EXPECT_TRUE(memo.Text().Bom);
  memo.Add("c");
  EXPECT_EQ(memo.Text(), (TTextLines{{"a", "b", "c"}, true}));
  memo.Clear();
  EXPECT_EQ(memo.Text(), TTextLines{});
}

// Both 1 in a one-line memo and -1 are out of range, and the message carries the index as it was
// given.
TEST(MemoryMemoTest, LineOutsideTheListIsAListError) {
  TMemoryMemo memo({"x"});
  EXPECT_THROW_MSG(memo.Line(1), EListError, "List index out of bounds (1)");
  EXPECT_THROW_MSG(memo.Line(-1), EListError, "List index out of bounds (-1)");
}

}  // namespace
}  // namespace zar
