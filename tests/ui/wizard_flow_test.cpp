// The wizard window driven the way a user drives it: clicks on its buttons and boxes,
// answers to its questions, the directory dialog, the error report, a whole install, the
// window during the run (which goes on beside the event loop) and the program entry.

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStyleHints>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "qt_test_main.h"
#include <cerrno>
#include <memory>

#include "formats/archive_reader.h"
#include "platform/errors.h"
#include "platform/system_reason.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/memory_stream.h"
#include "scripted_prompts.h"
#include "platform/paths.h"
#include "platform/system_folders.h"
#include "package/install_base.h"
#include "install/install_progress.h"
#include "wizard/startup.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "support/test_package.h"
#include "allocation_budget.h"
#include "ui/run_wizard.h"
#include "ui/wizard_form.h"

namespace zar::testing {
namespace {

const QString kNoTypeMessage = QStringLiteral("请选择安装类型");
const std::string kSuccessSubtitle = "程序己安装成功，请点击完成按纽";
const std::string kFirstSubtitle = "程序安装过程中，请不要随意中断。";
const std::string kUnfinishedSubtitle = "安装未完成";
const QString kFailedLine = QStringLiteral("安装失败：");
const QString kStoppedLine = QStringLiteral("安装已中断");
// Enough entries that a run lasts a good while beside the event loop.
constexpr int kManyEntries = 3000;

// A package that offers the client type beside the common group, so that no install
// type is ticked at start.
TArchiveWriter ClientPackage() {
  return Package({{"公共组", "app.txt", ""}, {"客户端", "client.txt", "client"}}, {"安装目录=App", "项目名称=演示"},
                 {{"app.txt", "app"}, {"client.txt", "client"}});
}

// The content of entry i of ManyEntriesPackage: each one different, so that a file
// that is not whole shows.
std::string ManyContent(int i) {
  return std::string(static_cast<size_t>(100 + i % 97), static_cast<char>('a' + i % 26)) + std::to_string(i);
}

// Many small entries that the file table does not name, unpacked into the install
// directory; the single-machine type is ticked at start.
TArchiveWriter ManyEntriesPackage() {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < kManyEntries; ++i) files.emplace_back("f" + std::to_string(i) + ".txt", ManyContent(i));
  return PackageFromTexts("", SettingsText({"安装目录=App"}), FileTableText({{"公共组", "none.txt", ""}}), files);
}

struct TEntryCheck {
  int Whole = 0;       // entries of ManyEntriesPackage in place with their whole content
  QStringList Wrong;   // anything else: a file cut short, a leftover, a stray name
};

// What a run of ManyEntriesPackage left in dir.
TEntryCheck CheckEntries(const QString& dir) {
  TEntryCheck check;
  const QStringList setupFiles = {"read1.txt",   "read3.txt",          "filelist.tcb",
                                  "install.txt", "files.dcb",          "install-record.txt",
                                  "install-log.txt"};
  for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString name = it.next().mid(dir.size() + 1);
    if (setupFiles.contains(name)) continue;
    bool numbered = false;
    const int i = name.startsWith(QLatin1Char('f')) && name.endsWith(QLatin1String(".txt"))
                      ? name.mid(1, name.size() - 5).toInt(&numbered)
                      : -1;
    if (numbered && ReadFileBytes(it.filePath().toStdString()) == ManyContent(i)) {
      ++check.Whole;
    } else {
      check.Wrong << name;
    }
  }
  return check;
}

// What a call raises, as the user would read it.
template <class F>
QString ErrorOf(F&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

QStringList LogOf(TFrmsetup& form) {
  QStringList lines;
  for (int32_t i = 0; i < form.Memo3().Count(); ++i) lines << QString::fromStdString(form.Memo3().Line(i));
  return lines;
}

}  // namespace

class TWizardFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    prompts_ = TScriptedPrompts();
    desktop_.Clear();
    env_ = std::make_unique<TTestEnvironment>();
  }
  void cleanup() {
    form_.reset();
    env_.reset();
  }

  void lifecycle_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("acceptEnabled");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<QStringList>("boxes");
    const QStringList toParameters = {"CheckBox1", "BitBtn1"};
    const QStringList installed = toParameters + QStringList{"rbtn2", "BitBtn3"};
    const QString quit = TScriptedPrompts::Question(QString::fromUtf8(kQuitQuestion));

    QTest::newRow("start-on-licence") << QStringList{} << QList<int>{} << 0 << false << false << false << QStringList{};
    QTest::newRow("tick-enables-accept") << QStringList{"CheckBox1"} << QList<int>{} << 0 << true << true << false
                                         << QStringList{};
    QTest::newRow("untick-leaves-accept-enabled")
        << QStringList{"CheckBox1", "CheckBox1"} << QList<int>{} << 0 << true << false << false << QStringList{};
    QTest::newRow("accept-unticked-does-nothing")
        << QStringList{"CheckBox1", "CheckBox1", "BitBtn1"} << QList<int>{} << 0 << true << false << false
        << QStringList{};
    QTest::newRow("accept-ticked-goes-on") << toParameters << QList<int>{} << 1 << true << true << false
                                           << QStringList{};
    QTest::newRow("back-keeps-acceptance") << toParameters + QStringList{"BitBtn6"} << QList<int>{} << 0 << true
                                           << true << false << QStringList{};
    QTest::newRow("back-and-accept-again") << toParameters + QStringList{"BitBtn6", "BitBtn1"} << QList<int>{} << 1
                                           << true << true << false << QStringList{};
    QTest::newRow("cancel-on-licence-ends-at-once")
        << QStringList{"Btnclose"} << QList<int>{} << 0 << false << false << true << QStringList{};
    QTest::newRow("cancel-on-parameters-yes") << toParameters + QStringList{"BitBtn4"} << QList<int>{kIdYes} << 1
                                              << true << true << true << QStringList{quit};
    QTest::newRow("cancel-on-parameters-no") << toParameters + QStringList{"BitBtn4"} << QList<int>{kIdNo} << 1
                                             << true << true << false << QStringList{quit};
    QTest::newRow("close-box-on-licence") << QStringList{"closebox"} << QList<int>{} << 0 << false << false << true
                                          << QStringList{};
    QTest::newRow("close-box-on-parameters") << toParameters + QStringList{"closebox"} << QList<int>{} << 1 << true
                                             << true << true << QStringList{};
    QTest::newRow("install-without-type-stays")
        << toParameters + QStringList{"BitBtn3"} << QList<int>{} << 1 << true << true << false
        << QStringList{TScriptedPrompts::Info(kNoTypeMessage)};
    QTest::newRow("install-page-has-no-way-back")
        << installed << QList<int>{} << 2 << true << true << false << QStringList{};
    QTest::newRow("install-then-finish") << installed + QStringList{"BitBtn7"} << QList<int>{} << 2 << true << true
                                         << true << QStringList{};
    QTest::newRow("install-then-close") << installed + QStringList{"BitBtn8"} << QList<int>{} << 2 << true << true
                                        << true << QStringList{};
    QTest::newRow("close-box-on-install") << installed + QStringList{"closebox"} << QList<int>{} << 2 << true << true
                                          << true << QStringList{};
  }
  void lifecycle() {
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, answers);
    QFETCH(int, page);
    QFETCH(bool, acceptEnabled);
    QFETCH(bool, accepted);
    QFETCH(bool, terminated);
    QFETCH(QStringList, boxes);
    env_->SaveArchive(ClientPackage());
    for (int answer : answers) prompts_.Answers.push_back(answer);
    Build();
    for (const QString& step : steps) Do(step);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(form_->PageIndex(), page);
    QCOMPARE(Child<QPushButton>("BitBtn1")->isEnabled(), acceptEnabled);
    QCOMPARE(Child<QCheckBox>("CheckBox1")->isChecked(), accepted);
    QCOMPARE(form_->Terminated(), terminated);
    // Every way out closes the window; staying keeps it open.
    QCOMPARE(form_->isVisible(), !terminated);
    QCOMPARE(prompts_.Boxes, boxes);
    QVERIFY(prompts_.Errors.isEmpty());
  }

  void backAndForthKeepsParameters() {
    env_->SaveArchive(ClientPackage());
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1", "rbtn2"}) Do(QString::fromLatin1(step));
    auto* edit = Child<QLineEdit>("Edit1");
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("/srv/elsewhere"));
    for (const char* step : {"BitBtn6", "BitBtn1"}) Do(QString::fromLatin1(step));
    QCOMPARE(form_->PageIndex(), kParametersPage);
    QCOMPARE(form_->Edit1Text(), std::string("/srv/elsewhere"));
    QVERIFY(form_->rbtn2().Checked());
    QVERIFY(!form_->rbtn3().Checked());
  }

  void bothNetworkTypesCanBeTicked() {
    env_->SaveArchive(PackageFromTexts("", SettingsText({"安装目录=App"}),
                                       FileTableText({{"客户端", "c.txt", ""}, {"服务端", "s.txt", ""}})));
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1", "rbtn2", "rbtn3"}) Do(QString::fromLatin1(step));
    QVERIFY(form_->rbtn2().Checked());
    QVERIFY(form_->rbtn3().Checked());
    QVERIFY(Child<QCheckBox>("rbtn1")->isHidden());
    QCOMPARE(form_->Label6().Left(), 124);
  }

  void browse_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");  // empty: Edit1 keeps its text
    QTest::newRow("value-below-chosen") << QStringList{"安装目录=App"} << "/opt/tools" << "/opt/tools/App";
    QTest::newRow("last-key-wins") << QStringList{"安装目录=First", "# 安装目录= Second "} << "/opt"
                                   << "/opt/Second";
    QTest::newRow("always-one-separator-added") << QStringList{"安装目录=App"} << "/" << "//App";
    QTest::newRow("chinese-names") << QStringList{"安装目录=演示软件"} << "/home/用户" << "/home/用户/演示软件";
    QTest::newRow("dialog-cancelled") << QStringList{"安装目录=App"} << "" << "";
    // Without a usable directory value the project name is the folder, as start-up proposes it.
    QTest::newRow("no-key") << QStringList{"项目名称=演示"} << "/opt" << "/opt/演示";
    // Without either, the default folder: never the chosen folder itself, nor nothing.
    QTest::newRow("empty-value") << QStringList{"安装目录=   "} << "/opt" << "/opt/程序";
    QTest::newRow("full-width-equals-is-no-key") << QStringList{"安装目录＝App"} << "/opt" << "/opt/程序";
  }
  void browse() {
    QFETCH(QStringList, settings);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    std::vector<std::string> lines;
    for (const QString& line : settings) lines.push_back(line.toStdString());
    env_->SaveArchive(PackageFromTexts("", SettingsText(lines), FileTableText({{"公共组", "a.txt", ""}})));
    prompts_.Directories.push_back(chosen.toStdString());
    Build();
    Do(QStringLiteral("CheckBox1"));
    Do(QStringLiteral("BitBtn1"));
    const std::string before = form_->Edit1Text();
    Do(QStringLiteral("BitBtn5"));
    QCOMPARE(prompts_.DirectoryDialogs, 1);
    QCOMPARE(form_->Edit1Text(), expected.isEmpty() ? before : expected.toStdString());
    QCOMPARE(form_->PageIndex(), kParametersPage);
    QVERIFY(prompts_.Boxes.isEmpty());
  }

  void errorReport_data() {
    QTest::addColumn<bool>("duringInstall");
    QTest::addColumn<bool>("goOn");
    QTest::newRow("start-up-go-on") << false << true;
    QTest::newRow("start-up-end") << false << false;
    QTest::newRow("install-go-on") << true << true;
    QTest::newRow("install-end") << true << false;
  }
  void errorReport() {
    QFETCH(bool, duringInstall);
    QFETCH(bool, goOn);
    QString expected;
    if (duringInstall) {
      env_->SaveArchive(ClientPackage());
    } else {
      // A file of the right name that is no package.
      const std::string junk(64, 'x');
      WriteFileAtomic(env_->Archive(), junk);
      const QString readerError = ErrorOf([&] {
        TMemoryStream stream(junk);
        TArchiveReader reader(&stream);
      });
      QVERIFY(readerError.startsWith(QStringLiteral("ZLibError(")));
      // The reader's own message, after the package named in Chinese.
      expected = QStringLiteral("安装包\"") + QString::fromStdString(JoinPath(CurrentDirectory(), kArchiveName)) +
                 QStringLiteral("\"已损坏：") + readerError;
    }
    prompts_.ErrorChoices.push_back(goOn);
    Build();
    QCOMPARE(form_->Terminated(), !goOn && !duringInstall);
    if (duringInstall) {
      QVERIFY(prompts_.Errors.isEmpty());
      for (const char* step : {"CheckBox1", "BitBtn1", "rbtn2"}) Do(QString::fromLatin1(step));
      // The package goes missing between start-up and the install.
      QVERIFY(QFile::remove(QString::fromStdString(env_->Archive())));
      // Worded in Chinese by the run, with the system's reason.
      expected = QStringLiteral("不能打开文件\"") + QString::fromStdString(JoinPath(CurrentDirectory(), kArchiveName)) +
                 QStringLiteral("\"：") + QString::fromStdString(SystemReasonText(ENOENT, TLanguage::Chinese));
      Do(QStringLiteral("BitBtn3"));
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(prompts_.Errors, QStringList{expected});
    QCOMPARE(form_->Terminated(), !goOn);
    // The state stays as the error left it.
    if (duringInstall) {
      QCOMPARE(form_->PageIndex(), kInstallPage);
      const QStringList log = LogOf(*form_);
      QCOMPARE(log.size(), 2);
      QVERIFY(log.first().startsWith(QStringLiteral("安装目录：")));
      QCOMPARE(log.last(), kFailedLine + expected);
      QCOMPARE(form_->Label8().Caption(), kUnfinishedSubtitle);
    } else {
      QCOMPARE(form_->PageIndex(), kLicencePage);
      QCOMPARE(form_->Edit1Text(), std::string("Edit1"));
      QCOMPARE(form_->Caption(), std::string("Frmsetup"));
    }
  }

  void wholeInstall() {
    const std::string settings =
        SettingsText({"安装目录=App", "项目名称=演示", "桌面快捷=app.sh-演示程序", "开始菜单=app.sh-演示程序-演示组",
                      "# caf\xE9 is no UTF-8 and comes back unchanged"},
                     true);
    const std::string table = FileTableText({{"公共组", "app.sh", ""},
                                             {"公共组", "bin\\tool.sh", "bin"},
                                             {"客户端", "client.txt", "client"},
                                             {"服务端", "server.txt", "server"},
                                             {"公共组", "uninstall.exe", ""}});
    env_->SaveArchive(PackageFromTexts("说明\r\n", settings, table,
                                       {{"app.sh", "#!/bin/sh\n"},
                                        {"tool.sh", "#!/bin/sh\n"},
                                        {"client.txt", "client"},
                                        {"server.txt", "server"},
                                        {"uninstall.exe", "u"},
                                        {"extra.txt", "extra"}}));
    const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
    form_ = std::make_unique<TFrmsetup>(prompts_, *desktop);
    form_->show();
    QCOMPARE(form_->Caption(), std::string("演示安装程序"));
    const std::string dir = *env_ / "home/MyProgram/App";
    QCOMPARE(form_->Edit1Text(), dir);
    for (const char* step : {"CheckBox1", "BitBtn1", "rbtn2", "BitBtn3"}) Do(QString::fromLatin1(step));

    QVERIFY2(prompts_.Boxes.isEmpty(), qPrintable(prompts_.Boxes.join(QLatin1Char('\n'))));
    QVERIFY2(prompts_.Errors.isEmpty(), qPrintable(prompts_.Errors.join(QLatin1Char('\n'))));
    QCOMPARE(form_->PageIndex(), kInstallPage);
    const QString d = QString::fromStdString(dir);
    const QString made = QStringLiteral("己生成");
    QCOMPARE(LogOf(*form_), (QStringList{QStringLiteral("安装目录：") + d,
                                         d + "/read1.txt" + made,
                                         d + "/read3.txt" + made,
                                         d + "/filelist.tcb" + made,
                                         d + "/app.sh" + made,
                                         d + "/bin/tool.sh" + made,
                                         d + "/client/client.txt" + made,
                                         d + "/uninstall.exe" + made,
                                         d + "/extra.txt" + made,
                                         QStringLiteral("创建快捷-演示程序-成功!"),
                                         QStringLiteral("创建快捷-演示组-成功!"),
                                         QStringLiteral("创建卸载程序快捷成功!")}));
    QVERIFY(!QFile::exists(d + "/server/server.txt"));
    QCOMPARE(ReadFileBytes(dir + "/client/client.txt"), std::string("client"));
    // The settings lines go back to disk exactly as the package held them.
    QCOMPARE(ReadFileBytes(dir + "/install.txt"), settings);
    QVERIFY(FileExists(dir + "/files.dcb"));
    for (const char* name : {"read1.txt", "read3.txt", "filelist.tcb"})
      QVERIFY2(FileExists(env_->Temp() + "/" + name), name);
    QCOMPARE(form_->Label8().Caption(), kSuccessSubtitle);
    QCOMPARE(form_->pbar().Max(), TInstallProgress::kSteps);
    QCOMPARE(form_->pbar().Position(), form_->pbar().Max());
    // Desktop, Start menu and uninstall shortcut, all inside the redirected home.
    int links = 0;
    for (QDirIterator it(QString::fromStdString(env_->Root().Str()), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      links += it.next().endsWith(QLatin1String(".desktop")) ? 1 : 0;
    QCOMPARE(links, 3);

    // The data page's grid shows the completed file table.
    QCoreApplication::processEvents();
    const QAbstractItemModel* model = Child<QTableView>("SGrid1")->model();
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->index(2, 4).data().toString(), QStringLiteral("tool.sh"));
    QCOMPARE(model->index(2, 5).data().toString(), d + "/bin/tool.sh");

    Do(QStringLiteral("BitBtn7"));
    QVERIFY(form_->Terminated());
  }

  void windowAnswersDuringTheRun() {
    env_->SaveArchive(ManyEntriesPackage());
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1"}) Do(QString::fromLatin1(step));
    const auto* finish = Child<QPushButton>("BitBtn7");
    const auto* bar = Child<QProgressBar>("pbar");
    // What a timer on the GUI thread finds while the run goes on.
    int ticks = 0;
    int finishEnabled = 0;
    QSet<int32_t> logSizes;
    bool barBetween = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
      if (!form_->Installing() || form_->PageIndex() != kInstallPage) return;
      ++ticks;
      finishEnabled += finish->isEnabled() ? 1 : 0;
      logSizes.insert(form_->Memo3().Count());
      barBetween = barBetween || (bar->value() > 0 && bar->value() < bar->maximum());
    });
    timer.start(5);

    Click(QStringLiteral("BitBtn3"));
    QVERIFY(form_->Installing());
    WaitForRunEnd();
    timer.stop();

    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    QCOMPARE(finishEnabled, 0);
    // The log and the bar moved while the run went on, not only at its end.
    QVERIFY2(logSizes.size() >= 2, qPrintable(QString::number(logSizes.size())));
    QVERIFY(barBetween);
    const QStringList log = LogOf(*form_);
    QCOMPARE(log.size(), 1 + 3 + kManyEntries);
    QVERIFY(log.last().endsWith(QStringLiteral("/f%1.txt己生成").arg(kManyEntries - 1)));
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(form_->Label8().Caption(), kSuccessSubtitle);
    QVERIFY(finish->isEnabled());
    QVERIFY(prompts_.Boxes.isEmpty());
    QVERIFY(prompts_.Errors.isEmpty());
  }

  void stopQuestionDuringTheRun_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    QTest::newRow("close-button-yes") << "BitBtn8" << kIdYes;
    QTest::newRow("close-button-no") << "BitBtn8" << kIdNo;
    QTest::newRow("close-box-yes") << "closebox" << kIdYes;
    QTest::newRow("close-box-no") << "closebox" << kIdNo;
  }
  void stopQuestionDuringTheRun() {
    QFETCH(QString, way);
    QFETCH(int, answer);
    const bool stop = answer == kIdYes;
    env_->SaveArchive(ManyEntriesPackage());
    prompts_.Answers.push_back(answer);
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1"}) Do(QString::fromLatin1(step));
    // Once the first entries show in the log, the user tries to leave.
    bool tried = false;
    QObject watch;
    connect(Child<QPlainTextEdit>("Memo3"), &QPlainTextEdit::textChanged, &watch, [&] {
      if (tried || !form_->Installing() || form_->Memo3().Count() < 4) return;
      tried = true;
      QTimer::singleShot(0, &watch, [&] { Do(way); });
    });

    Click(QStringLiteral("BitBtn3"));
    WaitForRunEnd();

    QVERIFY(tried);
    QCOMPARE(prompts_.Boxes, QStringList{TScriptedPrompts::Question(QString::fromUtf8(kStopInstallQuestion))});
    QVERIFY(prompts_.Errors.isEmpty());
    QCOMPARE(form_->Terminated(), stop);
    QCOMPARE(form_->isVisible(), !stop);
    // Every file that is there is whole; nothing else was left behind.
    const TEntryCheck check = CheckEntries(QString::fromStdString(*env_ / "home/MyProgram/App"));
    QCOMPARE(check.Wrong, QStringList{});
    const int entries = check.Whole;
    const QStringList log = LogOf(*form_);
    if (stop) {
      // Stopped midway and undone: nothing of the run is left.
      QCOMPARE(entries, 0);
      QCOMPARE(log.last(), QStringLiteral("安装前的状态已恢复"));
      QCOMPARE(log.at(log.size() - 2), kStoppedLine);
      QVERIFY2(log.size() < 1 + 3 + kManyEntries + 2, "the run was not stopped midway");
      QVERIFY(form_->Label8().Caption() != kSuccessSubtitle);
    } else {
      QCOMPARE(entries, kManyEntries);
      QCOMPARE(log.size(), 1 + 3 + kManyEntries);
      QCOMPARE(form_->Label8().Caption(), kSuccessSubtitle);
    }
  }

  void destroyingTheWindowMidRunStopsTheRun() {
    env_->SaveArchive(ManyEntriesPackage());
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1"}) Do(QString::fromLatin1(step));
    // Once the first entry shows in the log, the window goes away; it waits for its
    // worker, which stops at the next entry.
    bool destroyed = false;
    QObject watch;
    connect(Child<QPlainTextEdit>("Memo3"), &QPlainTextEdit::textChanged, &watch, [&] {
      if (destroyed || !form_->Installing() || form_->Memo3().Count() < 5) return;
      destroyed = true;
      QTimer::singleShot(0, &watch, [&] {
        QVERIFY(form_->Installing());
        form_.reset();
      });
    });
    Click(QStringLiteral("BitBtn3"));
    QTRY_VERIFY_WITH_TIMEOUT(destroyed && form_ == nullptr, 120000);
    const TEntryCheck check = CheckEntries(QString::fromStdString(*env_ / "home/MyProgram/App"));
    QCOMPARE(check.Wrong, QStringList{});
    // The stopped run was undone.
    QCOMPARE(check.Whole, 0);
    QVERIFY(prompts_.Boxes.isEmpty());
    QVERIFY(prompts_.Errors.isEmpty());
  }

  // A whole install with Tab, Shift+Tab and Space alone. Every page starts at its first
  // shown control with a visible focus mark; Tab never stops on a hidden control and moves
  // on from a multi-line text; Esc in any text, and Enter or Esc on a button, leave the
  // page whole and press nothing.
  void keyboardOnlyInstall() {
    env_->SaveArchive(ClientPackage());
    Build();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const auto sorted = [](QList<QWidget*> list) {
      std::sort(list.begin(), list.end());
      return list;
    };
    const QList<QWidget*> controls = sorted(form_->findChildren<QWidget*>());
    // What is wrong with the page after a key; empty when it stands whole.
    const auto pageFault = [&](int32_t page) -> QString {
      if (sorted(form_->findChildren<QWidget*>()) != controls) return QStringLiteral("controls changed");
      if (form_->PageIndex() != page) return QStringLiteral("page %1").arg(form_->PageIndex());
      if (!form_->isVisible() || form_->Terminated()) return QStringLiteral("the window ended");
      return prompts_.Boxes.join(QLatin1Char('\n'));
    };
    const auto escIn = [&](const char* text, int32_t page) -> QString {
      if (!TabTo(text)) return QStringLiteral("Tab does not reach ") + text;
      Key(Qt::Key_Escape);
      if (const QString fault = pageFault(page); !fault.isEmpty()) return QStringLiteral("Esc: ") + fault;
      if (Focused() != QLatin1String(text)) return QStringLiteral("Esc moved the focus to ") + Focused();
      Key(Qt::Key_Tab);
      if (Focused() == QLatin1String(text)) return QStringLiteral("Tab stays in ") + text;
      return {};
    };

    QCOMPARE(Focused(), QStringLiteral("Btnclose"));
    QVERIFY(form_->testAttribute(Qt::WA_KeyboardFocusChange));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      Key(key);
      QCOMPARE(pageFault(kLicencePage), QString());
    }
    QCOMPARE(escIn("Memo1", kLicencePage), QString());
    QVERIFY(TabTo("CheckBox1"));
    Key(Qt::Key_Space);
    QVERIFY(Child<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(TabTo("BitBtn1", true));
    Key(Qt::Key_Space);
    QCOMPARE(form_->PageIndex(), kParametersPage);
    // The single-machine box is hidden: the page starts at the client box.
    QVERIFY(!Child<QCheckBox>("rbtn1")->isVisible());
    QCOMPARE(Focused(), QStringLiteral("rbtn2"));
    QVERIFY(form_->testAttribute(Qt::WA_KeyboardFocusChange));
    Key(Qt::Key_Space);
    QVERIFY(Child<QCheckBox>("rbtn2")->isChecked());
    QCOMPARE(escIn("Edit1", kParametersPage), QString());
    QCOMPARE(escIn("Memo2", kParametersPage), QString());
    QVERIFY(TabTo("BitBtn3", true));
    Key(Qt::Key_Return);
    QCOMPARE(pageFault(kParametersPage), QString());
    Key(Qt::Key_Space);
    WaitForRunEnd();
    QCOMPARE(form_->Label8().Caption(), kSuccessSubtitle);
    QVERIFY(QFile::exists(QString::fromStdString(*env_ / "home/MyProgram/App/client/client.txt")));
    QCOMPARE(escIn("Memo3", kInstallPage), QString());
    QVERIFY(TabTo("BitBtn7"));
    Key(Qt::Key_Space);
    QVERIFY(form_->Terminated());
  }

  // Notes and settings of the full 4 MiB each that a package may carry: the window holds
  // their lines compactly, a small multiple of their size from start-up to the shown
  // parameters page (a string a line took 128 MiB each for 4 MiB of line breaks).
  void hugeNotesAndSettingsStayCompact_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("one-line-without-blanks") << QByteArray(4 << 20, 'x');
    QTest::newRow("line-breaks-only") << QByteArray(4 << 20, '\n');
  }

  void hugeNotesAndSettingsStayCompact() {
    QFETCH(QByteArray, text);
    const std::string huge = text.toStdString();
    env_->SaveArchive(PackageFromTexts(huge, "安装目录=App\r\n" + huge.substr(0, huge.size() - 32),
                                       FileTableText({{"公共组", "a.txt", ""}}), {{"a.txt", "a"}}));
    constexpr int64_t kBudget = int64_t{64} << 20;
    int64_t peak = 0;
    {
      TAllocationBudget budget(kBudget);
      Build();
      Do(QStringLiteral("CheckBox1"));
      Do(QStringLiteral("BitBtn1"));
      QCoreApplication::processEvents();
      form_->repaint();
      peak = budget.Peak();
    }
    QCOMPARE(form_->PageIndex(), kParametersPage);
    QVERIFY2(peak <= kBudget, qPrintable(QString::number(peak)));
    QCOMPARE(form_->Edit1Text(), *env_ / "home/MyProgram/App");
    const bool breaks = text.front() == '\n';
    QCOMPARE(form_->Memo2().Count(), breaks ? static_cast<int32_t>(text.size()) : 1);
    QCOMPARE(form_->Memo4().Count(), breaks ? static_cast<int32_t>(text.size()) - 32 + 1 : 2);
    QCOMPARE(form_->Memo4().Line(0), std::string("安装目录=App"));
  }

  // Notes of the full 4 MiB that a package may carry: the parameters page answers at
  // once, and the widget is given a small part to lay out.
  void hugeNotesLeaveTheWindowResponsive_data() {
    QTest::addColumn<QByteArray>("notes");
    QTest::newRow("one-line-without-blanks") << QByteArray(4 << 20, 'x');
    QTest::newRow("line-breaks-only") << QByteArray(4 << 20, '\n');
  }

  void hugeNotesLeaveTheWindowResponsive() {
    QFETCH(QByteArray, notes);
    env_->SaveArchive(PackageFromTexts(notes.toStdString(), SettingsText({"安装目录=App"}),
                                       FileTableText({{"公共组", "a.txt", ""}}), {{"a.txt", "a"}}));
    Build();
    Do(QStringLiteral("CheckBox1"));
    QElapsedTimer clock;
    clock.start();
    Do(QStringLiteral("BitBtn1"));
    QCoreApplication::processEvents();
    form_->repaint();
    // Generous for a loaded machine and sanitizers; before, this took minutes.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(form_->PageIndex(), kParametersPage);
    const auto* shown = Child<QPlainTextEdit>("Memo2");
    QVERIFY(shown->document()->blockCount() <= 20001);
    QVERIFY(shown->document()->characterCount() <= (1 << 20) + 20001);
    QVERIFY(shown->isReadOnly());
    // The lines themselves are kept whole for the run.
    QCOMPARE(form_->Memo2().Count(), static_cast<int32_t>(notes.front() == 'x' ? 1 : notes.size()));
  }

  // The package is checked from start-up on: a damaged entry is reported before the
  // user clicks anything, and 安装 then writes nothing.
  void damagedPackageIsReportedBeforeAnythingIsWritten() {
    // Stored entries keep their bytes visible, so one can be damaged in place.
    TArchiveWriter writer(0);
    writer.Add("read1.txt", "", "");
    writer.Add("read3.txt", "", SettingsText({"安装目录=App"}));
    writer.Add("filelist.tcb", "", FileTableText({{"公共组", "a.txt", ""}}));
    writer.Add("a.txt", "", "first");
    writer.Add("b.txt", "", "SECOND");
    std::string bytes = writer.Bytes();
    bytes[bytes.rfind("SECOND")] = 's';
    WriteFileAtomic(env_->Archive(), bytes);
    Build();
    QTRY_COMPARE_WITH_TIMEOUT(prompts_.Errors.size(), 1, 60000);
    const QString message = prompts_.Errors.first();
    QVERIFY2(message.startsWith(QStringLiteral("安装包中的文件\"b.txt\"已损坏：ZLibError(3) ")), qPrintable(message));
    for (const char* step : {"CheckBox1", "BitBtn1", "BitBtn3"}) Do(QString::fromLatin1(step));
    QCOMPARE(prompts_.Errors, (QStringList{message, message}));
    QVERIFY(!form_->Installing());
    QCOMPARE(form_->PageIndex(), kParametersPage);
    QVERIFY(!PathExists(*env_ / "home/MyProgram"));
    QVERIFY(!form_->Terminated());
  }

  void messageBoxOfTheRunWaitsForTheUser() {
    // A destination folder where a file stands.
    env_->SaveArchive(PackageFromTexts("", SettingsText({"安装目录=App"}), FileTableText({{"公共组", "a.txt", "x\\y"}}),
                              {{"a.txt", "a"}}));
    const std::string dir = *env_ / "home/MyProgram/App";
    QVERIFY(ForceDirectories(dir));
    WriteFileAtomic(dir + "/x", "a file where a folder belongs");
    const QString message = QStringLiteral("不能创建安装目录") + QString::fromStdString(dir + "/x") + QStringLiteral("：") +
                            QString::fromStdString(SystemReasonText(EEXIST, TLanguage::Chinese));
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1"}) Do(QString::fromLatin1(step));
    bool installing = false;
    QStringList logAtTheBox;
    int pageAtTheBox = -1;
    prompts_.OnMessageBox = [&] {
      installing = form_->Installing();
      logAtTheBox = LogOf(*form_);
      pageAtTheBox = form_->PageIndex();
    };
    Do(QStringLiteral("BitBtn3"));
    prompts_.OnMessageBox = nullptr;
    QCOMPARE(prompts_.Boxes, QStringList{TScriptedPrompts::Info(message)});
    // The run waits in the box, and the window shows everything the run did before it.
    QVERIFY(installing);
    QCOMPARE(pageAtTheBox, kInstallPage);
    QCOMPARE(logAtTheBox.size(), 2);
    QCOMPARE(logAtTheBox.last(), message);
    QCOMPARE(LogOf(*form_), logAtTheBox + QStringList{QStringLiteral("安装前的状态已恢复")});
  }

  void parametersPageTakesNoClicksDuringTheRun() {
    env_->SaveArchive(ClientPackage());
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1"}) Do(QString::fromLatin1(step));
    // No type is ticked: the run asks for one, and while it waits the user clicks around.
    bool installing = false;
    prompts_.OnMessageBox = [&] {
      prompts_.OnMessageBox = nullptr;
      installing = form_->Installing();
      for (const char* step : {"BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6"}) Click(QString::fromLatin1(step));
    };
    Do(QStringLiteral("BitBtn3"));
    QVERIFY(installing);
    QCOMPARE(prompts_.Boxes, QStringList{TScriptedPrompts::Info(kNoTypeMessage)});
    QCOMPARE(prompts_.DirectoryDialogs, 0);
    QCOMPARE(form_->PageIndex(), kParametersPage);
    // Once the run has ended, the page answers again.
    Do(QStringLiteral("BitBtn6"));
    QCOMPARE(form_->PageIndex(), kLicencePage);
  }

  void secondClickOfADoubleClickCannotFinish() {
    // The install button and the finish button lie on the same spot of their pages.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int oldInterval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(1500);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(oldInterval); });
    env_->SaveArchive(ClientPackage());
    Build();
    for (const char* step : {"CheckBox1", "BitBtn1", "rbtn2"}) Do(QString::fromLatin1(step));
    QCOMPARE(Child<QPushButton>("BitBtn7")->geometry(), Child<QPushButton>("BitBtn3")->geometry());
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    Click(QStringLiteral("BitBtn3"));
    QTRY_VERIFY(!form_->Installing());
    QCOMPARE(form_->Label8().Caption(), kSuccessSubtitle);
    if (sinceFirst.elapsed() >= hints->mouseDoubleClickInterval()) QSKIP("the run outlasted a double click");
    QTest::mouseClick(Child<QPushButton>("BitBtn7"), Qt::LeftButton);
    QVERIFY(!form_->Terminated());
    QVERIFY(form_->isVisible());
    // Later, "完成" ends the wizard as before.
    QTRY_VERIFY(Child<QPushButton>("BitBtn7")->isEnabled());
    Do(QStringLiteral("BitBtn7"));
    QVERIFY(form_->Terminated());
  }

  void programEntryWithoutArchive() {
    TShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    const int code = RunWizard(prompts_, desktop_);
    qApp->removeEventFilter(&watcher);
    QCOMPARE(code, 1);
    QCOMPARE(prompts_.Boxes, QStringList{TScriptedPrompts::Info(QString::fromUtf8(kMissingArchiveMessage))});
    QCOMPARE(watcher.Shown, 0);
    QVERIFY(Frmsetup == nullptr);
  }

  // A damaged package fails start-up through the error report: ending the program there
  // is a failure; going on shows the window, and closing it ends without installing.
  void programEntryWithDamagedArchive_data() {
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shown");
    QTest::newRow("end-at-the-error-report") << false << 1 << 0;
    QTest::newRow("go-on-then-close") << true << 2 << 1;
  }
  void programEntryWithDamagedArchive() {
    QFETCH(bool, goOn);
    QFETCH(int, code);
    QFETCH(int, shown);
    WriteFileAtomic(env_->Archive(), std::string(64, 'x'));  // the right name, no package
    prompts_.ErrorChoices.push_back(goOn);
    TShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    // Closes the window once the event loop runs (only a shown window gets that far). A
    // timer of this test, so that it cannot fire into a later one.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, [] { Frmsetup->windowHandle()->close(); });
    closer.start(0);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    const int result = RunWizard(prompts_, desktop_);
    qApp->removeEventFilter(&watcher);
    QCOMPARE(result, code);
    QCOMPARE(prompts_.Errors.size(), 1);
    QVERIFY(prompts_.Errors.first().startsWith(QStringLiteral("安装包\"")));
    QVERIFY(prompts_.Errors.first().contains(QStringLiteral("\"已损坏：ZLibError(")));
    QCOMPARE(watcher.Shown, shown);
    QVERIFY(Frmsetup == nullptr);
  }

  void programEntryShowsLicencePageUntilClosed() {
    env_->SaveArchive(ClientPackage());
    bool checked = false;
    QTimer::singleShot(0, this, [&checked] {
      QVERIFY(Frmsetup != nullptr);
      QVERIFY(Frmsetup->isVisible());
      QCOMPARE(Frmsetup->PageIndex(), kLicencePage);
      QCOMPARE(Frmsetup->Caption(), std::string("演示安装程序"));
      checked = true;
      Frmsetup->windowHandle()->close();
    });
    // Should the window never close, the loop still ends and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    // Closed without installing.
    QCOMPARE(RunWizard(prompts_, desktop_), 2);
    QVERIFY(checked);
    QVERIFY(prompts_.Boxes.isEmpty());
  }

 private:
  // Counts the wizard windows that were shown.
  class TShowWatcher final : public QObject {
   public:
    int Shown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && qobject_cast<TFrmsetup*>(watched) != nullptr) ++Shown;
      return false;
    }
  };

  void Build() {
    form_ = std::make_unique<TFrmsetup>(prompts_, desktop_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  template <class Widget>
  Widget* Child(const char* name) const {
    auto* widget = form_->findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  // One user action: a click on the named control, or the window's close box. A click on
  // "安装" waits until the run has ended and "完成" can be pressed.
  void Do(const QString& step) {
    Click(step);
    if (step == QLatin1String("BitBtn3")) WaitForRunEnd();
  }

  void Click(const QString& step) {
    if (step == QLatin1String("closebox")) {
      form_->windowHandle()->close();
      return;
    }
    auto* button = Child<QAbstractButton>(qPrintable(step));
    // A user can only click what the shown page offers.
    QVERIFY2(button->isVisible(), qPrintable(step + QStringLiteral(" is not on the shown page")));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QString Focused() const {
    const QWidget* focus = form_->focusWidget();
    return focus == nullptr ? QString() : focus->objectName();
  }

  // A key as the user types it: to the control with the focus.
  void Key(Qt::Key key) {
    QWidget* focus = form_->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : form_.get(), key,
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  }

  // Tab (back: Shift+Tab) until the named control has the focus; no stop on the way may
  // be a hidden control.
  bool TabTo(const char* name, bool back = false) {
    for (int step = 0; step < 24; ++step) {
      if (Focused() == QLatin1String(name)) return true;
      if (const QWidget* focus = form_->focusWidget(); focus != nullptr && !focus->isVisible()) {
        qWarning("the focus is on the hidden control %s", qPrintable(focus->objectName()));
        return false;
      }
      Key(back ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    return Focused() == QLatin1String(name);
  }

  void WaitForRunEnd() {
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Installing(), 120000);
    if (!form_->Terminated()) QTRY_VERIFY(Child<QPushButton>("BitBtn7")->isEnabled());
  }

  TRecordingDesktop desktop_;
  TScriptedPrompts prompts_;
  std::unique_ptr<TTestEnvironment> env_;
  std::unique_ptr<TFrmsetup> form_;
};

}  // namespace zar::testing

ZAR_QTEST_MAIN(zar::testing::TWizardFlowTest)
#include "wizard_flow_test.moc"
