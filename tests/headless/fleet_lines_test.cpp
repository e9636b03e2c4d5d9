// The lines a fleet's log collector reads: the time in UTC as ISO 8601 wherever the
// machine stands, the product, and how the run ended with its code.

#include "headless/fleet_lines.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zar {
namespace {

using namespace std::chrono;

struct TStampCase {
  sys_seconds Time;
  const char* Text;
};

TEST(FleetLinesTest, TimestampsAreUtcIso8601) {
  const TStampCase cases[] = {
      {sys_days{1970y / January / 1}, "1970-01-01T00:00:00Z"},
      {sys_days{2024y / February / 29} + 23h + 59min + 59s, "2024-02-29T23:59:59Z"},
      {sys_days{2026y / December / 17} + 9h + 5min + 7s, "2026-12-17T09:05:07Z"},
  };
  for (const TStampCase& c : cases) EXPECT_EQ(UtcTimestamp(c.Time), c.Text);
  // A fraction of a second is cut, never rounded into the next second.
  EXPECT_EQ(UtcTimestamp(sys_days{2026y / December / 31} + 23h + 59min + 59s + 999ms), "2026-12-31T23:59:59Z");
}

TEST(FleetLinesTest, SayWhatRanAndHowItEnded) {
  const sys_seconds time = sys_days{2026y / December / 17} + 13h;
  EXPECT_EQ(FleetStartLine(time, "/srv/myzib.dat"), "开始：2026-12-17T13:00:00Z 安装包：/srv/myzib.dat");
  EXPECT_EQ(FleetFactsLine("演示软件", "", "/opt/演示"), "产品：演示软件 版本：未注明 安装目录：/opt/演示");
  EXPECT_EQ(FleetFactsLine("", "2.1", "/opt/x"), "产品：未注明 版本：2.1 安装目录：/opt/x");
  const struct {
    TRunOutcome Kind;
    int Code;
    const char* Line;
  } ends[] = {
      {TRunOutcome::Installed, 0, "结束：2026-12-17T13:00:00Z 已安装，退出码 0"},
      {TRunOutcome::Refused, 1, "结束：2026-12-17T13:00:00Z 已拒绝，未做任何更改，退出码 1"},
      {TRunOutcome::Failed, 1, "结束：2026-12-17T13:00:00Z 安装失败，已撤销，退出码 1"},
      {TRunOutcome::Stopped, 2, "结束：2026-12-17T13:00:00Z 已中断，已撤销，退出码 2"},
  };
  for (const auto& end : ends) EXPECT_EQ(FleetEndLine(time, {end.Kind}, end.Code), end.Line);
}

}  // namespace
}  // namespace zar
