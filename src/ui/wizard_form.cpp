#include "ui/wizard_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

#include "ui/check_box_control.h"
#include "ui/font_fallback.h"
#include "ui/label_control.h"
#include "ui/memo_lines.h"
#include "ui/progress_control.h"
#include "ui/qt_window_thread.h"
#include "ui/string_grid_model.h"
#include "ui_wizard_form.h"

namespace zar {

TFrmsetup* Frmsetup = nullptr;

struct TFrmsetup::TAdapters {
  TAdapters(Ui::TFrmsetup& ui, TStringGrid& grid)
      : Memo2(ui.Memo2),
        Memo3(ui.Memo3),
        Memo4(ui.Memo4),
        rbtn1(ui.rbtn1),
        rbtn2(ui.rbtn2),
        rbtn3(ui.rbtn3),
        Label6(ui.Label6),
        Label8(ui.Label8),
        pbar(ui.pbar),
        GridModel(grid) {}

  TMemoLines Memo2;
  TMemoLines Memo3;
  TMemoLines Memo4;
  TCheckBoxControl rbtn1;
  TCheckBoxControl rbtn2;
  TCheckBoxControl rbtn3;
  TLabelControl Label6;
  TLabelControl Label8;
  TProgressControl pbar;
  TStringGridModel GridModel;
};

// The wizard's questions as Qt boxes owned by the form.
class TFrmsetup::TFormPrompts final : public IWizardPrompts {
 public:
  TFormPrompts(IPrompts& prompts, QWidget* form) : prompts_(prompts), form_(form) {}

  void Message(const std::string& text) override {
    prompts_.MessageBox(form_, text, kMessageCaption, kMbOk | kMbIconInformation);
  }
  bool Ask(const std::string& question) override {
    return prompts_.MessageBox(form_, question, kMessageCaption, kMbYesNo | kMbIconQuestion) == kIdYes;
  }
  std::string SelectDirectory() override { return prompts_.SelectDirectory(form_); }
  bool ReportError(const std::string& message) override { return prompts_.ReportError(form_, message); }

 private:
  IPrompts& prompts_;
  QWidget* form_;
};

TFrmsetup::TFrmsetup(IPrompts& prompts, IDesktop& desktop, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TFrmsetup>()),
      prompts_(std::make_unique<TFormPrompts>(prompts, this)),
      windowThread_(std::make_unique<TQtWindowThread>()) {
  InstallFontFallbacks();
  ui_->setupUi(this);
  // Fixed dialog frame: a close box, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  adapters_ = std::make_unique<TAdapters>(*ui_, grid_);
  // The install log starts as one empty line, which a plain text widget cannot tell from
  // no line at all.
  adapters_->Memo3.Assign(TTextLines{{""}, false});
  ui_->SGrid1->setModel(&adapters_->GridModel);
  connect(&adapters_->GridModel, &TStringGridModel::Refreshed, this, &TFrmsetup::ApplyGridSizes);
  ApplyGridSizes();
  ConnectHandlers();

  // Centred before start-up, so that its message boxes are centred as well.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }

  Bind({adapters_->Memo2, adapters_->Memo3, adapters_->Memo4, grid_, adapters_->rbtn1, adapters_->rbtn2,
        adapters_->rbtn3, adapters_->Label6, adapters_->Label8, adapters_->pbar},
       *this, *prompts_, desktop);
  Frmsetup = this;
  FormCreate();
}

TFrmsetup::~TFrmsetup() {
  // A run still going stops before anything else of the form goes.
  Unbind();
  if (Frmsetup == this) Frmsetup = nullptr;
}

void TFrmsetup::ConnectHandlers() {
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(ui_->Btnclose, &QPushButton::clicked, this, [this] { BtncloseClick(); });
  connect(ui_->BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  connect(ui_->BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(ui_->BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(ui_->BitBtn7, &QPushButton::clicked, this, [this] { BtncloseClick(); });
  connect(ui_->BitBtn8, &QPushButton::clicked, this, [this] { BtncloseClick(); });
}

void TFrmsetup::closeEvent(QCloseEvent* event) {
  if (CloseBox()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TFrmsetup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FocusFirstControl();
}

void TFrmsetup::FocusFirstControl() {
  QWidget* page = ui_->PageControl1->currentWidget();
  if (page == nullptr) return;
  // The focus chain is the layout's tab order across all pages; this page's part of it.
  for (QWidget* control = page->nextInFocusChain(); control != page; control = control->nextInFocusChain()) {
    if (page->isAncestorOf(control) && control->isVisibleTo(page) && control->isEnabled() &&
        (control->focusPolicy() & Qt::TabFocus) != 0) {
      // Without this flag the style draws no focus mark until the first Tab, and a Space
      // would press a button nobody sees is focused.
      setAttribute(Qt::WA_KeyboardFocusChange);
      control->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// IWizardWindow

bool TFrmsetup::LicenceAccepted() const { return ui_->CheckBox1->isChecked(); }
void TFrmsetup::EnableAccept() { ui_->BitBtn1->setEnabled(true); }
void TFrmsetup::DisableFinish() { ui_->BitBtn7->setEnabled(false); }

void TFrmsetup::EnableFinish(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) {
    ui_->BitBtn7->setEnabled(true);
    return;
  }
  QTimer::singleShot(delay, this, [this] { ui_->BitBtn7->setEnabled(true); });
}

std::chrono::milliseconds TFrmsetup::DoubleClickTime() const {
  return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void TFrmsetup::CloseWindow() { close(); }
IWindowThread& TFrmsetup::WindowThread() { return *windowThread_; }

// IWizardState

std::string TFrmsetup::Edit1Text() const { return ui_->Edit1->text().toStdString(); }
void TFrmsetup::SetEdit1Text(const std::string& text) { ui_->Edit1->setText(QString::fromStdString(text)); }

int32_t TFrmsetup::PageIndex() const { return ui_->PageControl1->currentIndex(); }
void TFrmsetup::SetPageIndex(int32_t page) {
  ui_->PageControl1->setCurrentIndex(page);
  // A new page starts at its first control: the focus never stays on a hidden one.
  FocusFirstControl();
}

std::string TFrmsetup::Caption() const { return windowTitle().toStdString(); }
void TFrmsetup::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TFrmsetup::ProcessMessages() { QCoreApplication::processEvents(); }

void TFrmsetup::Terminate() {
  terminated_ = true;
  // Ends a running event loop with how the wizard ended; before the loop runs, the
  // program entry sees the flag.
  QCoreApplication::exit(ExitCode());
}

TWindowHandle TFrmsetup::WindowHandle() const { return static_cast<TWindowHandle>(effectiveWinId()); }

void TFrmsetup::ApplyGridSizes() {
  QHeaderView* columns = ui_->SGrid1->horizontalHeader();
  QHeaderView* rows = ui_->SGrid1->verticalHeader();
  for (int32_t col = 0; col < grid_.ColCount(); ++col) {
    if (grid_.ColWidth(col) != columns->sectionSize(col)) columns->resizeSection(col, grid_.ColWidth(col));
  }
  for (int32_t row = 0; row < grid_.RowCount(); ++row) {
    if (grid_.RowHeight(row) != rows->sectionSize(row)) rows->resizeSection(row, grid_.RowHeight(row));
  }
}

}  // namespace zar
