#pragma once
// The modal questions the wizard asks: message boxes, the directory dialog and the error
// report. The window asks through this seam, so that tests can answer in its place.

#include <string>

#include "wizard/wizard_prompts.h"

class QWidget;

namespace zar {

class IPrompts {
 public:
  virtual ~IPrompts() = default;

  // A modal box with text and caption; flags pick the icon and the buttons. Returns the
  // number of the pressed button (kIdOk, kIdYes, kIdNo).
  virtual int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags) = 0;
  // The directory dialog, no title, no initial directory; the empty text when cancelled.
  virtual std::string SelectDirectory(QWidget* parent) = 0;
  // Tells of an error that left a handler: true to go on, false to end the program.
  virtual bool ReportError(QWidget* parent, const std::string& message) = 0;
};

}  // namespace zar
