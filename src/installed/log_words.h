#pragma once
// The words of the install log, one owner for the lines that the install run, the record
// keeper of an update and the uninstall write: the same outcome reads the same in each.
// A line is built from a word and the path or name it is about ("a.txt已删除").

namespace zar {

// How a desktop step or a removal ended, after its name ("创建快捷-名称-成功!").
inline constexpr char kLogSucceeded[] = "-成功!";
inline constexpr char kLogFailed[] = "-失败!";
// After a file's path: the uninstall or an update removed it.
inline constexpr char kLogRemoved[] = "已删除";

// The install run.
inline constexpr char kLogInstallDir[] = "安装目录：";
inline constexpr char kLogWritten[] = "己生成";
inline constexpr char kLogShortcut[] = "创建快捷-";
inline constexpr char kLogAutostart[] = "自启动创建-";
inline constexpr char kLogStarted[] = "己启动!";
inline constexpr char kLogStartFailed[] = "启动失败!";
inline constexpr char kLogUninstallShortcut[] = "创建卸载程序快捷成功!";
inline constexpr char kLogRestored[] = "安装前的状态已恢复";
inline constexpr char kLogNotRestored[] = "安装前的状态未能完全恢复，下次安装到此目录时将再次恢复";
inline constexpr char kLogLeftoverUndone[] = "上次未完成的安装已撤销";
inline constexpr char kLogLeftoverNotUndone[] = "上次未完成的安装未能完全撤销";

// An update over an earlier install, as the record keeper compares the files.
inline constexpr char kLogKeptAs[] = "已被修改，保留为";
inline constexpr char kLogRecordUnreadable[] = "安装目录中的安装记录无法读取，按首次安装进行：";
inline constexpr char kLogCopiesKept[] = "已保留您修改过的文件：";
// Between two names of the copies line.
inline constexpr char kLogCopiesApart[] = "、";

// The uninstall.
inline constexpr char kLogKept[] = "已被修改，未删除";
inline constexpr char kLogRefused[] = "安装记录中的路径不安全，未删除：";
inline constexpr char kLogNotRemoved[] = "不能删除";
inline constexpr char kLogShortcutRemoved[] = "删除快捷-";
inline constexpr char kLogAutostartRemoved[] = "删除自启动-";
inline constexpr char kLogEntryRemoved[] = "删除卸载项-";
inline constexpr char kLogLeft[] = "-未删除（不属于此安装）";

}  // namespace zar
