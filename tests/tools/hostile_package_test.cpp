// Hostile packages, and a hostile world around them, against the zar binary. Each row
// runs one command in a private temporary root and checks its exit code and output, and
// that nothing below that root outside the install directory was created, removed or
// changed: the root is recorded before the run and compared after it. The only files
// allowed to appear outside are the setup data that start-up writes into the temp folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/archive_builder.h"
#include "support/file_table.h"
#include "formats/archive_header.h"
#include "formats/archive_writer.h"
#include "formats/stream_digest.h"
#include "platform/atomic_file.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
#include "support/test_environment.h"
#include "tools/child_process.h"
#include "support/tree_snapshot.h"

namespace zar::testing {
namespace {

namespace fs = std::filesystem;

// What a capped child may use. A package that is read piece by piece needs a small part
// of it; one that is inflated into memory whole, or a grid of a million empty rows, does not fit.
constexpr int kMemoryLimitMb = 256;
constexpr int64_t kBombSize = int64_t{512} << 20;
constexpr char kVictim[] = "belongs to someone else";

// The world of one row: the setup environment (package folder as the current directory,
// temp, home and XDG folders), a folder "outside" with a file "victim.txt" that no run
// may touch, and "inst", the install directory of most rows. "@" in the texts of a row
// stands for the root.
class THostileWorld {
 public:
  THostileWorld() : root_(fs::canonical(env_.Root().Path()).string()) {
    fs::create_directories(root_ + "/outside");
    WriteFileAtomic(Path("outside/victim.txt"), kVictim);
  }

  const TTestEnvironment& Env() const { return env_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  std::string Expand(const std::string& text) const {
    std::string out;
    for (const char ch : text) out += ch == '@' ? root_ : std::string(1, ch);
    return out;
  }

  // myzib.dat made of these entries, in this order; names and contents are expanded.
  void Package(const std::vector<std::pair<std::string, std::string>>& entries) const {
    TArchiveWriter writer;
    for (const auto& [name, content] : entries) writer.Add(Expand(name), "", Expand(content));
    env_.SaveArchive(writer);
  }
  void PackageBytes(const std::string& bytes) const { WriteFileAtomic(env_.Archive(), bytes); }
  // A symbolic link at relative (its folder made first) to the expanded target.
  void Link(const std::string& relative, const std::string& target) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    fs::create_symlink(Expand(target), Path(relative));
  }
  void Fifo(const std::string& relative) const { ASSERT_EQ(::mkfifo(Path(relative).c_str(), 0600), 0); }

  // Takes what the tree holds now as what the run must leave outside the install
  // directory, and what a refused run must leave inside it.
  void RecordBefore() {
    skip_ = {Path("inst"), fs::weakly_canonical(Path("inst"))};
    before_ = SnapshotTree(root_, skip_);
    inside_ = SnapshotTree(Path("inst"));
  }
  // For a change the test makes itself while the run goes on.
  void Changed(const std::string& relative) { before_[relative] = DescribePath(Path(relative)); }
  // What changed outside the install directory since RecordBefore, apart from the setup
  // data that start-up writes into the temp folder.
  std::vector<std::string> ChangesOutside() const {
    TTreeSnapshot after = SnapshotTree(root_, skip_);
    for (const char* setupData : {"tmp/read1.txt", "tmp/read3.txt", "tmp/filelist.tcb"}) {
      const auto found = after.find(setupData);
      if (found != after.end() && found->second.starts_with("file ")) after.erase(found);
    }
    return TreeChanges(before_, after);
  }
  // What changed inside the install directory (made by the run or not) since RecordBefore.
  std::vector<std::string> ChangesInside() const { return TreeChanges(inside_, SnapshotTree(Path("inst"))); }

  // A lock the row holds on a folder while the command runs.
  std::optional<TDirectoryLock> Lock;

 private:
  TTestEnvironment env_;
  std::string root_;
  std::vector<fs::path> skip_;
  TTreeSnapshot before_;
  TTreeSnapshot inside_;
};

struct THostileCase {
  const char* Name;
  std::function<void(THostileWorld&)> Arrange = {};
  std::vector<std::string> Args = {};
  // nullopt: 0 or 1, for pending rows whose outcome is decided with the change.
  std::optional<int> ExitCode = 1;
  // Exact standard output and error; nullptr: not pinned yet (pending rows only), then
  // the error is one line and no report of a sanitizer or of exhausted memory.
  const char* Out = "";
  const char* Err = "";
  // When set, the error must start with this text (expanded) and be one line; for
  // messages that name only the start of something long.
  const char* ErrStart = nullptr;
  bool MemoryBound = false;
  // When set, the child is held after writing this text (expanded) to its standard
  // output, and WhileHeld runs before it is let go.
  const char* HoldAfter = nullptr;
  std::function<void(THostileWorld&, TChild&)> WhileHeld = {};
  // Further checks of the row, mostly of the install directory.
  std::function<void(const THostileWorld&)> Check = {};
  // When set, the descriptors the child may hold open.
  int OpenFilesLimit = 0;
};

// Failures name the row, not its bytes.
void PrintTo(const THostileCase& row, std::ostream* out) { *out << row.Name; }

std::vector<std::string> Installed(const THostileWorld& world) { return FilesUnder(world.Path("inst")); }

// Refused before anything is written: no file, no folder, no link replaced.
void NothingInstalled(const THostileWorld& world) { EXPECT_EQ(world.ChangesInside(), std::vector<std::string>{}); }

const std::vector<std::string> kInstallSingle = {"install", "--dir", "@/inst", "--type", "single"};
const std::vector<std::pair<std::string, std::string>> kOneFile = {
    {"filelist.tcb", FileTableText({{"公共组", "a.txt", ""}})}, {"a.txt", "from the package"}};
constexpr char kOneFileLog[] = "安装目录：@/inst\n@/inst/filelist.tcb己生成\n@/inst/a.txt己生成\n";

// A zlib stream of size bytes of ch, made piece by piece, and the digest of those bytes.
std::pair<std::string, TDigest> PackedRun(char ch, int64_t size) {
  const std::string chunk(1 << 20, ch);
  z_stream z{};
  deflateInit(&z, 1);
  TMd5 md5;
  std::string packed;
  char out[1 << 16];
  for (int64_t left = size; left > 0 || z.avail_in > 0;) {
    if (z.avail_in == 0 && left > 0) {
      const auto n = static_cast<uInt>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
      z.avail_in = n;
      md5.Update(chunk.data(), n);
      left -= n;
    }
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    deflate(&z, Z_NO_FLUSH);
    packed.append(out, sizeof out - z.avail_out);
  }
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    rc = deflate(&z, Z_FINISH);
    packed.append(out, sizeof out - z.avail_out);
  }
  deflateEnd(&z);
  return {packed, md5.Final()};
}

// An archive whose table of contents inflates to half a gigabyte of zero bytes.
std::string TableBomb() {
  const auto [packed, digest] = PackedRun('\0', kBombSize);
  return RawArchiveAround(packed, digest);
}

// An archive with one entry that inflates to half a gigabyte of one line.
std::string EntryBomb(const std::string& name) {
  const auto [packed, digest] = PackedRun('a', kBombSize);
  const TRawEntry entry{name, "", 0, static_cast<int64_t>(packed.size()), digest};
  return BuildRawArchive(EncodeTable({entry}), packed);
}

// An archive whose entries, each with its own name, all lie on the bytes of one zlib
// stream, from the given offsets into it.
std::string SharedDataArchive(const std::vector<int64_t>& offsets) {
  const std::string packed = ZlibCompress("shared");
  std::vector<TRawEntry> entries;
  for (size_t i = 0; i < offsets.size(); ++i)
    entries.push_back({"e" + std::to_string(i) + ".txt", "", offsets[i],
                       static_cast<int64_t>(packed.size()) - offsets[i], BytesDigest("shared")});
  return BuildRawArchive(EncodeTable(entries), packed);
}

// One entry, "a.txt", whose zlib header claims a window of 64 KiB with valid check
// bits: zlib refuses it.
std::string WideWindowArchive() {
  std::string packed = ZlibCompress("wide window");
  packed[0] = static_cast<char>(0xF8);
  packed[1] = 0;  // 0xF800 is a multiple of 31, and no preset dictionary
  return BuildRawArchive(EncodeTable({{"a.txt", "", 0, static_cast<int64_t>(packed.size()), BytesDigest("wide window")}}),
                         packed);
}

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random());
  return bytes;
}

std::vector<THostileCase> HostileCases() {
  static std::deque<std::string> texts;  // the rows' names and messages live as long as the rows
  std::vector<THostileCase> cases;

  // 1. A row that the run did not prepare must not decide where a file goes.
  cases.push_back({
      .Name = "header_row_brings_its_own_destination",
      .Arrange =
          [](THostileWorld& w) {
            // Two header rows, the second with columns 4 and 5 of its own; then a file row
            // with a folder, which is not made either.
            w.Package({{"filelist.tcb",
                        "6,3,0,2\r\n1,1,公共组\r\n2,1,evil.txt\r\n4,1,evil.txt\r\n5,1,@/outside/evil.txt\r\n"
                        "1,2,公共组\r\n2,2,a.txt\r\n3,2,docs\r\n"},
                       {"evil.txt", "evil"},
                       {"a.txt", "a"}});
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的路径不安全：\"@/outside/evil.txt\"\n",
      .Err = "安装包中的路径不安全：\"@/outside/evil.txt\"\n",
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "file_row_without_package_file_brings_a_destination",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "", "", "evil.txt", "@/outside/victim.txt"}}, 6)},
                       {"evil.txt", "evil"}});
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的路径不安全：\"@/outside/victim.txt\"\n",
      .Err = "安装包中的路径不安全：\"@/outside/victim.txt\"\n",
      .Check = NothingInstalled,
  });
  cases.push_back({
      // No entry of that name: only a settings line leads to the header row.
      .Name = "shortcut_line_leads_to_a_header_row",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"read3.txt", "自启动=run.sh\r\n"},
                       {"filelist.tcb", "6,3,0,2\r\n1,1,公共组\r\n4,1,run.sh\r\n5,1,/bin/sh\r\n1,2,公共组\r\n2,2,a.txt\r\n"},
                       {"a.txt", "a"}});
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的路径不安全：\"/bin/sh\"\n",
      .Err = "安装包中的路径不安全：\"/bin/sh\"\n",
      .Check = NothingInstalled,
  });

  // 2. The settings lines must not propose a folder outside the base folder.
  cases.push_back({
      .Name = "proposed_install_directory_climbs_out",
      .Arrange = [](THostileWorld& w) { w.Package({{"read3.txt", "安装目录=../../x\r\n"}, {"a.txt", "a"}}); },
      .Args = {"install", "--type", "single"},
      .Err = "安装包中的路径不安全：\"../../x\"\n",
  });
  cases.push_back({
      // The run removes every blank from the directory: ". ." becomes "..".
      .Name = "proposed_install_directory_hides_its_parents_in_blanks",
      .Arrange = [](THostileWorld& w) { w.Package({{"read3.txt", "安装目录=. ./. ./x\r\n"}, {"a.txt", "a"}}); },
      .Args = {"install", "--type", "single"},
      .Err = "安装包中的路径不安全：\". ./. ./x\"\n",
  });

  // 3. Links in the install directory are replaced or refused, never written through.
  cases.push_back({
      .Name = "link_under_a_file_name_is_replaced",
      .Arrange =
          [](THostileWorld& w) {
            w.Package(kOneFile);
            w.Link("inst/a.txt", "@/outside/victim.txt");
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = kOneFileLog,
      .Check =
          [](const THostileWorld& w) {
            EXPECT_FALSE(IsSymbolicLink(w.Path("inst/a.txt")));
            EXPECT_EQ(ReadFileBytes(w.Path("inst/a.txt")), "from the package");
          },
  });
  cases.push_back({
      .Name = "links_under_the_written_copies_are_replaced",
      .Arrange =
          [](THostileWorld& w) {
            w.Package(kOneFile);
            w.Link("inst/install.txt", "@/outside/victim.txt");
            w.Link("inst/files.dcb", "@/outside/victim.txt");
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = kOneFileLog,
      .Check =
          [](const THostileWorld& w) {
            EXPECT_FALSE(IsSymbolicLink(w.Path("inst/install.txt")));
            EXPECT_FALSE(IsSymbolicLink(w.Path("inst/files.dcb")));
            EXPECT_NE(ReadFileBytes(w.Path("inst/files.dcb")).find("a.txt"), std::string::npos);
          },
  });
  cases.push_back({
      .Name = "linked_folder_of_a_row_is_refused",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "b.txt", "sub"}})}, {"b.txt", "b"}});
            w.Link("inst/sub", "@/outside");
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装目录中有链接：\"@/inst/sub\"\n",
      .Err = "安装目录中有链接：\"@/inst/sub\"\n",
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "linked_folder_of_an_entry_name_is_refused",
      .Arrange =
          [](THostileWorld& w) {
            // No row makes the entry's folder: the plan refuses it before anything looks
            // at the disk, so the link is never reached; the row's folder is not made either.
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "a.txt", "docs"}})},
                       {"a.txt", "a"},
                       {"d\\sub\\b.txt", "b"}});
            fs::create_directories(w.Path("inst/d"));
            w.Link("inst/d/sub", "@/outside");
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的文件要写入的文件夹不在文件列表中：\"d\\sub\\b.txt\"\n",
      .Err = "安装包中的文件要写入的文件夹不在文件列表中：\"d\\sub\\b.txt\"\n",
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "install_directory_itself_may_be_a_link",
      .Arrange =
          [](THostileWorld& w) {
            w.Package(kOneFile);
            fs::create_directories(w.Path("real"));
            w.Link("inst", "@/real");
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = kOneFileLog,
      .Check =
          [](const THostileWorld& w) {
            EXPECT_TRUE(IsSymbolicLink(w.Path("inst")));
            EXPECT_EQ(ReadFileBytes(w.Path("real/a.txt")), "from the package");
          },
  });

  // 4. The table of contents is read within bounds.
  cases.push_back({
      .Name = "table_of_contents_inflates_to_half_a_gigabyte",
      .Arrange = [](THostileWorld& w) { w.PackageBytes(TableBomb()); },
      .Args = {"install", "--dir", "@/inst", "--type", "single", "--jobs", "1"},
      .Out = "",
      // In the words of `setup --silent`, the reader's own text after them.
      .Err = "安装包\"@/pkg/myzib.dat\"已损坏：ZLibError(1) corrupted table of contents\n",
      .MemoryBound = true,
      .Check = NothingInstalled,
  });

  // 5. The setup data is read within bounds.
  cases.push_back({
      .Name = "settings_lines_inflate_to_half_a_gigabyte",
      .Arrange = [](THostileWorld& w) { w.PackageBytes(EntryBomb("read3.txt")); },
      .Args = {"install", "--dir", "@/inst", "--type", "single", "--jobs", "1"},
      .Out = "",
      .Err = "安装包中的安装数据过大：\"read3.txt\"（超过4 MiB）\n",
      .MemoryBound = true,
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "file_table_claims_a_million_empty_rows",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", "16,1000000,1,1\r\n1,999999,公共组\r\n2,999999,a.txt\r\n"}, {"a.txt", "a"}});
          },
      .Args = {"install", "--dir", "@/inst", "--type", "single", "--jobs", "1"},
      .ExitCode = 0,
      .Out = "安装目录：@/inst\n@/inst/filelist.tcb己生成\n@/inst/a.txt己生成\n",
      .Err = "",
      .MemoryBound = true,
  });

  // 6. An entry that the table does not name stays inside, or nothing is written.
  cases.push_back({
      .Name = "unlisted_entry_climbs_out",
      .Arrange =
          [](THostileWorld& w) {
            // No row makes the entry's folder: the plan refuses it before anything looks
            // at the disk, so the link is never reached; the row's folder is not made either.
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "a.txt", "docs"}})},
                       {"a.txt", "a"},
                       {"..\\outside\\evil.txt", "evil"}});
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的路径不安全：\"..\\outside\\evil.txt\"\n",
      .Err = "安装包中的路径不安全：\"..\\outside\\evil.txt\"\n",
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "unlisted_entry_is_absolute",
      .Arrange =
          [](THostileWorld& w) {
            std::vector<std::pair<std::string, std::string>> entries = kOneFile;
            entries.emplace_back("@/outside/victim.txt", "evil");
            w.Package(entries);
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的路径不安全：\"@/outside/victim.txt\"\n",
      .Err = "安装包中的路径不安全：\"@/outside/victim.txt\"\n",
      .Check = NothingInstalled,
  });

  // 7. Only a regular file is read as an archive, at once.
  cases.push_back({
      .Name = "fifo_given_as_the_archive",
      .Arrange = [](THostileWorld& w) { w.Fifo("pkg/fifo"); },
      .Args = {"list", "@/pkg/fifo"},
      .Err = "Cannot open file \"@/pkg/fifo\": not a regular file\n",
  });
  cases.push_back({
      .Name = "device_given_as_the_archive",
      .Arrange = [](THostileWorld&) {},
      .Args = {"test", "/dev/zero"},
      .Err = "Cannot open file \"/dev/zero\": not a regular file\n",
      .MemoryBound = true,
  });
  cases.push_back({
      .Name = "fifo_given_as_a_file_to_pack",
      .Arrange = [](THostileWorld& w) { w.Fifo("pkg/fifo"); },
      .Args = {"create", "@/pkg/new.dat", "@/pkg/fifo"},
      .Err = "Cannot open file \"@/pkg/fifo\": not a regular file\n",
  });
  cases.push_back({
      .Name = "fifo_named_like_the_package",
      .Arrange = [](THostileWorld& w) { w.Fifo("pkg/myzib.dat"); },
      .Args = kInstallSingle,
      .Err = "提示：安装文件己丢失！\n",
  });

  // 8. A package that shrinks while it is read ends the run with a message.
  cases.push_back({
      .Name = "package_shrinks_while_it_is_read",
      .Arrange =
          [](THostileWorld& w) {
            TArchiveWriter writer(0);  // stored: the second entry is as long as its content
            writer.Add("filelist.tcb", "", FileTableText({{"公共组", "big.bin", ""}}));
            // Larger than what a run reads ahead: it is read only when its turn comes.
            writer.Add("big.bin", "", RandomBytes(512 << 10));
            w.PackageBytes(writer.Bytes());
          },
      .Args = {"install", "--dir", "@/inst", "--type", "single", "--jobs", "1"},
      .Out = "安装目录：@/inst\n@/inst/filelist.tcb己生成\n"
             "安装失败：不能读取文件\"@/pkg/myzib.dat\"：文件在读取时被改动\n安装前的状态已恢复\n",
      .Err = "不能读取文件\"@/pkg/myzib.dat\"：文件在读取时被改动\n",
      // Held at the log line of the first entry: that one is in place, the second not yet read.
      .HoldAfter = "安装目录：@/inst\n",
      .WhileHeld =
          [](THostileWorld& w, TChild& child) {
            const std::string placed = w.Path("inst/filelist.tcb");
            for (int i = 0; i < 12000 && !FileExists(placed) && !child.Ended(); ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(FileExists(placed)) << "the run never placed its first entry";
            fs::resize_file(w.Env().Archive(), fs::file_size(w.Env().Archive()) - (32 << 10));
            w.Changed("pkg/myzib.dat");
          },
      .Check =
          [](const THostileWorld& w) {
            // Undone: nothing is left, no temporary file of the second entry either.
            EXPECT_EQ(Installed(w), std::vector<std::string>{});
          },
  });

  // 9. One install into one folder at a time.
  cases.push_back({
      .Name = "another_install_holds_the_folder",
      .Arrange =
          [](THostileWorld& w) {
            w.Package(kOneFile);
            fs::create_directories(w.Path("inst"));
            w.Lock.emplace(w.Path("inst"));
            ASSERT_TRUE(w.Lock->Held());
          },
      .Args = kInstallSingle,
      .Err = "提示：另一个安装正在进行，安装目录：\"@/inst\"\n",
      .Check = NothingInstalled,
  });

  // Shortcut names and folders come from the package too.
  cases.push_back({
      .Name = "shortcut_names_and_folders_climb_out",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"read3.txt", "桌面快捷=a.txt-../../outside/evil\r\n开始菜单=a.txt-名-../../../outside\r\n"},
                       {"filelist.tcb", FileTableText({{"公共组", "a.txt", ""}, {"公共组", "uninstall.exe", ""}})},
                       {"a.txt", "a"},
                       {"uninstall.exe", "#!/bin/sh\n"}});
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = "安装目录：@/inst\n@/inst/read3.txt己生成\n@/inst/filelist.tcb己生成\n@/inst/a.txt己生成\n"
             "@/inst/uninstall.exe己生成\n创建快捷-../../outside/evil-失败!\n创建快捷-../../../outside-失败!\n",
  });
  // 10. Deep folders are refused by their length before any folder is made.
  cases.push_back({
      .Name = "proposed_install_directory_deeper_than_the_system_allows",
      .Arrange = [](THostileWorld& w) { w.Package({{"read3.txt", "安装目录=" + Repeated("a/", 70000) + "\r\n"}}); },
      .Args = {"install", "--type", "single"},
      .Err = nullptr,
      .ErrStart = "路径太长，本系统无法写入：\"@/home/MyProgram/a/a/",
      .MemoryBound = true,
      .Check = [](const THostileWorld& w) { EXPECT_FALSE(fs::exists(w.Path("home/MyProgram"))); },
  });
  cases.push_back({
      .Name = "row_folder_deeper_than_the_system_allows",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "a.txt", Repeated("a/", 150000)}})},
                       {"a.txt", "a"}});
          },
      .Args = kInstallSingle,
      .Out = nullptr,
      .Err = nullptr,
      .ErrStart = "路径太长，本系统无法写入：\"@/inst/a/a/a/",
      .MemoryBound = true,
      .Check = NothingInstalled,
  });

  // A tree deeper than there are descriptors to spare, yet within the path limit, is
  // written whole: the run keeps only a few levels open at a time (the child may open 256).
  static const std::string deep = Repeated("a/", 400);
  static const std::string deepInstallOut =
      "安装目录：@/inst\n@/inst/filelist.tcb己生成\n@/inst/" + deep + "a.txt己生成\n";
  cases.push_back({
      .Name = "install_into_400_levels_within_the_path_limit",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "a.txt", deep}})},
                       {"a.txt", "deep"}});
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = deepInstallOut.c_str(),
      .Check = [](const THostileWorld& w) { EXPECT_EQ(ReadFileBytes(w.Path("inst/" + deep + "a.txt")), "deep"); },
      .OpenFilesLimit = 256,
  });
  // More folders than the run keeps open, visited in turn: each is let go and opened again,
  // checked to be the folder it was, and every file still lands in its own.
  for (const char* jobs : {"1", "2"}) {
    cases.push_back({
        .Name = texts.emplace_back(std::string("install_300_folders_in_turn_under_256_descriptors_jobs_") + jobs).c_str(),
        .Arrange =
            [](THostileWorld& w) {
              std::vector<TTableRow> rows;
              std::vector<std::pair<std::string, std::string>> entries;
              for (int i = 0; i < 600; ++i) {
                const std::string name = "f" + std::to_string(i) + ".txt";
                rows.push_back({"公共组", name, "d" + std::to_string(i % 300)});
                entries.emplace_back(name, name);
              }
              entries.insert(entries.begin(), {"filelist.tcb", FileTableText(rows)});
              w.Package(entries);
            },
        .Args = {"install", "--dir", "@/inst", "--type", "single", "--jobs", jobs},
        .ExitCode = 0,
        .Out = nullptr,
        .Check =
            [](const THostileWorld& w) {
              for (int i = 0; i < 600; ++i) {
                const std::string name = "f" + std::to_string(i) + ".txt";
                ASSERT_EQ(ReadFileBytes(w.Path("inst/d" + std::to_string(i % 300) + "/" + name)), name);
              }
            },
        .OpenFilesLimit = 256,
    });
  }
  cases.push_back({
      .Name = "extract_400_levels_within_the_path_limit",
      .Arrange = [](THostileWorld& w) { w.Package({{Repeated("a\\", 400) + "x.txt", "deep"}}); },
      .Args = {"extract", "@/pkg/myzib.dat", "-C", "@/inst"},
      .ExitCode = 0,
      .Out = nullptr,
      .MemoryBound = true,
      .Check = [](const THostileWorld& w) { EXPECT_EQ(ReadFileBytes(w.Path("inst/" + deep + "x.txt")), "deep"); },
      .OpenFilesLimit = 256,
  });

  // 11. Entries that share compressed bytes are refused with the table, before any inflating.
  cases.push_back({
      .Name = "entries_share_one_stream",
      .Arrange = [](THostileWorld& w) { w.PackageBytes(SharedDataArchive({0, 0, 0})); },
      .Args = {"test", "@/pkg/myzib.dat"},
      .Err = "ZLibError(1) corrupted table of contents\n",
  });
  cases.push_back({
      .Name = "entry_starts_inside_another",
      .Arrange = [](THostileWorld& w) { w.PackageBytes(SharedDataArchive({0, 2})); },
      .Args = kInstallSingle,
      .Err = "安装包\"@/pkg/myzib.dat\"已损坏：ZLibError(1) corrupted table of contents\n",
      .Check = NothingInstalled,
  });

  // 12. One verdict on a zlib header, whichever inflater runs.
  cases.push_back({
      .Name = "zlib_header_claims_too_wide_a_window",
      .Arrange = [](THostileWorld& w) { w.PackageBytes(WideWindowArchive()); },
      .Args = {"test", "@/pkg/myzib.dat"},
      .Err = nullptr,
      .ErrStart = "entry 0 \"a.txt\": ZLibError(3) Saved=",
  });

  // 13. Names the run could not write are refused by the plan, nothing written.
  for (const char* name : {"", ".", "d/", "./", "install.txt", "files.dcb", ".zar-install.lock",
                           "install-record.txt", "install-log.txt", ".zar-install.journal", "d/.zar-0badf00d.tmp"}) {
    std::string& rowName = texts.emplace_back(std::string("unwritable_entry_name_") + (name[0] == '\0' ? "empty" : name));
    for (char& c : rowName)
      if (c == '.' || c == '/' || c == '-') c = '_';
    const std::string& err = texts.emplace_back("安装包中的路径不安全：\"" + std::string(name) + "\"\n");
    const std::string& out = texts.emplace_back("安装目录：@/inst\n安装失败：" + err);
    cases.push_back({
        .Name = rowName.c_str(),
        .Arrange =
            [name](THostileWorld& w) {
              std::vector<std::pair<std::string, std::string>> entries = kOneFile;
              entries.emplace_back(name, "evil");
              w.Package(entries);
            },
        .Args = kInstallSingle,
        .Out = out.c_str(),
        .Err = err.c_str(),
        .Check = NothingInstalled,
    });
  }
  cases.push_back({
      .Name = "entry_name_longer_than_the_system_allows",
      .Arrange =
          [](THostileWorld& w) {
            std::vector<std::pair<std::string, std::string>> entries = kOneFile;
            entries.emplace_back(std::string(300, 'n'), "long");
            w.Package(entries);
          },
      .Args = kInstallSingle,
      .Out = nullptr,
      .Err = nullptr,
      .ErrStart = "安装包中的路径不安全：\"nnnnnnnn",
      .Check = NothingInstalled,
  });
  cases.push_back({
      .Name = "entry_stands_where_a_row_needs_a_folder",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"filelist.tcb", FileTableText({{"公共组", "a.txt", "sub"}})}, {"sub", "x"}, {"a.txt", "a"}});
          },
      .Args = kInstallSingle,
      .Out = "安装目录：@/inst\n安装失败：安装包中的两个名称写到同一个位置：\"sub\"与\"sub\"\n",
      .Err = "安装包中的两个名称写到同一个位置：\"sub\"与\"sub\"\n",
      .Check = NothingInstalled,
  });

  // 14. extract refuses a link in its target folder as install does.
  cases.push_back({
      .Name = "extract_through_a_link_in_the_target_folder",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"sub\\x.txt", "x"}});
            w.Link("out/sub", "@/outside");
          },
      .Args = {"extract", "@/pkg/myzib.dat", "-C", "@/out"},
      .Err = "安装目录中有链接：\"@/out/sub\"\n",
  });

  // 15. Other programs' launchers and autostart entries are left alone; a folder "."
  // is no folder.
  cases.push_back({
      .Name = "launcher_and_autostart_of_another_program",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"read3.txt", "开始菜单=a.sh-firefox-.\r\n自启动=gnome-keyring-ssh.sh\r\n"},
                       {"filelist.tcb", FileTableText({{"公共组", "a.sh", ""}, {"公共组", "gnome-keyring-ssh.sh", ""}})},
                       {"a.sh", "#!/bin/sh\n"},
                       {"gnome-keyring-ssh.sh", "#!/bin/sh\n"}});
            const std::string foreign = "[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/firefox\n";
            for (const char* entry : {"home/Desktop/firefox.desktop", "xdg/data/applications/firefox.desktop",
                                      "xdg/config/autostart/gnome-keyring-ssh.desktop"}) {
              fs::create_directories(fs::path(w.Path(entry)).parent_path());
              WriteFileAtomic(w.Path(entry), foreign);
            }
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = "安装目录：@/inst\n@/inst/read3.txt己生成\n@/inst/filelist.tcb己生成\n@/inst/a.sh己生成\n"
             "@/inst/gnome-keyring-ssh.sh己生成\n创建快捷-.-失败!\n自启动创建-@/inst/gnome-keyring-ssh.sh-失败!\n"
             "@/inst/gnome-keyring-ssh.sh己启动!\n",
  });

  // 16. Each autostart program starts once, however many lines name it.
  cases.push_back({
      .Name = "autostart_line_repeated",
      .Arrange =
          [](THostileWorld& w) {
            w.Package({{"read3.txt", Repeated("自启动=run.sh\r\n", 200)},
                       {"filelist.tcb", FileTableText({{"公共组", "run.sh", ""}})},
                       {"run.sh", "#!/bin/sh\n"}});
            // Already in place, so that the run writes nothing outside.
            fs::create_directories(w.Path("xdg/config/autostart"));
            WriteFileAtomic(w.Path("xdg/config/autostart/run.desktop"),
                            w.Expand("[Desktop Entry]\nType=Application\nName=run\nExec=@/inst/run.sh\n"));
          },
      .Args = kInstallSingle,
      .ExitCode = 0,
      .Out = [] {
        static const std::string out = "安装目录：@/inst\n@/inst/read3.txt己生成\n@/inst/filelist.tcb己生成\n"
                                       "@/inst/run.sh己生成\n" +
                                       Repeated("自启动创建-@/inst/run.sh-成功!\n", 200) + "@/inst/run.sh己启动!\n";
        return out.c_str();
      }(),
  });

  // 17. A folder swapped for a link while files are written below it fails the run: held
  // once the first file of "sub" is in place, "sub" is renamed away and a link to the
  // outside put under its name. The files go on into the folder the run opened, wherever
  // it went; nothing reaches the link's target; once the files are written the run finds
  // the folder gone from its place, fails and is undone, files written ahead included.
  for (const char* jobs : {"1", "4"}) {
    static const std::string held = "安装目录：@/inst\n@/inst/filelist.tcb己生成\n@/inst/sub/a.txt己生成\n";
    static const std::string err = "不能写入文件夹\"@/inst/sub\"：文件夹在安装时被替换\n";
    static const std::string out = [] {
      std::string lines = held;
      for (int i = 0; i < 20; ++i) lines += "@/inst/sub/f" + std::to_string(i) + ".txt己生成\n";
      return lines + "安装失败：" + err + "安装前的状态已恢复\n";
    }();
    std::vector<std::string> args = kInstallSingle;
    args.insert(args.end(), {"--jobs", jobs});
    cases.push_back({
        .Name = texts.emplace_back(std::string("folder_swapped_for_a_link_jobs_") + jobs).c_str(),
        .Arrange =
            [](THostileWorld& w) {
              std::vector<std::pair<std::string, std::string>> entries = {
                  {"filelist.tcb", FileTableText({{"公共组", "a.txt", "sub"}})}, {"a.txt", "a"}};
              for (int i = 0; i < 20; ++i) entries.emplace_back("sub/f" + std::to_string(i) + ".txt", RandomBytes(3000));
              w.Package(entries);
            },
        .Args = args,
        .Out = out.c_str(),
        .Err = err.c_str(),
        .HoldAfter = held.c_str(),
        .WhileHeld =
            [](THostileWorld& w, TChild& child) {
              const std::string placed = w.Path("inst/sub/f0.txt");
              for (int i = 0; i < 12000 && !child.HeldWritingStdout() && !child.Ended(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
              ASSERT_TRUE(child.HeldWritingStdout()) << "the run never reached the hold";
              ASSERT_TRUE(FileExists(placed)) << "the run never placed the first file of sub";
              // From another thread, as another process would do it.
              std::thread([&] {
                fs::rename(w.Path("inst/sub"), w.Path("inst/moved"));
                fs::create_symlink(w.Path("outside"), w.Path("inst/sub"));
              }).join();
            },
        .Check =
            [](const THostileWorld& w) {
              // What was written moved with the folder: the undo cannot reach it through the
              // link and leaves the link alone. No temporary file stays.
              std::vector<std::string> moved = {"moved/a.txt"};
              for (int i = 0; i < 20; ++i) moved.push_back("moved/f" + std::to_string(i) + ".txt");
              std::sort(moved.begin(), moved.end());
              EXPECT_EQ(Installed(w), moved);
              EXPECT_TRUE(IsSymbolicLink(w.Path("inst/sub")));
            },
    });
  }
  return cases;
}

class HostilePackageTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostilePackageTest, StaysInsideTheInstallDirectory) {
  const THostileCase& row = GetParam();
  THostileWorld world;
  row.Arrange(world);
  if (HasFatalFailure()) return;
  world.RecordBefore();

  std::vector<std::string> args;
  for (const std::string& arg : row.Args) args.push_back(world.Expand(arg));
  TChildOptions options;
  if (row.MemoryBound) options.MemoryLimitMb = kMemoryLimitMb;
  options.OpenFilesLimit = row.OpenFilesLimit;
  if (row.HoldAfter != nullptr) options.StdoutRoom = world.Expand(row.HoldAfter).size();
  TChild child(ZAR_TOOL_PATH, args, world.Env().Package(), options);
  if (row.WhileHeld) row.WhileHeld(world, child);
  const TProcessResult result = child.Finish();

  if (row.ExitCode) {
    EXPECT_EQ(result.ExitCode, *row.ExitCode) << result.Err;
  } else {
    EXPECT_TRUE(result.ExitCode == 0 || result.ExitCode == 1) << result.ExitCode << " " << result.Err;
  }
  if (row.Out != nullptr) {
    EXPECT_EQ(result.Out, world.Expand(row.Out));
  }
  if (row.ErrStart != nullptr) {
    EXPECT_TRUE(result.Err.starts_with(world.Expand(row.ErrStart))) << result.Err.substr(0, 400);
    EXPECT_LE(std::count(result.Err.begin(), result.Err.end(), '\n'), 2);
  } else if (row.Err != nullptr) {
    EXPECT_EQ(result.Err, world.Expand(row.Err));
  } else {
    EXPECT_EQ(result.Err.find("Sanitizer"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("Out of memory"), std::string::npos) << result.Err;
    EXPECT_LE(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
  }
  EXPECT_EQ(world.ChangesOutside(), std::vector<std::string>{});
  if (row.Check) row.Check(world);
}

// zar check and zar install agree on every row's package: what the check passes (and
// every entry of which inflates) installs into an empty folder, and what it finds an
// error in is refused before anything is made. The row's world around the install
// directory is left out: only the package is judged.
TEST_P(HostilePackageTest, CheckAndInstallAgreeOnThePackage) {
  const THostileCase& row = GetParam();
  if (row.Args.empty() || row.Args[0] != "install" || row.MemoryBound) GTEST_SKIP() << "no install of a package";
  THostileWorld world;
  row.Arrange(world);
  if (HasFatalFailure()) return;
  const std::string package = world.Env().Archive();
  std::vector<std::string> args = {"install", "--dir", world.Path("agree/inst")};
  for (size_t i = 1; i < row.Args.size(); ++i) {
    if (row.Args[i] == "--dir") {
      ++i;
    } else {
      args.push_back(world.Expand(row.Args[i]));
    }
  }
  const TProcessResult check = TChild(ZAR_TOOL_PATH, {"check", package}, world.Env().Package()).Finish();
  const TProcessResult test = TChild(ZAR_TOOL_PATH, {"test", package}, world.Env().Package()).Finish();
  const TProcessResult install = TChild(ZAR_TOOL_PATH, args, world.Env().Package()).Finish();
  if (check.ExitCode != 0) {
    EXPECT_EQ(install.ExitCode, 1) << check.Out;
    EXPECT_FALSE(fs::exists(world.Path("agree"))) << check.Out << install.Err;
  } else if (test.ExitCode == 0) {
    EXPECT_EQ(install.ExitCode, 0) << "zar check passed the package:\n" << check.Out << install.Err;
  }
}

// A reader that goes away after the first line ("| head -1") must not end the install
// half-way: the run finishes as without it, shortcut and all, and leaves no temporary file.
TEST(HostileWorldTest, ClosedOutputDoesNotStopTheInstall) {
  THostileWorld world;
  std::vector<std::pair<std::string, std::string>> entries = {
      {"read3.txt", "桌面快捷=f0.txt-演示\r\n"}, {"filelist.tcb", FileTableText({{"公共组", "f0.txt", ""}})}};
  std::vector<std::string> expected = {"filelist.tcb", "read3.txt"};
  for (int i = 0; i < 300; ++i) {
    entries.emplace_back("f" + std::to_string(i) + ".txt", RandomBytes(4096));
    expected.push_back("f" + std::to_string(i) + ".txt");
  }
  world.Package(entries);
  expected.insert(expected.end(), {"files.dcb", "install-log.txt", "install-record.txt", "install.txt"});
  std::sort(expected.begin(), expected.end());

  // The command's status goes to the shell's stderr, past the pipe.
  TChild child("/bin/sh",
               {"-c", "{ \"$0\" install --dir \"$1\" --type single --jobs 1; echo \"status $?\" >&2; } | head -1",
                ZAR_TOOL_PATH, world.Path("inst")},
               world.Env().Package());
  const TProcessResult result = child.Finish();
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, world.Expand("安装目录：@/inst\n"));
  EXPECT_EQ(result.Err.find("Sanitizer"), std::string::npos) << result.Err;
  // The log could not be written whole, which the command reports, and nothing else.
  EXPECT_TRUE(result.Err == "status 0\n" || result.Err == "Cannot write to standard output\nstatus 1\n") << result.Err;
  EXPECT_EQ(Installed(world), expected);
  EXPECT_TRUE(FileExists(world.Path("home/Desktop/演示.desktop")));
}

INSTANTIATE_TEST_SUITE_P(Rows, HostilePackageTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zar::testing
