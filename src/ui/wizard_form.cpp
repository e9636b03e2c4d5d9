#include "ui/wizard_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <exception>
#include <utility>

#include "formats/settings.h"
#include "setup/install_run.h"
#include "platform/paths.h"
#include "platform/system_folders.h"
#include "setup/install_base.h"
#include "setup/startup.h"
#include "ui/check_box_control.h"
#include "ui/font_fallback.h"
#include "ui/install_worker.h"
#include "ui/label_control.h"
#include "ui/memo_lines.h"
#include "ui/progress_control.h"
#include "ui/string_grid_model.h"
#include "ui_wizard_form.h"

namespace zar {

TFrmsetup* Frmsetup = nullptr;

namespace {

constexpr char kUnknownErrorMessage[] = "未知错误";

}  // namespace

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

TFrmsetup::TFrmsetup(IPrompts& prompts, IDesktop& desktop, QWidget* parent)
    : QWidget(parent), prompts_(prompts), desktop_(desktop), ui_(std::make_unique<Ui::TFrmsetup>()) {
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

  Frmsetup = this;
  Guarded([this] { FormCreate(); });
}

TFrmsetup::~TFrmsetup() {
  // A run still going stops before anything else of the form goes.
  install_.reset();
  if (Frmsetup == this) Frmsetup = nullptr;
}

void TFrmsetup::ConnectHandlers() {
  const auto wire = [this](QPushButton* button, void (TFrmsetup::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] {
      if (Installing() && handler != &TFrmsetup::BtncloseClick) return;
      Guarded([this, handler] { (this->*handler)(); });
    });
  };
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, [this] {
    if (!Installing()) Guarded([this] { CheckBox1Change(); });
  });
  wire(ui_->BitBtn1, &TFrmsetup::BitBtn1Click);
  wire(ui_->Btnclose, &TFrmsetup::BtncloseClick);
  wire(ui_->BitBtn6, &TFrmsetup::BitBtn6Click);
  wire(ui_->BitBtn5, &TFrmsetup::BitBtn5Click);
  wire(ui_->BitBtn3, &TFrmsetup::BitBtn3Click);
  wire(ui_->BitBtn4, &TFrmsetup::BitBtn4Click);
  wire(ui_->BitBtn7, &TFrmsetup::BtncloseClick);
  wire(ui_->BitBtn8, &TFrmsetup::BtncloseClick);
}

void TFrmsetup::Guarded(const std::function<void()>& handler) {
  // Nothing may be thrown through Qt's event loop: this is where errors end.
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError(kUnknownErrorMessage);
  }
}

void TFrmsetup::ReportError(const std::string& message) {
  if (!prompts_.ReportError(this, message)) Terminate();
}

// Handlers

void TFrmsetup::FormCreate() { RunStartup(*this); }

void TFrmsetup::CheckBox1Change() {
  // Unticking the box again does not take the permission back; BitBtn1Click checks it.
  ui_->BitBtn1->setEnabled(true);
}

void TFrmsetup::BitBtn1Click() {
  if (ui_->CheckBox1->isChecked()) SetPageIndex(kParametersPage);
}

void TFrmsetup::BitBtn6Click() { SetPageIndex(kLicencePage); }

void TFrmsetup::BitBtn5Click() {
  const std::string chosen = prompts_.SelectDirectory(this);
  if (chosen.empty()) return;
  const std::string value = ProposedInstallSubdir(Memo4());
  // The package's folder always goes below the chosen directory, never the chosen
  // directory alone.
  if (!value.empty()) SetEdit1Text(JoinPath(chosen, value));
}

void TFrmsetup::BitBtn3Click() {
  if (Installing()) return;
  ui_->BitBtn7->setEnabled(false);
  installClicked_.start();
  install_ = std::make_unique<TInstallWorker>(*this, adapters_->Memo3, desktop_, this,
                                              [this] { Guarded([this] { InstallEnded(); }); });
}

void TFrmsetup::InstallEnded() {
  std::exception_ptr error;
  bool stopped = false;
  {
    const std::unique_ptr<TInstallWorker> ended = std::move(install_);
    error = ended->End();
    stopped = ended->StopRequested();
    // The run filled columns 4 and 5 of its own copy; the grid's view keeps following
    // the form's grid.
    std::function<void()> observer = std::move(grid_.OnChange);
    grid_ = std::move(ended->Grid());
    grid_.OnChange = std::move(observer);
    if (grid_.OnChange) grid_.OnChange();
  }
  EnableFinish();
  if (error) Guarded([&error] { std::rethrow_exception(error); });
  if (stopped) BtncloseClick();
}

void TFrmsetup::EnableFinish() {
  const qint64 wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() - installClicked_.elapsed();
  if (wait <= 0) {
    ui_->BitBtn7->setEnabled(true);
    return;
  }
  QTimer::singleShot(static_cast<int>(wait), this, [this] { ui_->BitBtn7->setEnabled(true); });
}

void TFrmsetup::BitBtn4Click() {
  if (prompts_.MessageBox(this, kQuitQuestion, kMessageCaption, kMbYesNo | kMbIconQuestion) == kIdYes) {
    close();
    Terminate();
  }
}

void TFrmsetup::BtncloseClick() {
  if (!MayEnd()) return;
  close();
  Terminate();
}

void TFrmsetup::closeEvent(QCloseEvent* event) {
  // The close box ends the program without asking, on every page, unless the install
  // runs.
  if (!MayEnd()) {
    event->ignore();
    return;
  }
  event->accept();
  Terminate();
}

bool TFrmsetup::MayEnd() {
  if (!Installing()) return true;
  // Asked once: a run that is stopping ends the program when it has stopped.
  if (install_->StopRequested()) return false;
  if (prompts_.MessageBox(this, kStopInstallQuestion, kMessageCaption, kMbYesNo | kMbIconQuestion) != kIdYes)
    return false;
  // The run may have ended while the question was open.
  if (!Installing()) return true;
  install_->RequestStop();
  return false;
}

// IWizardState

IMemo& TFrmsetup::Memo2() { return adapters_->Memo2; }
IMemo& TFrmsetup::Memo3() { return adapters_->Memo3; }
IMemo& TFrmsetup::Memo4() { return adapters_->Memo4; }

std::string TFrmsetup::Edit1Text() const { return ui_->Edit1->text().toStdString(); }
void TFrmsetup::SetEdit1Text(const std::string& text) { ui_->Edit1->setText(QString::fromStdString(text)); }

ICheckBox& TFrmsetup::rbtn1() { return adapters_->rbtn1; }
ICheckBox& TFrmsetup::rbtn2() { return adapters_->rbtn2; }
ICheckBox& TFrmsetup::rbtn3() { return adapters_->rbtn3; }
ILabel& TFrmsetup::Label6() { return adapters_->Label6; }
ILabel& TFrmsetup::Label8() { return adapters_->Label8; }
IProgressBar& TFrmsetup::pbar() { return adapters_->pbar; }

int32_t TFrmsetup::PageIndex() const { return ui_->PageControl1->currentIndex(); }
void TFrmsetup::SetPageIndex(int32_t page) { ui_->PageControl1->setCurrentIndex(page); }

std::string TFrmsetup::Caption() const { return windowTitle().toStdString(); }
void TFrmsetup::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TFrmsetup::ShowMessage(const std::string& text) {
  prompts_.MessageBox(this, text, kMessageCaption, kMbOk | kMbIconInformation);
}

void TFrmsetup::ProcessMessages() { QCoreApplication::processEvents(); }

void TFrmsetup::Terminate() {
  terminated_ = true;
  // Ends a running event loop; before the loop runs, the program entry sees the flag.
  QCoreApplication::exit(0);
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
