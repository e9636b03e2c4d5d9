// Renders the wizard window on its licence, parameters and install pages into PNG files,
// running a real install of the package in the current directory on the way. Usage:
//   wizard_screenshots <output folder>
// Run it with QT_QPA_PLATFORM=offscreen, HOME and the XDG folders pointing somewhere
// disposable: the install writes there.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "ui/prompts.h"
#include "ui/wizard_form.h"

namespace {

// Nobody is there to answer: messages are printed, and an error ends the run.
class TUnattendedPrompts final : public zar::IPrompts {
 public:
  int MessageBox(QWidget*, const std::string& text, const std::string&, int) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return zar::kIdOk;
  }
  std::string SelectDirectory(QWidget*) override { return {}; }
  bool ReportError(QWidget*, const std::string& message) override {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    failed = true;
    return false;
  }
  bool failed = false;
};

bool Save(zar::TFrmsetup& form, const QDir& folder, const QString& name) {
  QApplication::processEvents();
  const QString path = folder.filePath(name);
  if (!form.grab().save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("wrote %s\n", qPrintable(path));
  return true;
}

template <class Widget>
Widget* Child(zar::TFrmsetup& form, const char* name) {
  return form.findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: wizard_screenshots <output folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists()) {
    std::fprintf(stderr, "no such folder: %s\n", argv[1]);
    return 2;
  }

  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  TUnattendedPrompts prompts;
  zar::TFrmsetup form(prompts, *desktop);
  if (form.Terminated() || prompts.failed) return 1;
  form.show();
  if (!Save(form, folder, QStringLiteral("licence.png"))) return 1;

  Child<QCheckBox>(form, "CheckBox1")->setChecked(true);
  Child<QPushButton>(form, "BitBtn1")->click();
  // The install needs a type: the first one offered, unless start-up ticked one.
  if (!form.rbtn1().Checked() && !form.rbtn2().Checked() && !form.rbtn3().Checked()) {
    for (const char* name : {"rbtn1", "rbtn2", "rbtn3"}) {
      auto* box = Child<QCheckBox>(form, name);
      if (!box->isHidden()) {
        box->setChecked(true);
        break;
      }
    }
  }
  if (!Save(form, folder, QStringLiteral("parameters.png"))) return 1;

  Child<QPushButton>(form, "BitBtn3")->click();
  // The run goes on beside the event loop; the picture shows its end, "完成" enabled.
  const auto* finish = Child<QPushButton>(form, "BitBtn7");
  while (form.Installing() || !finish->isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (prompts.failed || form.PageIndex() != zar::kInstallPage) return 1;
  for (int32_t i = 0; i < form.Memo3().Count(); ++i) std::printf("log: %s\n", form.Memo3().Line(i).c_str());
  if (!Save(form, folder, QStringLiteral("install.png"))) return 1;
  return 0;
}
