#pragma once
// A progress bar as the setup flow sees it. Positions outside the range are clamped into
// it, where Qt would ignore them.

#include "wizard/wizard_state.h"

class QProgressBar;

namespace zar {

class TProgressControl final : public IProgressBar {
 public:
  // The bar must outlive the adapter.
  explicit TProgressControl(QProgressBar* bar) : bar_(bar) {}

  int32_t Max() const override;
  void SetMax(int32_t max) override;
  int32_t Position() const override;
  void SetPosition(int32_t position) override;

 private:
  QProgressBar* bar_;
};

}  // namespace zar
