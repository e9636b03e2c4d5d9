#pragma once
// The lines a silent log begins and ends with, for whoever collects the logs of many
// machines: when the run began and ended (UTC, ISO 8601), which package, product,
// version and folder, and how it ended with its exit code.

#include <chrono>
#include <string>

#include "install/install_run.h"

namespace zar {

// "2026-12-17T13:45:07Z"
std::string UtcTimestamp(std::chrono::system_clock::time_point time);

// "开始：<time> 安装包：<package>"
std::string FleetStartLine(std::chrono::system_clock::time_point time, const std::string& package);
// "产品：<project> 版本：<version> 安装目录：<dir>", "未注明" for what the package leaves out.
std::string FleetFactsLine(const std::string& project, const std::string& version, const std::string& dir);
// "结束：<time> 已安装，退出码 0", or 已拒绝，未做任何更改 / 安装失败，已撤销 / 已中断，已撤销.
std::string FleetEndLine(std::chrono::system_clock::time_point time, const TInstallOutcome& outcome, int exitCode);

}  // namespace zar
