#pragma once
// Prompts answered by the test: every message box, directory dialog and error report is
// recorded, and the answers are taken from queues the test fills beforehand.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>

#include "ui/prompts.h"

namespace zar::testing {

class TScriptedPrompts final : public IPrompts {
 public:
  // Each message box as "flags|caption|text".
  QStringList Boxes;
  // Each error report's message.
  QStringList Errors;
  int DirectoryDialogs = 0;

  // Answers to questions (kIdYes / kIdNo); an unanswered question gets kIdNo.
  std::deque<int> Answers;
  // Directories the dialog returns ("" for cancel); an unanswered dialog is cancelled.
  std::deque<std::string> Directories;
  // Error-report choices (true: go on); an unanswered report goes on.
  std::deque<bool> ErrorChoices;
  // Told of every message box while it is open, after it has been recorded.
  std::function<void()> OnMessageBox;

  int MessageBox(QWidget*, const std::string& text, const std::string& caption, int flags) override {
    Boxes << QStringLiteral("%1|%2|%3").arg(flags).arg(QString::fromStdString(caption), QString::fromStdString(text));
    if (OnMessageBox) OnMessageBox();
    if ((flags & 0x0F) != kMbYesNo) return kIdOk;
    return Take(Answers, kIdNo);
  }
  std::string SelectDirectory(QWidget*) override {
    ++DirectoryDialogs;
    return Take(Directories, std::string());
  }
  bool ReportError(QWidget*, const std::string& message) override {
    Errors << QString::fromStdString(message);
    return Take(ErrorChoices, true);
  }

  // The record of an information box and of the quit question, as Boxes holds them.
  static QString Info(const QString& text) { return QStringLiteral("64|提示|") + text; }
  static QString Question(const QString& text) { return QStringLiteral("36|提示|") + text; }

 private:
  template <class T>
  static T Take(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

}  // namespace zar::testing
