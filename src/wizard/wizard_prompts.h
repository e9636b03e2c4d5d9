#pragma once
// The modal questions the wizard asks, as the wizard's flow sees them: each window
// answers them with its own boxes and folder picker, the tests with scripted answers.

#include <string>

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
inline constexpr char kQuitQuestion[] = "您确实要退出安装程序吗？";
inline constexpr char kStopInstallQuestion[] = "安装尚未完成，确定要中断安装吗？";

class IWizardPrompts {
 public:
  virtual ~IWizardPrompts() = default;

  // A modal box captioned kMessageCaption with the information icon and one button;
  // returns once closed.
  virtual void Message(const std::string& text) = 0;
  // A modal box captioned kMessageCaption with the question icon, 是 and 否; true for 是.
  virtual bool Ask(const std::string& question) = 0;
  // The folder picker, no title, no initial folder; "" when cancelled.
  virtual std::string SelectDirectory() = 0;
  // Tells of an error that left a handler: true to go on with the state as the error
  // left it, false to end the program.
  virtual bool ReportError(const std::string& message) = 0;
};

}  // namespace zar
