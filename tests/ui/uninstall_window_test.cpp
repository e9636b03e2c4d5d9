// The Linux uninstaller's window on a recorded install: the question answered as a user
// would, then what is left on disk and what the window says.

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/stream_digest.h"
#include "qt_test_main.h"
#include "installed/install_record.h"
#include "support/recording_desktop.h"
#include "uninstall_window.h"

namespace zar::testing {
namespace {

QAbstractButton* VisibleButton(QWidget& window, const QString& text) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->isVisible() && button->text() == text) return button;
  }
  return nullptr;
}

QString ShownText(QWidget& window) {
  QString text;
  for (QLabel* label : window.findChildren<QLabel*>()) text += label->text();
  return text;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An install of two files and a folder, recorded as the run records one; the file in the
// folder is changed afterwards when the user edited it.
void RecordInstall(const std::filesystem::path& dir, bool userEdited) {
  TInstallRecord record;
  record.Title = "演示程序";
  record.Types = {"single"};
  record.Time = RecordTimeNow();
  record.Folders = {"doc"};
  std::filesystem::create_directories(dir / "doc");
  for (const std::string& name : {std::string("app.txt"), std::string("doc/readme.txt")}) {
    const std::string bytes = "installed " + name + "\n";
    WriteText(dir / name, bytes);
    record.Files.push_back({name, static_cast<int64_t>(bytes.size()), DigestToHex(BytesDigest(bytes))});
  }
  WriteText(dir / kInstallRecordName, FormatInstallRecord(record));
  if (userEdited) WriteText(dir / "doc" / "readme.txt", "the user's own notes\n");
}

}  // namespace

class TUninstallWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("userEdited");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("是, a changed file is kept and named") << "是" << true << 1 << QStringList{"doc/readme.txt"};
    QTest::newRow("是, nothing changed: all gone") << "是" << false << 0 << QStringList{};
    QTest::newRow("否 removes nothing") << "否" << true << 2
                                        << QStringList{"app.txt", "doc/readme.txt", QString(kInstallRecordName)};
  }

  void answers() {
    QFETCH(QString, answer);
    QFETCH(bool, userEdited);
    QFETCH(int, exitCode);
    QFETCH(QStringList, left);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::filesystem::path dir = std::filesystem::path(temp.path().toStdString()) / "app";
    RecordInstall(dir, userEdited);
    TRecordingDesktop desktop;

    TUninstallWindow window(dir.string(), desktop);
    window.show();
    QVERIFY(ShownText(window).contains("确定要卸载\"演示程序\"吗？"));
    QAbstractButton* button = VisibleButton(window, answer);
    QVERIFY(button != nullptr);
    button->click();

    if (answer == "是") {
      // The removal runs on a worker; the window stays answerable until the result is in.
      QTRY_VERIFY_WITH_TIMEOUT(VisibleButton(window, "关闭") != nullptr, 20000);
      QVERIFY(!window.Running());
      // The worker's progress reached the bar through the window thread.
      const QProgressBar* bar = window.findChild<QProgressBar*>();
      QCOMPARE(bar->value(), bar->maximum());
      const QString kept = QString::fromStdString((dir / "doc" / "readme.txt").string()) + "（已被修改）";
      QCOMPARE(ShownText(window).contains(kept), userEdited);
      QCOMPARE(ShownText(window).contains("卸载完成"), true);
      VisibleButton(window, "关闭")->click();
    } else {
      QVERIFY(!window.isVisible());
    }
    QCOMPARE(window.ExitCode(), exitCode);

    QStringList found;
    if (std::filesystem::exists(dir)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
          found << QString::fromStdString(entry.path().lexically_relative(dir).generic_string());
      }
    }
    found.sort();
    left.sort();
    QCOMPARE(found, left);
    if (answer == "是" && userEdited) {
      std::ifstream in(dir / "doc" / "readme.txt");
      const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      QCOMPARE(kept, std::string("the user's own notes\n"));
    }
  }

  // No record to go by: the window says so at once, offers only closing and gives 1.
  void withoutRecord() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    TRecordingDesktop desktop;
    TUninstallWindow window(temp.path().toStdString(), desktop);
    window.show();
    QVERIFY(ShownText(window).startsWith("此目录中没有安装记录："));
    QVERIFY(VisibleButton(window, "是") == nullptr);
    QVERIFY(VisibleButton(window, "关闭") != nullptr);
    QCOMPARE(window.ExitCode(), 1);
  }
};

}  // namespace zar::testing

ZAR_QTEST_MAIN(zar::testing::TUninstallWindowTest)
#include "uninstall_window_test.moc"
