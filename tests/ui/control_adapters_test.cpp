// The adapters through which the setup flow sees the widgets: memos that give lines back
// byte for byte, the progress bar's clamping, the grid model and the plain controls.

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "qt_test_main.h"
#include <memory>

#include "platform/errors.h"
#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "ui/check_box_control.h"
#include "ui/label_control.h"
#include "ui/memo_lines.h"
#include "ui/progress_control.h"
#include "ui/string_grid_model.h"

// Registers TTextLines with Qt's meta-type system so that QTest data columns and QFETCH can carry
// it.
Q_DECLARE_METATYPE(zar::TTextLines)

namespace zar::testing {

// QtTest runs each private slot as a test, and a slot ending in _data supplies its rows.
class TControlAdaptersTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row is a line list with its flag. The lines include non-UTF-8 bytes, an embedded NUL and
  // U+2028, and each must come back byte for byte.
  void memoGivesBackWhatWasAssigned_data() {
    QTest::addColumn<TTextLines>("text");
    QTest::newRow("byte-order-mark") << TTextLines{{"安装目录=App", "项目名称=演示"}, true};
    QTest::newRow("not-utf8") << TTextLines{{"caf\xE9", "\xFF\xFE", "ok"}, false};
    QTest::newRow("nul-byte") << TTextLines{{std::string("a\0b", 3)}, false};
    QTest::newRow("line-separator-character") << TTextLines{{"a\u2028b", "c"}, false};
    QTest::newRow("blank-lines") << TTextLines{{"", " ", "", ""}, true};
    QTest::newRow("no-lines") << TTextLines{{}, true};
  }
  void memoGivesBackWhatWasAssigned() {
    QFETCH(TTextLines, text);
    QPlainTextEdit edit;
    TMemoLines memo(&edit);
    memo.Assign(text);
    QCOMPARE(memo.Text(), text);
    // Count and every Line must agree with the assigned lines, not only Text as a whole.
    QCOMPARE(memo.Count(), static_cast<int32_t>(text.Lines.size()));
    for (size_t i = 0; i < text.Lines.size(); ++i) QCOMPARE(memo.Line(static_cast<int32_t>(i)), text.Lines[i]);
  }

  void memoStartsFromTheLayoutText() {
    QPlainTextEdit edit(QStringLiteral("Memo4"));
    TMemoLines memo(&edit);
    // A memo made on a widget that already has text takes it as one line, with the flag false.
    QCOMPARE(memo.Text(), (TTextLines{{"Memo4"}, false}));
  }

  // Rows give the lines already assigned, the lines added, and the widget's expected plain text.
  void memoAddShowsTheLines_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("shown");
    QTest::newRow("to-no-lines") << QStringList{} << QStringList{"x"} << "x";
    QTest::newRow("to-one-empty-line") << QStringList{""} << QStringList{"x"} << "\nx";
    QTest::newRow("to-lines") << QStringList{"a", "b"} << QStringList{"c"} << "a\nb\nc";
    QTest::newRow("empty-line") << QStringList{"a"} << QStringList{""} << "a\n";
    // The widget shows "" both for no lines and for one empty line, yet Text must report one empty
    // line, so the memo cannot rely on the widget text alone.
    QTest::newRow("empty-line-to-no-lines") << QStringList{} << QStringList{""} << "";
    QTest::newRow("several-to-lines") << QStringList{"a"} << QStringList{"b", "", "c"} << "a\nb\n\nc";
    // Adding to one empty line keeps it: "" plus x and y shows "\nx\ny".
    QTest::newRow("several-to-one-empty-line") << QStringList{""} << QStringList{"x", "y"} << "\nx\ny";
    QTest::newRow("several-to-no-lines") << QStringList{} << QStringList{"", "x"} << "\nx";
  }
  // Add line by line and AddLines in one go show the same text and give the same lines.
  void memoAddShowsTheLines() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);
    TTextLines text;
    for (const QString& l : before) text.Lines.push_back(l.toStdString());
    std::vector<std::string> added;
    for (const QString& l : lines) added.push_back(l.toStdString());
    // Each row runs twice on a fresh widget: once adding line by line, once through AddLines.
    for (const bool inOneGo : {false, true}) {
      QPlainTextEdit edit;
      TMemoLines memo(&edit);
      memo.Assign(text);
      if (inOneGo) {
        memo.AddLines(added);
      } else {
        for (const std::string& line : added) memo.Add(line);
      }
      QCOMPARE(edit.toPlainText(), shown);
      TTextLines expected = text;
      expected.Lines.insert(expected.Lines.end(), added.begin(), added.end());
      QCOMPARE(memo.Text(), expected);
    }
  }

  void memoFollowsTheUser() {
    QPlainTextEdit edit;
    TMemoLines memo(&edit);
    memo.Assign(TTextLines{{"a", "b"}, true});
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("c"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("d"));
    // Typing into the widget shows up in Text, and the flag from Assign is kept.
    QCOMPARE(memo.Text(), (TTextLines{{"a", "bc", "d"}, true}));
    memo.Add("e");
    QCOMPARE(edit.toPlainText(), QStringLiteral("a\nbc\nd\ne"));
  }

  void memoClearForgetsTheMark() {
    QPlainTextEdit edit;
    TMemoLines memo(&edit);
    memo.Assign(TTextLines{{"a"}, true});
    memo.Clear();
    // Clear resets the flag as well as the lines, so Text equals a default TTextLines.
    QCOMPARE(memo.Text(), TTextLines{});
    QCOMPARE(edit.toPlainText(), QString());
  }

  void memoLineOutsideTheListThrows_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("past-the-end") << 2;
    QTest::newRow("negative") << -1;
  }
  // Index 2 with two lines and index -1 must both throw EListError with the index in the message.
  // If nothing is thrown, message stays empty and the comparison fails.
  void memoLineOutsideTheListThrows() {
    QFETCH(int, index);
    QPlainTextEdit edit;
    TMemoLines memo(&edit);
    memo.Assign(TTextLines{{"a", "b"}, false});
    QString message;
    try {
      memo.Line(index);
    } catch (const EListError& error) {
      message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, QStringLiteral("List index out of bounds (%1)").arg(index));
  }

  void progress_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int>>("positions");
    // A newMax of 0 means no second SetMax.
    QTest::addColumn<int>("newMax");  // set after the positions, when not 0
    QTest::addColumn<int>("position");
    QTest::newRow("counts-up-to-max") << 16 << QList<int>{1, 2, 16} << 0 << 16;
    QTest::newRow("beyond-max-clamps") << 10 << QList<int>{15} << 0 << 10;
    QTest::newRow("below-zero-clamps") << 10 << QList<int>{-3} << 0 << 0;
    QTest::newRow("lower-max-keeps-position-in-range") << 100 << QList<int>{50} << 20 << 20;
    QTest::newRow("higher-max-keeps-position") << 10 << QList<int>{7} << 30 << 7;
  }
  // The control and the bar must agree. Positions clamp to [0, max]: 15 becomes 10 and -3 becomes
  // 0. Lowering max from 100 to 20 pulls a position of 50 down to 20, while raising max keeps the
  // position.
  void progress() {
    QFETCH(int, max);
    QFETCH(QList<int>, positions);
    QFETCH(int, newMax);
    QFETCH(int, position);
    QProgressBar bar;
    bar.setValue(0);
    TProgressControl control(&bar);
    control.SetMax(max);
    for (int p : positions) control.SetPosition(p);
    if (newMax != 0) control.SetMax(newMax);
    QCOMPARE(control.Position(), position);
    QCOMPARE(bar.value(), position);
    QCOMPARE(control.Max(), newMax != 0 ? newMax : max);
  }

  void gridModelCatchesUpOnceAfterManyChanges() {
    TStringGrid grid;
    TStringGridModel model(grid);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    grid.SetColCount(7);
    // SetCell takes the column first, while model.index takes the row first. So cell (6, 3) is
    // read back as index(3, 6).
    for (int32_t row = 0; row < grid.RowCount(); ++row) grid.SetCell(6, row, "cell " + std::to_string(row));
    // The view keeps its old shape until the event loop runs.
    QCOMPARE(model.columnCount(), 5);
    QCoreApplication::processEvents();
    // All the changes together give a single modelReset.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.index(3, 6).data().toString(), QStringLiteral("cell 3"));
  }

  void gridModelAnswersForDroppedCells() {
    TStringGrid grid;
    grid.SetCell(4, 4, "last");
    TStringGridModel model(grid);
    const QModelIndex corner = model.index(4, 4);
    grid.SetRowCount(2);
    // The index was taken before the grid shrank to two rows. It now yields an empty string.
    QCOMPARE(corner.data().toString(), QString());
  }

  void gridModelDrawsFixedCellsAsHeadings_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("heading");
    QTest::newRow("corner") << 0 << 0 << true;
    QTest::newRow("fixed-row") << 0 << 3 << true;
    QTest::newRow("fixed-column") << 2 << 0 << true;
    QTest::newRow("second-fixed-row") << 1 << 3 << true;
    QTest::newRow("cell") << 2 << 3 << false;
  }
  void gridModelDrawsFixedCellsAsHeadings() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, heading);
    // With this grid, rows 0 and 1 and column 0 are headings, judging by the rows above.
    TStringGrid grid(5, 5, 1, 2);
    TStringGridModel model(grid);
    const QModelIndex index = model.index(row, column);
    // Heading cells have a background value and cannot be selected. Other cells have neither.
    QCOMPARE(index.data(Qt::BackgroundRole).isValid(), heading);
    QCOMPARE(model.flags(index).testFlag(Qt::ItemIsSelectable), !heading);
  }

  void gridModelLetsGoOfTheGrid() {
    TStringGrid grid;
    {
      TStringGridModel model(grid);
      // The model hooks grid.OnChange while it lives and clears it when destroyed. Otherwise the
      // SetCell below would call into a destroyed model.
      QVERIFY(static_cast<bool>(grid.OnChange));
    }
    QVERIFY(!static_cast<bool>(grid.OnChange));
    grid.SetCell(1, 1, "no one listens");
  }

  void controlsKeepTheirOwnVisibility() {
    QWidget page;
    auto* box = new QCheckBox(QStringLiteral("网络版客户端"), &page);
    auto* label = new QLabel(QStringLiteral("安装类型："), &page);
    box->setGeometry(204, 34, 102, 18);
    label->setGeometry(44, 36, 70, 14);
    TCheckBoxControl boxControl(box);
    TLabelControl labelControl(label);
    // The page is not shown, yet the controls on it count as visible until hidden.
    QVERIFY(boxControl.Visible());
    boxControl.SetVisible(false);
    QVERIFY(!boxControl.Visible());
    boxControl.SetVisible(true);
    page.show();
    QVERIFY(box->isVisible());

    labelControl.SetLeft(124);
    // SetLeft moves only x and keeps y, width and height.
    QCOMPARE(label->geometry(), QRect(124, 36, 70, 14));
    QCOMPARE(labelControl.Left(), 124);
    labelControl.SetCaption("程序己安装成功，请点击完成按纽");
    QCOMPARE(label->text(), QStringLiteral("程序己安装成功，请点击完成按纽"));
    // The caption reads back as the same UTF-8 bytes.
    QCOMPARE(labelControl.Caption(), std::string("程序己安装成功，请点击完成按纽"));

    boxControl.SetChecked(true);
    QVERIFY(box->isChecked());
    QVERIFY(boxControl.Checked());
  }
};

}  // namespace zar::testing

// The .moc include after this line is needed because the Q_OBJECT class is declared in this source
// file.
ZAR_QTEST_MAIN(zar::testing::TControlAdaptersTest)
#include "control_adapters_test.moc"
