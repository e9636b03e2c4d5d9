#include "setup/install_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/recording_desktop.h"
#include "support/test_support.h"
#include "support/tree_snapshot.h"

namespace zar {
namespace {

using testing::TRecordingDesktop;

class InstallJournalTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return dir_ + "/" + name; }

  testing::TTempDir root_;
  std::string dir_ = root_.Str();
  TRecordingDesktop desktop_;
};

// Names with the journal's own separators, a file replaced, a folder made, a desktop
// change with bytes of every kind: the undo puts all of it back, newest first.
TEST_F(InstallJournalTest, UndoPutsBackWhatItNamesEvenWithOddNames) {
  const std::string odd = In("tab\there\nline\\x");
  WriteFileAtomic(In("kept.txt"), "old");
  const testing::TTreeSnapshot before = testing::SnapshotTree(dir_);
  const TDesktopChange change{TDesktopChange::TKind::File, "menu\tfolder/a.desktop", true, std::string("\0\t\n\\", 4),
                              true};
  {
    TInstallJournal journal(dir_);
    journal.FolderMade(In("new"));
    journal.FileCreated(odd);
    journal.FileCreated(In("new/b.txt"));
    journal.FileReplaced(In("kept.txt"), In(".zar-00000000-1.old"));
    journal.FileCreated(In("never-written.txt"));  // noted, never made: nothing to do
    journal.Flush();
    ASSERT_TRUE(ForceDirectories(In("new")));
    WriteFileAtomic(odd, "x");
    WriteFileAtomic(In("new/b.txt"), "b");
    WriteFileAtomic(In("new/.zar-1234abcd.tmp"), "a writer's leftover");
    ASSERT_TRUE(RenamePath(In("kept.txt"), In(".zar-00000000-1.old")));
    WriteFileAtomic(In("kept.txt"), "new");
    journal.DesktopChanged(change);
    // The journal outlives a run that is killed here: the object goes without undoing.
  }
  ASSERT_TRUE(TInstallJournal::LeftIn(dir_));
  EXPECT_TRUE(TInstallJournal::UndoLeftover(dir_, desktop_));
  EXPECT_EQ(testing::TreeChanges(before, testing::SnapshotTree(dir_)), std::vector<std::string>{});
  EXPECT_EQ(desktop_.Undone, std::vector<TDesktopChange>{change});
  EXPECT_FALSE(TInstallJournal::LeftIn(dir_));
}

TEST_F(InstallJournalTest, CommittedRunKeepsItsFilesAndDropsTheOldOnes) {
  WriteFileAtomic(In("kept.txt"), "old");
  TInstallJournal journal(dir_);
  journal.FileReplaced(In("kept.txt"), In(".zar-00000000-1.old"));
  journal.FileCreated(In("a.txt"));
  journal.Flush();
  ASSERT_TRUE(RenamePath(In("kept.txt"), In(".zar-00000000-1.old")));
  WriteFileAtomic(In("kept.txt"), "new");
  WriteFileAtomic(In("a.txt"), "a");
  journal.Commit();
  EXPECT_EQ(testing::FilesUnder(dir_), (std::vector<std::string>{"a.txt", "kept.txt"}));
  EXPECT_EQ(ReadFileBytes(In("kept.txt")), "new");
  EXPECT_TRUE(journal.Undo(desktop_)) << "nothing is left to undo";
}

// More notes than wait in memory: those written early are on the disk with the rest once
// flushed, and undone alike; stopped before the flush, nothing was begun and no journal stays.
TEST_F(InstallJournalTest, ManyNotesAreUndoneWhetherFlushedOrNot) {
  constexpr int kFiles = 3000;  // far more notes than wait in memory
  const auto name = [](int i) { return "f" + std::to_string(i) + std::string(40, 'n') + ".txt"; };
  for (const bool flushed : {true, false}) {
    SCOPED_TRACE(flushed ? "flushed" : "stopped before the flush");
    TInstallJournal journal(dir_);
    for (int i = 0; i < kFiles; ++i) journal.FileCreated(In(name(i)));
    if (flushed) {
      journal.Flush();
      for (int i = 0; i < kFiles; i += 7) WriteFileAtomic(In(name(i)), "x");
    }
    EXPECT_EQ(journal.Started(), flushed);
    EXPECT_TRUE(journal.Undo(desktop_));
    EXPECT_EQ(testing::FilesUnder(dir_), std::vector<std::string>{});
    EXPECT_FALSE(TInstallJournal::LeftIn(dir_));
  }
}

TEST_F(InstallJournalTest, RunThatChangedNothingHasNoJournal) {
  TInstallJournal journal(dir_);
  EXPECT_FALSE(journal.Started());
  EXPECT_TRUE(journal.Undo(desktop_));
  EXPECT_EQ(testing::FilesUnder(dir_), std::vector<std::string>{});
}

}  // namespace
}  // namespace zar
