// The prompts as the user meets them: real Qt message boxes, the error report and the
// directory dialog, answered by a timer that presses their buttons.

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "qt_test_main.h"
#include <functional>

#include "ui/qt_prompts.h"

namespace zar::testing {
namespace {

// Runs answer on the modal dialog once it is open.
void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    timer->deleteLater();
    timer->stop();
    answer(modal);
  });
  timer->start(10);
}

QAbstractButton* ButtonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// Answers the box with the button of that text, or the escape key for an empty text; a
// text that no button has closes the box, so the comparison after it fails visibly.
void Press(QMessageBox* box, const QString& text) {
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Escape);
  } else if (QAbstractButton* button = ButtonNamed(box, text)) {
    button->click();
  } else {
    box->close();
  }
}

// What the message box that AnswerNextBox answered showed.
struct TShownBox {
  QString Caption;
  QString Text;
  int Icon = -1;
  QStringList Buttons;
};

// Answers the next modal message box with press (as Press does), noting in shown what it
// showed; any other modal widget is closed, so the comparisons after it fail visibly.
void AnswerNextBox(TShownBox& shown, const QString& press) {
  WhenModal([&shown, press](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      modal->close();
      return;
    }
    shown.Caption = box->windowTitle();
    shown.Text = box->text();
    shown.Icon = int(box->icon());
    for (QAbstractButton* button : box->buttons()) shown.Buttons << button->text();
    Press(box, press);
  });
}

}  // namespace

class TQtPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBox_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("press");  // empty: the escape key
    QTest::addColumn<int>("result");
    const QStringList yesNo = {"是(&Y)", "否(&N)"};
    QTest::newRow("information-ok") << (kMbOk | kMbIconInformation) << int(QMessageBox::Information)
                                    << QStringList{"确定"} << "确定" << kIdOk;
    QTest::newRow("question-yes") << (kMbYesNo | kMbIconQuestion) << int(QMessageBox::Question) << yesNo
                                  << "是(&Y)" << kIdYes;
    QTest::newRow("question-no") << (kMbYesNo | kMbIconQuestion) << int(QMessageBox::Question) << yesNo << "否(&N)"
                                 << kIdNo;
    QTest::newRow("question-escape-is-no") << (kMbYesNo | kMbIconQuestion) << int(QMessageBox::Question) << yesNo
                                           << "" << kIdNo;
  }
  void messageBox() {
    QFETCH(int, flags);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(int, result);
    TShownBox shown;
    AnswerNextBox(shown, press);
    TQtPrompts prompts;
    QCOMPARE(prompts.MessageBox(nullptr, "您确实要退出安装程序吗？", kMessageCaption, flags), result);
    QCOMPARE(shown.Caption, QStringLiteral("提示"));
    QCOMPARE(shown.Text, QStringLiteral("您确实要退出安装程序吗？"));
    QCOMPARE(shown.Icon, icon);
    shown.Buttons.sort();
    buttons.sort();
    QCOMPARE(shown.Buttons, buttons);
  }

  void errorReport_data() {
    QTest::addColumn<QString>("press");  // empty: the escape key
    QTest::addColumn<bool>("goOn");
    QTest::newRow("go-on") << "继续" << true;
    QTest::newRow("end-program") << "退出程序" << false;
    QTest::newRow("escape-goes-on") << "" << true;
  }
  void errorReport() {
    QFETCH(QString, press);
    QFETCH(bool, goOn);
    QWidget window;
    window.setWindowTitle(QStringLiteral("演示软件安装程序"));
    TShownBox shown;
    AnswerNextBox(shown, press);
    TQtPrompts prompts;
    QCOMPARE(prompts.ReportError(&window, "ZLibError(3) Saved=00 Found=11"), goOn);
    QCOMPARE(shown.Caption, QStringLiteral("演示软件安装程序"));
    QCOMPARE(shown.Text, QStringLiteral("ZLibError(3) Saved=00 Found=11"));
  }

  void directoryDialog_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void directoryDialog() {
    QFETCH(bool, confirm);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString title = QStringLiteral("not seen");
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) {
        modal->close();
        return;
      }
      title = dialog->windowTitle();
      dialog->setDirectory(dir.path());
      // Through QDialog, as the dialog's own buttons reach them.
      QDialog* asDialog = dialog;
      if (confirm) {
        asDialog->accept();
      } else {
        asDialog->reject();
      }
    });
    TQtPrompts prompts;
    const std::string chosen = prompts.SelectDirectory(nullptr);
    QCOMPARE(QString::fromStdString(chosen), confirm ? dir.path() : QString());
    QVERIFY(title != QStringLiteral("not seen"));
  }
};

}  // namespace zar::testing

ZAR_QTEST_MAIN(zar::testing::TQtPromptsTest)
#include "qt_prompts_test.moc"
