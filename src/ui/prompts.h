#pragma once
// The modal questions the wizard asks: message boxes, the directory dialog and the error
// report. The window asks through this seam, so that tests can answer in its place.

#include <string>

class QWidget;

namespace zar {

// Message-box flags and results, numbered as the Windows message box numbers them.
inline constexpr int kMbOk = 0;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconQuestion = 32;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

inline constexpr char kMessageCaption[] = "提示";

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
