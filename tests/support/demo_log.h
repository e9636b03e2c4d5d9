#pragma once
// What an install of the demo package (examples/demo) writes to its log, for the tests
// that install it through zar install and through setup --silent: the same run, the same
// lines.

#include <string>

namespace zar::testing {

// The log of the demo installed into dir as network client and server, the autostart
// program started.
inline std::string DemoClientServerLog(const std::string& dir) {
  std::string log = "安装目录：" + dir + "\n";
  for (const char* file : {"read1.txt", "read3.txt", "filelist.tcb", "demo.sh", "doc/使用说明.txt", "client/client.conf",
                           "server/server.conf", "server/data/样例数据.txt", "uninstall.exe", "uninstall-window"})
    log += dir + "/" + file + "己生成\n";
  log += "创建快捷-演示程序-成功!\n创建快捷-演示软件-成功!\n创建快捷-演示软件-成功!\n";
  log += "自启动创建-" + dir + "/demo.sh-成功!\n创建卸载程序快捷成功!\n" + dir + "/demo.sh己启动!\n";
  return log;
}

}  // namespace zar::testing
