// The Windows desktop seam, read back through the system: links loaded with
// IShellLinkW::Load, Run values read with RegQueryValueExW, and a started program's trace.
// Every link goes to folders of the test's own, and the Run value to a key of its own
// below HKEY_CURRENT_USER, so the machine's real places stay untouched.

#include "desktop/desktop_win32.h"

// windows.h first: the shell's headers build on it.
#include "platform/win32_text.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "desktop/win32_guards.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

using win32::TComInit;
using win32::TComPtr;
using win32::TRegKey;

// Both fields hold UTF-8, converted from what the shell returns.
struct TLinkInfo {
  std::string Path;
  std::string WorkingDirectory;
};

// What a saved link holds, as the shell reads it back.
std::optional<TLinkInfo> ReadLink(const std::string& file) {
  // COM is set up for the span of this call only, since the shell link objects need it.
  const TComInit com;
  TComPtr<IShellLinkW> link;
  TComPtr<IPersistFile> persist;
  // The steps short-circuit: if creating the link, getting its file interface or loading fails,
  // the result is nullopt, so a missing link file reads as no link.
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, persist.PutVoid())) ||
      FAILED(persist->Load(win32::Wide(file).c_str(), STGM_READ)))
    return std::nullopt;
  // Zeroed buffers of MAX_PATH, the limit both getters are told.
  wchar_t path[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(link->GetPath(path, MAX_PATH, nullptr, 0)) || FAILED(link->GetWorkingDirectory(folder, MAX_PATH)))
    return std::nullopt;
  return TLinkInfo{win32::Utf8(path), win32::Utf8(folder)};
}

struct TRunValue {
  DWORD Type = 0;
  std::wstring Data;
};

class DesktopWin32Test : public ::testing::Test {
 protected:
  // A random key name keeps repeated or parallel runs from meeting in the registry. places_ lists
  // the desktop folder, the programs folder, then the Run and Uninstall keys, all below the test's
  // own folder and key. The program is a file of two bytes, enough to exist as a file.
  DesktopWin32Test() {
    std::random_device random;
    testKey_ = "Software\\zar-test-" + std::to_string(random()) + "-" + std::to_string(random());
    places_ = {dir_ / "桌面", dir_ / "程序", testKey_ + "\\Run", testKey_ + "\\Uninstall"};
    program_ = dir_ / "演示 软件\\bin\\工具.exe";
    std::filesystem::create_directories(testing::PathOf(dir_ / "演示 软件\\bin"));
    WriteFileAtomic(program_, "MZ");
  }
  // Deletes the test key together with its Run and Uninstall subkeys.
  ~DesktopWin32Test() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide(testKey_).c_str()); }

  // Reads a value in two calls: the first learns its size, and the second reads into a zeroed
  // buffer one wide character longer, so the text ends even if the stored data has no terminator.
  // Missing key or value gives nullopt.
  std::optional<TRunValue> RunValue(const std::string& name) const {
    TRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, win32::Wide(places_.UserRunKey).c_str(), 0, KEY_READ, key.Put()) !=
        ERROR_SUCCESS)
      return std::nullopt;
    TRunValue value;
    DWORD size = 0;
    const std::wstring wide = win32::Wide(name);
    if (::RegQueryValueExW(key.Get(), wide.c_str(), nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key.Get(), wide.c_str(), nullptr, &value.Type, reinterpret_cast<BYTE*>(data.data()),
                           &size) != ERROR_SUCCESS)
      return std::nullopt;
    // c_str() cuts at the first NUL, dropping the stored terminator and the spare character.
    value.Data = data.c_str();
    return value;
  }

  // Creates the Run key if needed. The size counts the terminating NUL, as registry strings
  // expect; the ASSERTs end only this helper, not the test.
  void SetRunValue(const std::string& name, DWORD type, const std::wstring& data) const {
    TRegKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, win32::Wide(places_.UserRunKey).c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.Get(), win32::Wide(name).c_str(), 0, type,
                               reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // Declared first so the folder exists before the constructor body builds paths under it.
  testing::TTempDir dir_;
  std::string testKey_;
  TShellPlaces places_;
  std::string program_;
};

struct TLinkCase {
  const char* Label;
  const char* Name;
  const char* Folder;  // as the settings line gives it
  const char* Place;   // where the link must land, below the test folder
};

// An empty name still gives a file named ".lnk"; a folder of blanks counts as none, and a folder's
// surrounding blanks and tab are trimmed.
const TLinkCase kLinkCases[] = {
    {"DesktopPlain", "tool", "", "桌面\\tool.lnk"},
    {"DesktopChineseWithBlanks", "演示 程序", "", "桌面\\演示 程序.lnk"},
    {"EmptyNameGivesDotLnk", "", "", "桌面\\.lnk"},
    {"BlankFolderCountsAsNone", "tool", "   ", "桌面\\tool.lnk"},
    {"StartMenuChineseFolder", "使用说明", "演示 软件", "程序\\演示 软件\\使用说明.lnk"},
    {"StartMenuFolderTrimmed", "tool", " 演示软件\t", "程序\\演示软件\\tool.lnk"},
};

class DesktopWin32LinkTest : public DesktopWin32Test, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(DesktopWin32LinkTest, TheLinkLeadsToTheTargetAndItsFolder) {
  TWin32Desktop desktop(places_);
  ASSERT_TRUE(desktop.CreateShortcut(program_, GetParam().Name, GetParam().Folder));
  const std::optional<TLinkInfo> link = ReadLink(dir_ / GetParam().Place);
  ASSERT_TRUE(link) << "no link at " << GetParam().Place;
  EXPECT_EQ(link->Path, program_);
  // The working folder is the target's own folder, with a trailing backslash.
  EXPECT_EQ(link->WorkingDirectory, dir_ / "演示 软件\\bin\\");
}

INSTANTIATE_TEST_SUITE_P(Places, DesktopWin32LinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// One that an earlier install into the same folder made: its target lies there.
TEST_F(DesktopWin32Test, ALinkIntoTheInstallDirectoryIsReplaced) {
  const std::string other = dir_ / "演示 软件\\other.exe";
  WriteFileAtomic(other, "MZ");
  TWin32Desktop desktop(places_);
  desktop.SetInstallDirectory(dir_ / "演示 软件");
  // other.exe lies in the install folder, so the second call may replace the link it made.
  ASSERT_TRUE(desktop.CreateShortcut(other, "tool", "演示"));
  ASSERT_TRUE(desktop.CreateShortcut(program_, "tool", "演示")) << "the folder made once is used again";
  EXPECT_EQ(ReadLink(dir_ / "程序\\演示\\tool.lnk")->Path, program_);
  // One file under the programs folder: the link was replaced in place, and no second folder or
  // copy was made.
  EXPECT_EQ(testing::FilesUnder(testing::PathOf(dir_ / "程序")), std::vector<std::string>{"演示/tool.lnk"});
}

// other.exe lies outside the install folder, so its links must survive a later install's shortcuts
// of the same name.
TEST_F(DesktopWin32Test, ALinkOfAnotherProgramIsLeftAlone) {
  const std::string other = dir_ / "other.exe";
  WriteFileAtomic(other, "MZ");
  ASSERT_TRUE(TWin32Desktop(places_).CreateShortcut(other, "tool", ""));
  ASSERT_TRUE(TWin32Desktop(places_).CreateShortcut(other, "tool", "演示"));
  TWin32Desktop desktop(places_);
  desktop.SetInstallDirectory(dir_ / "演示 软件");
  EXPECT_FALSE(desktop.CreateShortcut(program_, "tool", ""));
  EXPECT_FALSE(desktop.CreateShortcut(program_, "tool", "演示"));
  // A folder that leads nowhere is no folder: the link would go to the desktop.
  for (const char* folder : {".", " . ", ".\\.", "./"}) EXPECT_FALSE(desktop.CreateShortcut(program_, "tool", folder)) << folder;
  // Both earlier links still lead to other.exe after all the refused calls.
  EXPECT_EQ(ReadLink(dir_ / "桌面\\tool.lnk")->Path, other);
  EXPECT_EQ(ReadLink(dir_ / "程序\\演示\\tool.lnk")->Path, other);
  EXPECT_EQ(testing::FilesUnder(testing::PathOf(dir_ / "程序")), std::vector<std::string>{"演示/tool.lnk"});
}

TEST_F(DesktopWin32Test, ARelativeTargetIsStoredAsAFullPath) {
  wchar_t previous[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(win32::Wide(dir_ / "演示 软件").c_str()));
  // The result is kept and the current folder restored before asserting, since a failed ASSERT
  // would leave the process in the test folder.
  const bool made = TWin32Desktop(places_).CreateShortcut("bin\\工具.exe", "tool", "");
  ::SetCurrentDirectoryW(previous);
  ASSERT_TRUE(made);
  // The relative path was resolved against the current folder at the time of the call.
  EXPECT_EQ(ReadLink(dir_ / "桌面\\tool.lnk")->Path, program_);
}

struct TRefusedLinkCase {
  const char* Label;
  const char* Name;
  const char* Folder;
};

// Names and folders from a package that would put the link elsewhere, or that no file
// name can hold: nothing is written, and the caller logs the failure.
const TRefusedLinkCase kRefusedLinkCases[] = {
    {"NameClimbsOut", "..\\..\\evil", ""},
    {"NameWithBackslash", "sub\\tool", ""},
    {"NameWithSlash", "sub/tool", ""},
    {"NameWithColon", "C:tool", ""},
    {"NameWithStar", "to*ol", ""},
    {"NameWithControlCharacter", "to\x01ol", ""},
    {"FolderClimbsOut", "tool", "..\\..\\Startup"},
    {"FolderAbsolute", "tool", "C:\\Windows"},
    {"FolderWithQuestionMark", "tool", "what?"},
    // One level is made, as the Start menu does; a missing first level fails the save.
    {"TwoLevelsWhoseFirstIsMissing", "tool", "厂商\\产品"},
};

class DesktopWin32RefusedLinkTest : public DesktopWin32Test, public ::testing::WithParamInterface<TRefusedLinkCase> {};

// Scans the whole test folder, so a link that landed anywhere, even outside the expected places,
// fails the test.
TEST_P(DesktopWin32RefusedLinkTest, ReturnsFalseAndWritesNoLink) {
  TWin32Desktop desktop(places_);
  EXPECT_FALSE(desktop.CreateShortcut(program_, GetParam().Name, GetParam().Folder));
  std::vector<std::string> links;
  for (const std::string& file : testing::FilesUnder(dir_.Path()))
    if (file.ends_with(".lnk")) links.push_back(file);
  EXPECT_EQ(links, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Refused, DesktopWin32RefusedLinkTest, ::testing::ValuesIn(kRefusedLinkCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// Both a missing file and a folder are refused as targets.
TEST_F(DesktopWin32Test, NoLinkToATargetThatIsNoFile) {
  TWin32Desktop desktop(places_);
  EXPECT_FALSE(desktop.CreateShortcut(dir_ / "missing.exe", "tool", ""));
  EXPECT_FALSE(desktop.CreateShortcut(dir_ / "演示 软件", "tool", "")) << "a folder is no target";
  EXPECT_FALSE(FileExists(dir_ / "桌面\\tool.lnk"));
}

// A link that cannot be saved yields false, and whatever stands under its name is left.
TEST_F(DesktopWin32Test, ALinkThatCannotBeSavedIsReportedAsFailed) {
  // A folder stands under the link's name: neither deleted nor written over.
  std::filesystem::create_directories(testing::PathOf(dir_ / "桌面\\tool.lnk"));
  EXPECT_FALSE(TWin32Desktop(places_).CreateShortcut(program_, "tool", ""));
  EXPECT_TRUE(DirectoryExists(dir_ / "桌面\\tool.lnk"));
}

TEST_F(DesktopWin32Test, AutostartWritesTheFullPathAsAString) {
  TWin32Desktop desktop(places_);
  const std::string plain = dir_ / "bin.exe";
  // A path without blanks is stored as is, unquoted, as REG_SZ.
  EXPECT_TRUE(desktop.RegisterAutostart("演示", plain));
  const std::optional<TRunValue> value = RunValue("演示");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value->Data, win32::Wide(plain));
}

TEST_F(DesktopWin32Test, AutostartQuotesAPathWithABlank) {
  EXPECT_TRUE(TWin32Desktop(places_).RegisterAutostart("demo", program_));
  // program_ contains a blank, so the path is stored in double quotes.
  EXPECT_EQ(RunValue("demo")->Data, L"\"" + win32::Wide(program_) + L"\"");
}

TEST_F(DesktopWin32Test, AnEmptyNameSetsTheDefaultValue) {
  EXPECT_TRUE(TWin32Desktop(places_).RegisterAutostart("", program_));
  // An empty name addresses the key's default value, which RunValue("") reads back.
  EXPECT_EQ(RunValue("")->Data, L"\"" + win32::Wide(program_) + L"\"");
}

TEST_F(DesktopWin32Test, AValueThatHoldsThePathAlreadyIsLeftAsItIs) {
  const std::wstring quoted = L"\"" + win32::Wide(program_) + L"\"";
  // Of another string type: a write would have made it REG_SZ.
  SetRunValue("demo", REG_EXPAND_SZ, quoted);
  EXPECT_TRUE(TWin32Desktop(places_).RegisterAutostart("demo", program_));
  // The type staying REG_EXPAND_SZ shows no write took place, yet the call still reports success.
  EXPECT_EQ(RunValue("demo")->Type, static_cast<DWORD>(REG_EXPAND_SZ));
}

struct TOverwriteCase {
  const char* Label;
  DWORD Type;
  std::wstring Data;
  bool Replaced;
};

// A Run value is replaced only when it is a string that starts a program inside the install
// folder. "@D2" shows that a folder whose name merely begins with the install folder's does not
// count, and a REG_DWORD value is never touched.
class DesktopWin32OverwriteTest : public DesktopWin32Test, public ::testing::WithParamInterface<TOverwriteCase> {};

// The install directory of these cases is the test folder; "bin.exe" lies in it.
TEST_P(DesktopWin32OverwriteTest, ReplacedOnlyWhenItStartsAProgramOfTheInstallDirectory) {
  std::wstring data = GetParam().Data;
  const std::wstring dir = win32::Wide(testing::Utf8Of(dir_.Path()));
  // Every "@D" in the case data is replaced with the test folder's path before the value is
  // written.
  for (size_t at = data.find(L"@D"); at != std::wstring::npos; at = data.find(L"@D")) data.replace(at, 2, dir);
  SetRunValue("demo", GetParam().Type, data);
  const std::string plain = dir_ / "bin.exe";
  TWin32Desktop desktop(places_);
  desktop.SetInstallDirectory(testing::Utf8Of(dir_.Path()));
  // The result is true just when the value was replaced; otherwise type and data must stay as
  // written.
  EXPECT_EQ(desktop.RegisterAutostart("demo", plain), GetParam().Replaced);
  if (GetParam().Replaced) {
    EXPECT_EQ(RunValue("demo")->Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RunValue("demo")->Data, win32::Wide(plain));
  } else {
    EXPECT_EQ(RunValue("demo")->Type, GetParam().Type);
    EXPECT_EQ(RunValue("demo")->Data, data);
  }
}

// "@D" stands for the install directory.
const TOverwriteCase kOverwriteCases[] = {
    {"AnotherProgramOfTheFolder", REG_SZ, L"@D\\old.exe", true},
    {"QuotedWithArguments", REG_SZ, L"\"@D\\old.exe\" /quiet", true},
    {"AnotherPath", REG_SZ, L"C:\\Other\\bin.exe", false},
    {"BesideTheFolder", REG_SZ, L"@D2\\bin.exe", false},
    {"NoStringType", REG_DWORD, L"\x0001", false},
};

INSTANTIATE_TEST_SUITE_P(Values, DesktopWin32OverwriteTest, ::testing::ValuesIn(kOverwriteCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(DesktopWin32Test, TheSamePathInOtherLetterCaseIsReplaced) {
  const std::string plain = dir_ / "bin.exe";
  std::wstring upper = win32::Wide(plain);
  // Path matching ignores letter case: the upper-case value counts as the same program and is
  // rewritten in the given case.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  SetRunValue("demo", REG_SZ, upper);
  TWin32Desktop desktop(places_);
  desktop.SetInstallDirectory(testing::Utf8Of(dir_.Path()));
  EXPECT_TRUE(desktop.RegisterAutostart("demo", plain));
  EXPECT_EQ(RunValue("demo")->Data, win32::Wide(plain));
}

// A key that cannot be made stands for the machine's Run key without the rights to
// write it: the outcome is reported, and nothing is written.
TEST_F(DesktopWin32Test, AKeyThatCannotBeOpenedIsReportedAsFailed) {
  TRegKey parent;
  // The parent key is made volatile, so the code under test cannot create the lasting Run key
  // below it.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, win32::Wide(testKey_).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, parent.Put(), nullptr),
            ERROR_SUCCESS);
  // Below a volatile key no lasting key can be made.
  EXPECT_FALSE(TWin32Desktop(places_).RegisterAutostart("demo", program_));
  EXPECT_FALSE(RunValue("demo"));
  // An empty program path fails too, and still writes no value.
  EXPECT_FALSE(TWin32Desktop(places_).RegisterAutostart("demo", "")) << "no program, no value";
}

// Polls for the marker file for up to 300 × 50 ms = 15 s and returns its contents, or "(no
// marker)" if it never appears.
std::string WaitForMarker(const std::string& folder) {
  const std::string marker = folder + "\\marker.txt";
  for (int i = 0; i < 300 && !FileExists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return FileExists(marker) ? ReadFileBytes(marker) : std::string("(no marker)");
}

TEST_F(DesktopWin32Test, AStartedProgramRunsOnItsOwn) {
  const std::string folder = dir_ / "启动 测试";
  std::filesystem::create_directories(testing::PathOf(folder));
  const std::string program = folder + "\\标记.exe";
  // ZAR_MARKER_PROGRAM is copied into a folder whose path has a blank and non-ASCII characters, so
  // the start must handle both.
  std::filesystem::copy_file(ZAR_MARKER_PROGRAM, testing::PathOf(program));
  EXPECT_TRUE(TWin32Desktop(places_).StartProgram(0, program));
  // An empty marker file is expected when the program was started with no arguments.
  EXPECT_EQ(WaitForMarker(folder), "") << "started with no arguments";
}

TEST_F(DesktopWin32Test, AProgramThatCannotStartIsReportedAsFailed) {
  TWin32Desktop desktop(places_);
  EXPECT_FALSE(desktop.StartProgram(0, dir_ / "missing.exe"));
  EXPECT_FALSE(desktop.StartProgram(0, ""));
  // A file of a kind no program opens.
  WriteFileAtomic(dir_ / "data.zar-no-such-kind", "x");
  // A file whose extension no program is registered for must report failure rather than succeed
  // silently.
  EXPECT_FALSE(desktop.StartProgram(0, dir_ / "data.zar-no-such-kind"));
}

// The entry in the list of installed programs: written with its values, noted so that
// an undo takes it back, removed only while it lists this install.
TEST_F(DesktopWin32Test, TheUninstallEntryIsWrittenUndoneAndRemovedOnlyForThisInstall) {
  const std::string install = dir_ / "演示 软件";
  TWin32Desktop desktop(places_);
  desktop.SetInstallDirectory(install);
  std::vector<TDesktopChange> notes;
  desktop.SetChangeNote([&](const TDesktopChange& change) { notes.push_back(change); });
  // In order: the key name, the display name, an empty publisher, the install folder, the program,
  // the uninstall command, the quiet uninstall command and the estimated size 12.
  TUninstallEntry entry{"zarsetup-1", "演示软件", "", install, program_, "\"" + install + "\\uninstall.exe\"",
                        "\"" + install + "\\uninstall.exe\" /S", 12};
  ASSERT_TRUE(desktop.RegisterUninstallEntry(entry));
  const std::wstring keyPath = win32::Wide(places_.UserUninstallKey + "\\zarsetup-1");
  // Reads one value of the entry's key; a missing key or value reads as "-". One wide character is
  // held back so the text always ends, and a DWORD is shown as its number.
  const auto value = [&](const wchar_t* name) -> std::wstring {
    TRegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return L"-";
    wchar_t data[512] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
      return L"-";
    return type == REG_DWORD ? std::to_wstring(*reinterpret_cast<DWORD*>(data)) : std::wstring(data);
  };
  EXPECT_EQ(value(L"DisplayName"), L"演示软件");
  EXPECT_EQ(value(L"Publisher"), L"-") << "written only when known";
  EXPECT_EQ(value(L"InstallLocation"), win32::Wide(install));
  EXPECT_EQ(value(L"QuietUninstallString"), win32::Wide("\"" + install + "\\uninstall.exe\" /S"));
  EXPECT_EQ(value(L"EstimatedSize"), L"12");
  // Exactly one change note, of kind Entry, noting that the key did not exist before, so undoing
  // it deletes the key.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Kind, TDesktopChange::TKind::Entry);
  EXPECT_FALSE(notes[0].Existed);

  // Another install's desktop neither replaces nor removes it.
  TWin32Desktop other(places_);
  other.SetInstallDirectory(dir_ / "其他");
  // A desktop with another install folder may neither remove nor overwrite the entry, and a key
  // name that climbs out of the Uninstall key is refused.
  EXPECT_FALSE(other.RemoveUninstallEntry("zarsetup-1"));
  EXPECT_FALSE(other.RegisterUninstallEntry(entry));
  EXPECT_FALSE(desktop.RemoveUninstallEntry("..\\Run")) << "a key name leads nowhere else";
  EXPECT_EQ(value(L"DisplayName"), L"演示软件");

  // The undo removes the entry; then registering again and removing it through the owning desktop
  // both succeed.
  EXPECT_TRUE(desktop.Undo(notes[0]));
  EXPECT_EQ(value(L"DisplayName"), L"-");
  ASSERT_TRUE(desktop.RegisterUninstallEntry(entry));
  EXPECT_TRUE(desktop.RemoveUninstallEntry("zarsetup-1"));
  EXPECT_EQ(value(L"DisplayName"), L"-");
}

}  // namespace
}  // namespace zar
