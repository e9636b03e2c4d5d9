/*
 * Tests TPlannedPaths, which collects each file and folder a plan will write under one root and
 * throws an Exception when a name cannot be written there. A refused path is named by the shown
 * spelling passed as the second argument, and two names that land on one place are named together,
 * in the order they were added. Each parameterized case adds through a function, so it starts on a
 * fresh collection. The last two tests cover letter case, which follows NameKey, and how an
 * overlong path is named.
 */
#include "package/planned_paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/name_rules.h"

namespace zar {
namespace {

// What one plan adds, and the message it ends with ("" when it passes).
struct TPlanCase {
  const char* Label;
  // The additions of one case, made on a fresh TPlannedPaths.
  std::function<void(TPlannedPaths&)> Add;
  std::string Message;
};

// The refusal text quotes the shown spelling, which need not be the path itself ("j" for the
// journal name).
std::string Refused(const std::string& name) { return "安装包中的路径不安全：\"" + name + "\""; }
std::string SamePlace(const std::string& first, const std::string& second) {
  return "安装包中的两个名称写到同一个位置：\"" + first + "\"与\"" + second + "\"";
}

class PlannedPathsTest : public ::testing::TestWithParam<TPlanCase> {};

// An empty Message means every call must pass; otherwise the first throw must carry exactly
// Message, and no throw at all fails.
TEST_P(PlannedPathsTest, RefusesWhatCannotBeWritten) {
  TPlannedPaths planned("/inst");
  if (GetParam().Message.empty()) {
    EXPECT_NO_THROW(GetParam().Add(planned));
  } else {
    try {
      GetParam().Add(planned);
      ADD_FAILURE() << "not refused";
    } catch (const Exception& error) {
      EXPECT_EQ(error.what(), GetParam().Message);
    }
  }
}

const TPlanCase kPlanCases[] = {
    {"files_in_folders",
     [](TPlannedPaths& p) {
       // "\\", "/", "./" and "//" are all accepted, and they must resolve to the folders that the
       // files at 314 and 315 go into.
       p.AddFolder("bin\\", "bin\\");
       p.AddFolder("./doc//x", "./doc//x");
       p.AddFile("bin/a.exe", "a.exe");
       p.AddFile("doc\\x\\b.txt", "b.txt");
       p.AddFile("c.txt", "c.txt");
     },
     ""},
    {"one_file_named_twice_alike",
     [](TPlannedPaths& p) {
       // One path added twice under one shown name passes, while the next case, the same path
       // under two shown names, is refused.
       p.AddFile("a/./b.txt", "b.txt");
       p.AddFile("a/b.txt", "b.txt");
     },
     ""},
    {"two_entries_onto_one_file",
     [](TPlannedPaths& p) {
       p.AddFile("sub/a.txt", "a.txt");
       p.AddFile("sub/a.txt", "A.TXT");
     },
     SamePlace("a.txt", "A.TXT")},
    {"entry_where_a_folder_goes",
     [](TPlannedPaths& p) {
       p.AddFolder("sub", "sub");
       p.AddFile("sub", "sub");
     },
     SamePlace("sub", "sub")},
    {"folder_where_a_file_went",
     [](TPlannedPaths& p) {
       // "d" is planned as a file, so "d/x.txt" would need it to be a folder.
       p.AddFile("d", "d");
       p.AddFile("d/x.txt", "d\\x.txt");
     },
     SamePlace("d", "d\\x.txt")},
    {"no_file_name", [](TPlannedPaths& p) { p.AddFile("d/", "d/"); }, Refused("d/")},
    {"dot_file_name", [](TPlannedPaths& p) { p.AddFile("./.", "./."); }, Refused("./.")},
    {"own_record", [](TPlannedPaths& p) { p.AddFile("./files.dcb", "files.dcb"); }, Refused("files.dcb")},
    {"own_record_as_folder", [](TPlannedPaths& p) { p.AddFolder("install.txt", "install.txt"); },
     Refused("install.txt")},
    {"own_record_name_further_down", [](TPlannedPaths& p) { p.AddFile("sub/files.dcb", "files.dcb"); }, ""},
    {"own_journal", [](TPlannedPaths& p) { p.AddFile(".zar-install.journal", "j"); }, Refused("j")},
    {"scratch_name_further_down", [](TPlannedPaths& p) { p.AddFile("sub/.zar-0badf00d.tmp", "t"); }, Refused("t")},
    {"scratch_folder_further_down", [](TPlannedPaths& p) { p.AddFolder("sub/.zar-1-2.old/x", "o"); }, Refused("o")},
    {"level_too_long", [](TPlannedPaths& p) { p.AddFolder(std::string(256, 'a') + "/b", "long"); }, Refused("long")},
};

INSTANTIATE_TEST_SUITE_P(Plans, PlannedPathsTest, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// The two spellings are one file only where the system takes them so.
TEST(PlannedPathsCaseTest, LetterCaseCollidesWhereTheSystemFoldsIt) {
  TPlannedPaths planned("/inst");
  planned.AddFile("a.txt", "a.txt");
  // NameKey decides whether this system folds case, so the expected result follows it.
  if (NameKey("a.txt") == NameKey("A.TXT")) {
    EXPECT_THROW(planned.AddFile("A.TXT", "A.TXT"), Exception);
  } else {
    EXPECT_NO_THROW(planned.AddFile("A.TXT", "A.TXT"));
  }
}

TEST(PlannedPathsLengthTest, APathTooLongIsNamedByItsStart) {
  TPlannedPaths planned("/inst");
  std::string deep;
  // 20000 levels of "目/" make 80000 bytes of UTF-8.
  for (int i = 0; i < 20000; ++i) deep += "目/";  // too long on either system
  try {
    planned.AddFolder(deep, deep);
    FAIL() << "not refused";
  } catch (const Exception& error) {
    const std::string message = error.what();
    // The message keeps the root and the first levels, cuts the rest with "…" and stays under 400
    // bytes.
    EXPECT_TRUE(message.starts_with("路径太长，本系统无法写入：\"/inst/目/目/")) << message;
    EXPECT_TRUE(message.ends_with("…\"")) << message;
    EXPECT_LT(message.size(), 400u);
  }
}

}  // namespace
}  // namespace zar
