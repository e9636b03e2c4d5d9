// The wizard window as the layout builds it: every control where the layout puts it,
// with its caption, initial state, font and tab order. The forms are built where no
// package lies, so start-up stops at the missing-archive message and leaves the layout's
// own values in place.

#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

#include "qt_test_main.h"
#include <memory>

#include "scripted_prompts.h"
#include "wizard/startup.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "ui/wizard_form.h"
#include "ui_win32/wizard_layout.h"

namespace zar::testing {

class TWizardLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test slot, so each slot gets a fresh environment, prompt script and form.
  // The order matters: the form is given references to prompts_ and desktop_, so both must exist
  // before it is built.
  void init() {
    env_ = std::make_unique<TTestEnvironment>();
    prompts_ = std::make_unique<TScriptedPrompts>();
    form_ = std::make_unique<TFrmsetup>(*prompts_, desktop_);
  }
  // Tears down in the reverse order of init. The form goes first so it never outlives the prompts
  // it refers to, and the environment goes last; desktop_ is a member and outlives all three.
  void cleanup() {
    form_.reset();
    prompts_.reset();
    env_.reset();
  }

  // Comparing the whole list means any extra or different prompt fails the test. The form must
  // also have ended itself, never have been shown, and have left the temp directory empty, so
  // start-up wrote nothing before it stopped.
  void missingArchiveLeavesTheLayoutAlone() {
    QCOMPARE(prompts_->Boxes, QStringList{TScriptedPrompts::Info(QString::fromUtf8(kMissingArchiveMessage))});
    QVERIFY(form_->Terminated());
    QVERIFY(!form_->isVisible());
    QVERIFY(QDir(QString::fromStdString(env_->Temp())).isEmpty());
  }

  // Size, minimum and maximum are all equal, which makes the window fixed-size. The close and
  // title hints must be present and the minimise and maximise hints absent. Both centres come from
  // QRect::center, so the window must sit centred on its screen's available area.
  void window() {
    QCOMPARE(form_->objectName(), QStringLiteral("Frmsetup"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Frmsetup"));
    QCOMPARE(form_->size(), QSize(514, 384));
    QCOMPARE(form_->minimumSize(), QSize(514, 384));
    QCOMPARE(form_->maximumSize(), QSize(514, 384));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QRect screen = form_->screen()->availableGeometry();
    QCOMPARE(form_->geometry().center(), screen.center());
  }

  // One row per page: its position in the page control and the object name that position must
  // hold.
  void pages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("licence") << 0 << "TabSheet1";
    QTest::newRow("parameters") << 1 << "TabSheet2";
    QTest::newRow("install") << 2 << "TabSheet3";
    QTest::newRow("data") << 3 << "TabSheet4";
  }
  // currentIndex is checked before show, which pins the licence page as the start page. The page
  // is then shown and made current before its geometry is read. The expected 506x376 at (4, 4) is
  // the 514x384 control inset by 4 on each side: 514 - 8 = 506 and 384 - 8 = 376.
  void pages() {
    QFETCH(int, index);
    QFETCH(QString, name);
    auto* pages = form_->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    QVERIFY(pages != nullptr);
    QCOMPARE(pages->geometry(), QRect(0, 0, 514, 384));
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->currentIndex(), 0);
    form_->show();
    pages->setCurrentIndex(index);
    QCOMPARE(pages->widget(index)->objectName(), name);
    QCOMPARE(pages->widget(index)->geometry(), QRect(4, 4, 506, 376));
  }

  // The lambda defaults shown and enabled to true, so only the exceptions pass them: the three
  // hidden install types and the disabled BitBtn1. Each control's name doubles as its row tag.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    const auto row = [](const char* name, const char* parent, QRect geometry, const char* text, bool shown = true,
                        bool enabled = true) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                          << QString::fromUtf8(text) << shown << enabled;
    };
    row("Panel1", "TabSheet1", {0, 0, 506, 61}, "");
    row("Label1", "Panel1", {18, 12, 84, 19}, "许可协议");
    row("Label2", "Panel1", {41, 39, 224, 14}, "在安装本程序前，请阅读授权协议。");
    row("Panel2", "TabSheet1", {0, 281, 506, 95}, "");
    row("CheckBox1", "Panel2", {32, 3, 300, 18}, " 您必须接受【授权协议】才能安装此软件。");
    row("Bevel3", "Panel2", {4, 32, 497, 8}, "");
    row("BitBtn1", "Panel2", {292, 50, 83, 32}, "我接受", true, false);
    row("Btnclose", "Panel2", {396, 50, 82, 32}, "取消");
    row("Memo1", "TabSheet1", {0, 61, 506, 220}, "");
    row("Panel3", "TabSheet2", {0, 0, 506, 61}, "");
    row("Label4", "Panel3", {18, 12, 84, 19}, "参数设置");
    row("Label6", "Panel3", {44, 36, 70, 14}, "安装类型：");
    row("rbtn1", "Panel3", {124, 34, 70, 18}, "单机版", false);
    row("rbtn2", "Panel3", {204, 34, 112, 18}, "网络版客户端", false);
    row("rbtn3", "Panel3", {324, 34, 112, 18}, "网络版服务端", false);
    row("Panel4", "TabSheet2", {0, 281, 506, 95}, "");
    row("Label5", "Panel4", {18, 9, 70, 14}, "安装目录：");
    row("Edit1", "Panel4", {86, 6, 340, 22}, "Edit1");
    row("BitBtn5", "Panel4", {433, 6, 63, 24}, "浏览...");
    row("Bevel2", "Panel4", {4, 32, 497, 8}, "");
    row("BitBtn6", "Panel4", {180, 50, 83, 32}, "上一步");
    row("BitBtn3", "Panel4", {292, 50, 83, 32}, "安装");
    row("BitBtn4", "Panel4", {404, 50, 82, 32}, "取消");
    row("Memo2", "TabSheet2", {0, 61, 506, 220}, "");
    row("Panel5", "TabSheet3", {0, 0, 506, 61}, "");
    row("Label7", "Panel5", {18, 12, 147, 19}, "程序正在安装：");
    row("Label8", "Panel5", {41, 39, 224, 14}, "程序安装过程中，请不要随意中断。");
    row("Panel6", "TabSheet3", {0, 281, 506, 95}, "");
    row("Label9", "Panel6", {20, 9, 70, 14}, "安装进度：");
    row("pbar", "Panel6", {89, 8, 391, 13}, "");
    row("Bevel4", "Panel6", {4, 32, 497, 24}, "");
    row("BitBtn7", "Panel6", {292, 50, 83, 32}, "完成");
    row("BitBtn8", "Panel6", {396, 50, 82, 32}, "关闭");
    row("Memo3", "TabSheet3", {0, 61, 506, 220}, "");
    row("SGrid1", "TabSheet4", {4, 9, 496, 218}, "");
    row("Memo4", "TabSheet4", {9, 268, 469, 131}, "Memo4");
    row("Edit2", "TabSheet4", {31, 239, 114, 22}, "Edit2");
    row("BitBtn2", "TabSheet4", {160, 235, 64, 21}, "BitBtn2");
  }
  // Text is read according to the widget's kind. Panels, bevels, the grid and the progress bar
  // match none of the casts, so actual stays empty and their rows must give "". Memo1 is skipped
  // here because licenceText checks its content, so its row also gives "".
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // isHidden is used because the form is never shown in this slot, and isVisible would be false
    // for every child of a hidden window.
    QCOMPARE(!widget->isHidden(), shown);
    QCOMPARE(widget->isEnabled(), enabled);
    QString actual;
    // Check boxes, rbtn1 to rbtn3 included, are QAbstractButton subclasses, so their caption is
    // read through text() here.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) actual = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) actual = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) actual = edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget); memo != nullptr && name != QLatin1String("Memo1"))
      actual = memo->toPlainText();
    QCOMPARE(actual, text);
  }

  // The Windows window is built from the layout table; the Qt layout must describe the
  // same window, row by row.
  void sharedLayoutTable_data() {
    // Rows are tagged by Name and carry the Id, and the test slot indexes kControls by that Id.
    // Every row's Id must therefore equal its position in the table, or the slot checks the wrong
    // row.
    QTest::addColumn<int>("id");
    for (const layout::TControlRow& row : layout::kControls) QTest::newRow(row.Name) << static_cast<int>(row.Id);
  }
  void sharedLayoutTable() {
    QFETCH(int, id);
    const layout::TControlRow& row = layout::kControls[static_cast<size_t>(id)];
    const QString name = QString::fromLatin1(row.Name);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // A Parent of kNone means the control sits directly on the page control. Any other value is an
    // index into kControls that names the parent row.
    const QString parent = row.Parent == layout::kNone ? QStringLiteral("PageControl1")
                                                       : QString::fromLatin1(layout::kControls[row.Parent].Name);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->isEnabled(), row.Enabled);
    // Pages are shown by the page control, which places a page when it shows it; the
    // others are shown by their own flag.
    if (row.Kind == layout::TKind::Page) {
      // A page's geometry is only known once the form is shown and the page is made current, so
      // the geometry check below depends on this step for pages.
      form_->show();
      form_->findChild<QStackedWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(widget);
    } else {
      QCOMPARE(!widget->isHidden(), row.Visible);
    }
    QCOMPARE(widget->geometry(), QRect(row.X, row.Y, row.W, row.H));
    // A null Caption counts as empty, so it matches controls whose text reads "".
    const QString caption = QString::fromUtf8(row.Caption != nullptr ? row.Caption : "");
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->text(), caption);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) QCOMPARE(memo->toPlainText(), caption);
    // Showing and polishing the widget first makes the font read here the one actually applied to
    // it, not the one it held before polishing.
    form_->show();
    widget->ensurePolished();
    const QFont font = widget->font();
    // Only title rows expect the title face, height and bold; every other row expects the normal
    // face, the normal height and no bold.
    const bool title = row.Font == layout::TFont::Title;
    QCOMPARE(font.family(), QString::fromUtf8(title ? layout::kTitleFace : layout::kNormalFace));
    QCOMPARE(font.pixelSize(), title ? layout::kTitleHeight : layout::kNormalHeight);
    QCOMPARE(font.bold(), title);
    // Buttons draw their caption with ButtonText and other widgets with WindowText. Colour is
    // checked only for labels and check boxes, and there in both directions: the widget is exact
    // blue if and only if the row says Blue.
    const QPalette::ColorRole role = qobject_cast<QAbstractButton*>(widget) ? QPalette::ButtonText : QPalette::WindowText;
    if (row.Kind == layout::TKind::Label || row.Kind == layout::TKind::CheckBox)
      QCOMPARE(widget->palette().color(role) == QColor(0, 0, 255), row.Colour == layout::TColour::Blue);
  }

  // No caption loses a glyph: every label and box is at least as wide as its text needs
  // in the fonts the form gets (the box and its gap included).
  void captionsFitTheirControls() {
    // The form is shown first so the fonts used for sizeHint are final. Every offender is
    // collected rather than stopping at the first, so one run reports them all.
    form_->show();
    QStringList cut;
    for (QWidget* widget : form_->findChildren<QWidget*>()) {
      // Only labels and check boxes are measured. The install types are check boxes, so they are
      // measured even while hidden.
      if (qobject_cast<QLabel*>(widget) == nullptr && qobject_cast<QCheckBox*>(widget) == nullptr) continue;
      widget->ensurePolished();
      if (widget->sizeHint().width() > widget->width())
        cut << QStringLiteral("%1 needs %2, has %3").arg(widget->objectName()).arg(widget->sizeHint().width()).arg(widget->width());
    }
    // The failure message joins every entry, each in the form "Label1 needs 90, has 84".
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }

  // The three install types are covered along with CheckBox1, because all four are QCheckBox.
  void checkBoxesStartUnchecked() {
    for (const char* name : {"CheckBox1", "rbtn1", "rbtn2", "rbtn3"})
      QVERIFY2(!form_->findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked(), name);
  }

  // Every one of the six panels must have a raised panel frame.
  void panelsAreRaised() {
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"}) {
      auto* panel = form_->findChild<QFrame*>(QString::fromLatin1(name));
      QCOMPARE(panel->frameShadow(), QFrame::Raised);
      QCOMPARE(panel->frameShape(), QFrame::Panel);
    }
  }

  // Memo4 is the only memo whose vertical scroll bar is always off; the rest keep theirs always
  // on.
  void memos_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("licence") << "Memo1" << true;
    QTest::newRow("notes") << "Memo2" << true;
    QTest::newRow("log") << "Memo3" << true;
    QTest::newRow("settings") << "Memo4" << false;
  }
  // Every memo wraps at the widget's width, never shows a horizontal scroll bar, and is left
  // editable.
  void memos() {
    QFETCH(QString, name);
    QFETCH(bool, scrollBar);
    auto* memo = form_->findChild<QPlainTextEdit*>(name);
    QCOMPARE(memo->verticalScrollBarPolicy(), scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!memo->isReadOnly());
  }

  // These read the form's own model rather than the Qt widgets. Memo3 holds one empty line where
  // Memo2 holds none, and the grid is 5 by 5 with one fixed row and one fixed column. The Qt
  // view's model must mirror that size, and its first column width must equal
  // TStringGrid::kDefaultColWidth.
  void initialState() {
    QCOMPARE(form_->Memo2().Count(), 0);
    QCOMPARE(form_->Memo3().Count(), 1);
    QCOMPARE(form_->Memo3().Line(0), std::string());
    QCOMPARE(form_->Memo4().Text(), (TTextLines{{"Memo4"}, false}));
    QCOMPARE(form_->Edit1Text(), std::string("Edit1"));
    QCOMPARE(form_->pbar().Max(), 100);
    QCOMPARE(form_->pbar().Position(), 0);
    QCOMPARE(form_->PageIndex(), kLicencePage);
    const TStringGrid& grid = form_->SGrid1();
    QCOMPARE(grid.ColCount(), 5);
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.FixedCols(), 1);
    QCOMPARE(grid.FixedRows(), 1);
    auto* view = form_->findChild<QTableView*>(QStringLiteral("SGrid1"));
    QCOMPARE(view->model()->rowCount(), 5);
    QCOMPARE(view->model()->columnCount(), 5);
    QVERIFY(view->showGrid());
    QCOMPARE(view->horizontalHeader()->sectionSize(0), TStringGrid::kDefaultColWidth);
  }

  void licenceText() {
    const QStringList lines =
        form_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines[1], QStringLiteral("【授权协议】"));
    for (int blank : {0, 2, 5, 8}) QVERIFY2(lines[blank].isEmpty(), qPrintable(QString::number(blank)));
    QCOMPARE(lines[10], QStringLiteral(" "));
    for (int text : {3, 4, 6, 7, 9, 11}) QVERIFY2(lines[text].size() > 10, qPrintable(lines[text]));
  }

  void tabOrder() {
    // Within each panel and page the order the layout gives; Qt keeps one chain for the
    // window, which must visit them in that order.
    const QStringList order = {"BitBtn1", "Btnclose", "CheckBox1", "Memo1",  "rbtn1",  "rbtn2",  "rbtn3",
                               "BitBtn3", "BitBtn4",  "Edit1",     "BitBtn5", "BitBtn6", "Memo2",  "BitBtn7",
                               "BitBtn8", "Memo3",    "SGrid1",    "Memo4",  "Edit2",  "BitBtn2"};
    QStringList chain;
    // The walk follows nextInFocusChain from the first listed control until it comes back to the
    // start. Widgets not in the list are skipped, so only the relative order of the listed
    // controls is checked. A control visited twice would appear twice and fail the comparison.
    QWidget* start = form_->findChild<QWidget*>(order.first());
    QWidget* widget = start;
    do {
      if (order.contains(widget->objectName())) chain << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != start);
    QCOMPARE(chain, order);
  }

  // What a screen reader announces for each control: its caption, or what it holds.
  void accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    // The object name doubles as the row tag, and the expected name is read as UTF-8.
    const auto row = [](const char* name, const char* accessible) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(accessible);
    };
    row("CheckBox1", "您必须接受【授权协议】才能安装此软件。");  // the caption without its leading blank
    row("BitBtn1", "我接受");
    row("Btnclose", "取消");
    row("Memo1", "许可协议");
    row("rbtn1", "单机版");
    row("rbtn2", "网络版客户端");
    row("rbtn3", "网络版服务端");
    row("Edit1", "安装目录");
    row("BitBtn5", "浏览...");
    row("BitBtn6", "上一步");
    row("BitBtn3", "安装");
    row("BitBtn4", "取消");
    row("Memo2", "安装说明");
    row("pbar", "安装进度");
    row("BitBtn7", "完成");
    row("BitBtn8", "关闭");
    row("Memo3", "安装日志");
    row("SGrid1", "文件列表");
    row("Memo4", "安装设置");
  }
  // The name must match in two places: the widget's accessibleName property and the Name text
  // reported by the widget's accessibility interface. The interface must exist for the second
  // check to run.
  void accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    form_->show();
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->accessibleName(), accessible);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face != nullptr);
    QCOMPARE(face->text(QAccessible::Name), accessible);
  }

  // Every control on every page that the Tab key reaches, and the progress bar, carries a
  // name of its own, controls added later included.
  void everyControlHasAnAccessibleName() {
    // Each page is made current in turn before its children are gathered. A widget counts as a
    // control if its focus policy includes Tab or it is a progress bar. A name that is only
    // whitespace counts as missing.
    form_->show();
    auto* pages = form_->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    QStringList controls;
    QStringList unnamed;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      for (QWidget* widget : pages->widget(i)->findChildren<QWidget*>()) {
        const bool control =
            (widget->focusPolicy() & Qt::TabFocus) != 0 || qobject_cast<QProgressBar*>(widget) != nullptr;
        if (!control) continue;
        controls << widget->objectName();
        if (widget->accessibleName().trimmed().isEmpty()) unnamed << widget->objectName();
      }
    }
    // Comparing against an empty list makes a failure print every unnamed control by name.
    QCOMPARE(unnamed, QStringList());
    // The sweep saw the controls of every page, the hidden install types included.
    for (const char* name : {"CheckBox1", "rbtn3", "Edit1", "pbar", "Memo3", "SGrid1", "BitBtn2"})
      QVERIFY2(controls.contains(QString::fromLatin1(name)), name);
  }

  // No push button may be default or auto-default, so Enter does not press any of them, and none
  // may carry an icon.
  void noDefaultButtons() {
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
      QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
      QVERIFY(button->icon().isNull());
    }
  }

  // Titles use the 19-pixel bold face, and every other row uses the 14-pixel normal face. Label5,
  // Label9 and CheckBox1 are the only rows that expect blue.
  void fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    const QColor black(Qt::black);
    const QColor blue(0, 0, 255);
    QTest::newRow("title-licence") << "Label1" << "隶书" << 19 << true << black;
    QTest::newRow("title-parameters") << "Label4" << "隶书" << 19 << true << black;
    QTest::newRow("title-install") << "Label7" << "隶书" << 19 << true << black;
    QTest::newRow("subtitle") << "Label2" << "宋体" << 14 << false << black;
    QTest::newRow("install-subtitle") << "Label8" << "宋体" << 14 << false << black;
    QTest::newRow("type-label") << "Label6" << "宋体" << 14 << false << black;
    QTest::newRow("directory-label") << "Label5" << "宋体" << 14 << false << blue;
    QTest::newRow("progress-label") << "Label9" << "宋体" << 14 << false << blue;
    QTest::newRow("acceptance-box") << "CheckBox1" << "宋体" << 14 << false << blue;
    QTest::newRow("button") << "BitBtn3" << "宋体" << 14 << false << black;
    QTest::newRow("licence-text") << "Memo1" << "宋体" << 14 << false << black;
    QTest::newRow("install-directory") << "Edit1" << "宋体" << 14 << false << black;
  }
  void fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    form_->show();
    auto* widget = form_->findChild<QWidget*>(name);
    widget->ensurePolished();
    const QFont font = widget->font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    // The font that stands in must itself draw Chinese, not leave it to boxes.
    QVERIFY2(QRawFont::fromFont(font).supportsCharacter(U'许'), qPrintable(QFontInfo(font).family()));
    // Text editors draw with Text, buttons with ButtonText and everything else with WindowText, so
    // the colour is read from the role that widget actually uses.
    const QPalette::ColorRole role = qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QLineEdit*>(widget)
                                         ? QPalette::Text
                                     : qobject_cast<QAbstractButton*>(widget) ? QPalette::ButtonText
                                                                               : QPalette::WindowText;
    QCOMPARE(widget->palette().color(role), colour);
  }

  // The box is rendered to an image, and the pixel two columns in from its right edge at half its
  // height must have exactly the RGB given.
  void acceptanceBoxBackground() {
    form_->show();
    auto* box = form_->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    const QImage image = box->grab().toImage();
    // The right end of the box lies beyond its text.
    QCOMPARE(image.pixelColor(image.width() - 2, image.height() / 2), QColor(0xb9, 0xd1, 0xea));
  }

 private:
  // desktop_ is a plain member, constructed with the fixture, so it outlives every form that init
  // builds and that holds a reference to it.
  TRecordingDesktop desktop_;
  std::unique_ptr<TTestEnvironment> env_;
  std::unique_ptr<TScriptedPrompts> prompts_;
  std::unique_ptr<TFrmsetup> form_;
};

}  // namespace zar::testing

ZAR_QTEST_MAIN(zar::testing::TWizardLayoutTest)
#include "wizard_layout_test.moc"
