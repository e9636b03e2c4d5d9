#include "formats/archive_extractor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "formats/archive_writer.h"
#include "formats/file_read_stream.h"
#include "formats/memory_stream.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/test_support.h"
#include "test_platform.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// What a folder holds: every entry's relative path, with the bytes and mode of files.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> items;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    const std::string name = testing::Utf8Of(item.path().lexically_relative(folder).generic_u8string());
    if (item.is_regular_file()) {
      const auto mode = static_cast<int>(fs::status(item.path()).permissions() & fs::perms::mask) & 0777;
      items[name] = std::to_string(mode) + ":" + ReadFileBytes(testing::Utf8Of(item.path()));
    } else {
      items[name] = "folder";
    }
  }
  return items;
}

// Sizes that cross the inflaters' buffers, programs and text, and one entry passed over.
std::string ContentOf(int i) {
  if (i % 7 == 3) return "#!/bin/sh\necho " + std::to_string(i) + "\n";
  if (i % 11 == 5) return std::string("\x7F" "ELF", 4) + std::string(300000 + i, static_cast<char>(i));
  std::string text;
  for (int k = 0; text.size() < static_cast<size_t>(1000 * (i % 5) + 1); ++k) text += std::to_string(i * k) + " ";
  return text;
}

class ArchiveExtractorTest : public ::testing::Test {
 protected:
  // count entries; damaged: the index whose stored digest is wrong, or -1.
  void Build(int count, int damaged = -1) {
    std::vector<testing::TRawEntry> entries;
    std::string data;
    for (int i = 0; i < count; ++i) {
      const std::string content = ContentOf(i);
      const std::string packed = ZlibCompress(content);
      testing::TRawEntry entry = testing::EntryFor("e" + std::to_string(i), content, packed,
                                                   static_cast<int64_t>(data.size()));
      if (i == damaged) entry.Digest[0] ^= 1;
      entries.push_back(entry);
      data += packed;
    }
    WriteFileAtomic(dir_ / "pkg.dat", testing::BuildRawArchive(testing::EncodeTable(entries), data));
  }

  // Extracts into folder with the given threads; returns the order of placements and
  // the error, if any.
  std::pair<std::vector<size_t>, std::string> Run(const std::string& folder, int jobs,
                                                  std::function<bool()> stop = {}) {
    fs::create_directories(dir_.Path() / folder);
    const TReadOnlyFile file(dir_ / "pkg.dat");
    TFileReadStream in(file);
    TArchiveReader reader(&in);
    std::vector<TExtractJob> work;
    for (int32_t i = 0; i < reader.Count(); ++i) {
      // Every fifth entry is passed over, as a group that is not installed.
      work.push_back({i, i % 5 == 4 ? std::string() : (dir_.Path() / folder / reader.Entries(i).Name).string()});
    }
    std::vector<size_t> placed;
    TExtractOptions options;
    options.Jobs = jobs;
    options.MarkPrograms = true;
    options.OnPlaced = [&](size_t k, int64_t size) {
      placed.push_back(k);
      const size_t expected = work[k].Destination.empty() ? 0 : ContentOf(static_cast<int>(k)).size();
      EXPECT_EQ(size, static_cast<int64_t>(expected)) << "the size told for entry " << k;
    };
    options.StopRequested = std::move(stop);
    try {
      ExtractEntries(reader, file, work, options);
    } catch (const Exception& e) {
      return {placed, e.what()};
    }
    return {placed, ""};
  }

  testing::TTempDir dir_;
};

TEST_F(ArchiveExtractorTest, ParallelRunsLeaveWhatTheSequentialRunLeaves) {
  Build(60);
  const auto [sequentialOrder, sequentialError] = Run("one", 1);
  ASSERT_EQ(sequentialError, "");
  ASSERT_EQ(sequentialOrder.size(), 60u);
  for (const int jobs : {2, 4, 9}) {
    const std::string folder = "jobs" + std::to_string(jobs);
    const auto [order, error] = Run(folder, jobs);
    EXPECT_EQ(error, "");
    EXPECT_EQ(order, sequentialOrder) << "placed out of entry order with " << jobs << " threads";
    EXPECT_EQ(Snapshot(dir_.Path() / folder), Snapshot(dir_.Path() / "one")) << jobs << " threads";
  }
  // Each file holds its own entry's bytes: the buffers kept from entry to entry carry
  // nothing over from a larger entry to a smaller one after it.
  const auto files = Snapshot(dir_.Path() / "one");
  for (int i = 0; i < 60; ++i) {
    if (i % 5 == 4) continue;
    const std::string& item = files.at("e" + std::to_string(i));
    EXPECT_EQ(item.substr(item.find(':') + 1), ContentOf(i)) << "entry " << i;
  }
  if (!testing::kExecutePermission) return;
  const auto modeOf = [&](const std::string& name) { return std::stoi(Snapshot(dir_.Path() / "one").at(name)); };
  EXPECT_NE(modeOf("e3") & 0100, 0) << "a script is executable";
  EXPECT_NE(modeOf("e5") & 0100, 0) << "an ELF file is executable";
  EXPECT_EQ(modeOf("e1") & 0111, 0) << "text is not";
}

TEST_F(ArchiveExtractorTest, ADamagedEntryStopsEveryRunAtTheSamePlaceWithNoTemporaryFileLeft) {
  Build(40, 23);
  const auto [sequentialOrder, sequentialError] = Run("one", 1);
  EXPECT_TRUE(sequentialError.starts_with("Entry \"e23\": ZLibError(3) ")) << sequentialError;
  EXPECT_EQ(sequentialOrder.size(), 23u);
  for (const int jobs : {2, 8}) {
    const std::string folder = "jobs" + std::to_string(jobs);
    const auto [order, error] = Run(folder, jobs);
    EXPECT_EQ(error, sequentialError);
    EXPECT_EQ(order, sequentialOrder);
    // Work already done on later entries is thrown away with its temporary files.
    EXPECT_EQ(Snapshot(dir_.Path() / folder), Snapshot(dir_.Path() / "one")) << jobs << " threads";
  }
}

TEST_F(ArchiveExtractorTest, AStopLeavesOnlyWholeFilesPlacedBeforeIt) {
  Build(50);
  for (const int jobs : {1, 4}) {
    const std::string folder = "stop" + std::to_string(jobs);
    int asked = 0;
    const auto [order, error] = Run(folder, jobs, [&] { return ++asked > 17; });
    EXPECT_EQ(error, "");
    ASSERT_EQ(order.size(), 17u);
    const std::map<std::string, std::string> left = Snapshot(dir_.Path() / folder);
    for (const auto& [name, item] : left) {
      ASSERT_EQ(name[0], 'e') << "a temporary file was left: " << name;
      const int i = std::stoi(name.substr(1));
      EXPECT_LT(i, 17);
      EXPECT_EQ(item.substr(item.find(':') + 1), ContentOf(i));
    }
  }
}

// The files go below a root through folder handles: a folder renamed away after the sixth
// entry and a link to another folder put under its name, nothing is written through the
// link, and the run ends with an error instead of a success once its files are written.
// Rows: every file in "sub", which is swapped; files alternating between "a" and "b", and
// "a" swapped while the sixth went into "b" (a folder the run opened before and keeps
// open, not the one it used last). A system that refuses to rename a folder the run holds
// open keeps the swap from happening at all, and the run then ends whole.
TEST_F(ArchiveExtractorTest, AFolderSwappedDuringTheRunIsNeverWrittenThrough) {
  struct TCase {
    const char* Label;
    std::vector<std::string> Folders;  // entry i goes into Folders[i % size]
    std::string Swapped;
  };
  const std::vector<TCase> cases = {{"one folder", {"sub"}, "sub"}, {"two folders", {"a", "b"}, "a"}};
  Build(30);
  for (const TCase& row : cases) {
    for (const int jobs : {1, 4}) {
      const std::string tag = std::string(row.Label) + ", " + std::to_string(jobs) + " threads";
      const fs::path root = dir_.Path() / ("swap" + std::to_string(jobs) + row.Swapped);
      const fs::path elsewhere = dir_.Path() / ("elsewhere" + std::to_string(jobs) + row.Swapped);
      for (const std::string& folder : row.Folders) fs::create_directories(root / folder);
      fs::create_directories(elsewhere);
      const TReadOnlyFile file(dir_ / "pkg.dat");
      TFileReadStream in(file);
      TArchiveReader reader(&in);
      std::vector<TExtractJob> work;
      for (int32_t i = 0; i < reader.Count(); ++i)
        work.push_back({i, (root / row.Folders[static_cast<size_t>(i) % row.Folders.size()] / reader.Entries(i).Name).string()});
      TExtractOptions options;
      options.Jobs = jobs;
      options.Root = root.string();
      bool swapped = false;
      options.OnPlaced = [&](size_t k, int64_t) {
        if (k != 5) return;
        std::error_code refused;
        fs::rename(root / row.Swapped, root / "moved", refused);
        if (refused) return;
        fs::create_symlink(elsewhere, root / row.Swapped);
        swapped = true;
      };
      std::string error;
      try {
        ExtractEntries(reader, file, work, options);
      } catch (const EInOutError& e) {
        error = e.what();
      }
      EXPECT_TRUE(fs::is_empty(elsewhere)) << tag;
      size_t placed = 0;
      for (const std::string& folder : row.Folders) {
        if (fs::exists(root / folder) && !fs::is_symlink(root / folder)) placed += Snapshot(root / folder).size();
      }
      if (!swapped) {
        EXPECT_EQ(error, "") << tag;
        EXPECT_EQ(placed, 30u) << tag;
        continue;
      }
      EXPECT_EQ(error, "Cannot write into folder \"" + (root / row.Swapped).string() +
                           "\": the folder was replaced while files were written")
          << tag;
      // Every file of the swapped folder went into the folder the run opened, wherever it
      // went, and nothing else is there.
      std::map<std::string, std::string> moved = Snapshot(root / "moved");
      EXPECT_EQ(moved.size(), 30u / row.Folders.size()) << tag;
      for (const auto& [name, item] : moved) EXPECT_EQ(item.substr(item.find(':') + 1), ContentOf(std::stoi(name.substr(1))));
    }
  }
}

// A hostile table may claim any size: the progress count takes none below zero and never
// adds up past INT64_MAX, however many huge entries follow one another.
TEST(ByteProgressTest, NeverNegativeAndNeverSummingPastTheLimit) {
  std::vector<testing::TRawEntry> entries;
  // Each at its own place: entries that share bytes are refused with the table.
  int64_t position = 0;
  for (const int64_t size : {int64_t{10}, int64_t{-5}, INT64_MAX, INT64_MAX, int64_t{7}}) {
    entries.push_back(testing::TRawEntry{"e" + std::to_string(entries.size()), "", position, size, {}});
    position += 100;
  }
  // Data enough that the table passes as no bomb; the sizes are what is under test.
  TMemoryStream in(testing::BuildRawArchive(testing::EncodeTable(entries), std::string(4096, 'x')));
  const TArchiveReader reader(&in);
  std::vector<TExtractJob> jobs;
  for (int32_t i = 0; i < reader.Count(); ++i) jobs.push_back({i, ""});
  TByteProgress progress(reader, jobs);
  EXPECT_EQ(progress.Shares(), (std::vector<int64_t>{10, 0, INT64_MAX - 10, 0, 0}));
  EXPECT_EQ(progress.Total(), INT64_MAX);
  EXPECT_EQ(progress.During(2, INT64_MAX), INT64_MAX - 10) << "what an entry reads counts for no more than its share";
  EXPECT_EQ(progress.Placed(0), 10);
  EXPECT_EQ(progress.During(1, 99), 10);
  EXPECT_EQ(progress.Placed(1), 10);
  EXPECT_EQ(progress.Placed(2), INT64_MAX);
  EXPECT_EQ(progress.Placed(3), INT64_MAX);
}

}  // namespace
}  // namespace zar
