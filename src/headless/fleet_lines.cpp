/*
 * Formats the start, facts and end lines of a silent log as plain strings. Timestamps come from
 * UtcTimestamp, and the closing phrase is chosen by the outcome kind. An empty project or version
 * is replaced by a fixed placeholder.
 */
#include "headless/fleet_lines.h"

#include <cstdio>

namespace zar {

namespace {

std::string OrUnstated(const std::string& value) { return value.empty() ? "未注明" : value; }

const char* Ending(TRunOutcome kind) {
  switch (kind) {
    case TRunOutcome::Installed:
      return "已安装";
    case TRunOutcome::Refused:
      return "已拒绝，未做任何更改";
    case TRunOutcome::Failed:
      return "安装失败，已撤销";
    case TRunOutcome::Stopped:
      return "已中断，已撤销";
  }
  // Reached only for a kind outside the four listed, which then gives an empty phrase.
  return "";
}

}  // namespace

std::string UtcTimestamp(std::chrono::system_clock::time_point time) {
  // The calendar from the clock alone: no time zone and no C library call that differs
  // between the systems.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  // Flooring to seconds drops the fraction, and flooring again to days splits the date from the
  // time of day. Floor rather than truncation keeps a time before the epoch on the right day.
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss clock(seconds - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string FleetStartLine(std::chrono::system_clock::time_point time, const std::string& package) {
  return "开始：" + UtcTimestamp(time) + " 安装包：" + package;
}

std::string FleetFactsLine(const std::string& project, const std::string& version, const std::string& dir) {
  // The directory is written as given, even when empty; only project and version get the
  // placeholder.
  return "产品：" + OrUnstated(project) + " 版本：" + OrUnstated(version) + " 安装目录：" + dir;
}

std::string FleetEndLine(std::chrono::system_clock::time_point time, const TInstallOutcome& outcome, int exitCode) {
  return "结束：" + UtcTimestamp(time) + " " + Ending(outcome.Kind) + "，退出码 " + std::to_string(exitCode);
}

}  // namespace zar
