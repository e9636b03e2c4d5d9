#!/usr/bin/env bash
# The Windows side of the test suite, under Wine in a fresh prefix of its own:
# 1. cross-builds zar.exe, the demo package and the Windows unit tests (platform, formats
#    and desktop layers) and runs the unit tests;
# 2. runs the zar tool tests of the POSIX build against zar.exe (valid, damaged and
#    hostile archives, the command lines);
# 3. installs the demo package with "zar.exe install" into the prefix and checks the
#    files, the shortcuts, the Run value and the started program's trace; then answers the
#    installed uninstall.exe's question with 否 and with 是 (uninstall_driver.exe) and checks
#    what it removed and kept;
# 4. installs it again with setup.exe, driven through its pages by setup_driver.exe on
#    a virtual screen (Xvfb), with the keyboard alone from the licence box on, and takes a
#    screenshot of each page; then checks the window at 150 % and 200 %.
# 5. installs it without a window (setup.exe /S) into a folder with blanks and checks the
#    exit code, the log file and the files;
# 6. stops an install of a larger package with 关闭 → 是 (stop_driver.exe) and checks that
#    the install folder, the shortcuts and the Run key are as before, and the exit code 2.
# Ends with one line "windows: N passed, M failed"; exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$(date +%s)

scripts/deps.sh windows
# The wizard's users run a Chinese Windows: the tests do too (code page 936 under Wine).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  localedef -i zh_CN -c -f UTF-8 zh_CN.UTF-8
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zar-windows.XXXXXX")
export ZAR_WINEPREFIX="$work/prefix"
cleanup() {
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# Wine links the prefix's desktop and documents to folders of the home folder: a home
# of the run's own keeps the real one untouched.
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DESKTOP_DIR XDG_CONFIG_DIRS XDG_DATA_DIRS

step() { echo "== $1 ($(($(date +%s) - started)) s)"; }

step "fresh Wine prefix"
scripts/wine-run.sh wineboot -i >/dev/null 2>&1
# Kept running between the many short runs below, instead of starting anew for each.
WINEPREFIX="$ZAR_WINEPREFIX" wineserver -p >/dev/null 2>&1 || true

step "cross build"
ZAR_BUILD_TESTS=ON scripts/build-windows.sh >/dev/null
cmake --build build/windows
# The POSIX tool tests drive zar.exe; test.sh has built them already. Configured as
# test.sh configures it, so that a later test.sh finds every object up to date.
if [ ! -f build/test/build.ninja ]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAR_SANITIZE=ON -DZAR_WERROR=ON >/dev/null
fi
cmake --build build/test --target zar_tool_tests

passed=0
failed=0
skipped=0

# Runs a GoogleTest program with its arguments and adds up its results; the program
# writes them to the file that the second argument names as it sees paths.
run_gtest() {
  local name=$1 xml=$2
  shift 2
  "$@" --gtest_brief=1 --gtest_output="xml:$xml" || true
  xml=${xml#Z:}
  xml=${xml//\\//}
  if [ ! -f "$xml" ]; then
    echo "FAILED: $name wrote no results"
    failed=$((failed + 1))
    return
  fi
  local head tests failures errors disabled skips
  head=$(grep -m1 '<testsuites ' "$xml")
  tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
  failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
  errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$head")
  disabled=$(sed -n 's/.* disabled="\([0-9]*\)".*/\1/p' <<<"$head")
  skips=$(grep -c 'result="skipped"' "$xml" || true)
  echo "$name: $((tests - disabled - failures - errors - skips)) passed, $((failures + errors)) failed, $skips skipped"
  passed=$((passed + tests - disabled - failures - errors - skips))
  failed=$((failed + failures + errors))
  skipped=$((skipped + skips))
}

step "unit tests under Wine"
for test in platform formats desktop; do
  # As Windows sees the file: a path without a drive letter would count as relative.
  run_gtest "$test" "Z:${work//\//\\}\\$test.xml" scripts/wine-run.sh "build/windows/tests/$test/${test}_tests.exe"
done

step "zar tool tests against zar.exe"
tool="$work/zar-under-wine"
# Under load Wine now and then does not start the program at all: exit code 1 and nothing
# on either output, which zar.exe never does (every failure of its own has a message). Such
# a run goes once more, and is noted in not-started.log.
cat >"$tool" <<EOF
#!/bin/sh
out=\$(mktemp "$work/run.XXXXXX")
err=\$(mktemp "$work/run.XXXXXX")
for attempt in 1 2; do
  status=0
  "$root/scripts/wine-run.sh" "$root/build/windows/tools/zar/zar.exe" "\$@" >"\$out" 2>"\$err" || status=\$?
  if [ "\$status" != 1 ] || [ -s "\$out" ] || [ -s "\$err" ] || [ "\$attempt" = 2 ]; then
    break
  fi
  echo "zar.exe \$*" >>"$work/not-started.log"
done
cat "\$out"
cat "\$err" >&2
rm -f "\$out" "\$err"
exit "\$status"
EOF
chmod +x "$tool"
# Left out, for what only POSIX systems have: a file name holding "\" and a message that
# names the path with "/" where Windows joins with "\".
posix_only='ZarCreateTest.EntriesFollowTheOperandsNamedByBaseNameWithTheOperandAsPath'
posix_only+=':ZarExtractTest.FileWhereAFolderIsNeededFailsWithOneLine'
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# Prints, for each failed test of a GoogleTest result file, its full name when its failure
# shows Wine's own client error, and "other" for any other failure.
wine_client_failures() {
  awk '
    /<testcase / {
      match($0, / name="[^"]*"/); name = substr($0, RSTART + 7, RLENGTH - 8)
      match($0, / classname="[^"]*"/); suite = substr($0, RSTART + 12, RLENGTH - 13)
      failed = 0; wine = 0
    }
    /<failure / { failed = 1 }
    /wine client error/ { if (failed) wine = 1 }
    /<\/testcase>/ { if (failed) print (wine ? suite "." name : "other"); failed = 0 }
  ' "$1"
}
xml="$work/zar_tool.xml"
ZAR_TOOL_IS_WINDOWS=1 ZAR_TOOL_UNDER_TEST="$tool" run_gtest zar_tool "$xml" build/test/tests/tools/zar_tool_tests \
  --gtest_filter="-$posix_only"
# Wine's own client now and then loses its server ("wine client error: … recvmsg"), which
# says nothing of zar.exe. Tests that failed that way, and only those, run again (twice at
# most); any other failure stands as it is.
for retry in 1 2; do
  [ -f "$xml" ] || break
  lost=$(wine_client_failures "$xml")
  if [ -z "$lost" ] || grep -qx other <<<"$lost"; then
    break
  fi
  count=$(wc -l <<<"$lost")
  echo "== Wine's client lost its server in $count test(s); they run again ($retry)"
  failed=$((failed - count))
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -p >/dev/null 2>&1 || true
  xml="$work/zar_tool_again_$retry.xml"
  ZAR_TOOL_IS_WINDOWS=1 ZAR_TOOL_UNDER_TEST="$tool" run_gtest zar_tool_again "$xml" build/test/tests/tools/zar_tool_tests \
    --gtest_filter="$(paste -sd: <<<"$lost")"
done

if [ -s "$work/not-started.log" ]; then
  echo "== Wine did not start zar.exe in $(wc -l <"$work/not-started.log") run(s); they ran again:"
  sed 's/^/   /' "$work/not-started.log"
fi

step "zar.exe install of the demo package"
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: install: $what"
    failed=$((failed + 1))
  fi
}
package="$work/package"
mkdir -p "$package"
cp build/windows/dist/zar.exe build/windows/dist/myzib.dat "$package/"
status=0
(cd "$package" && "$root/scripts/wine-run.sh" zar.exe install --type client --type server) \
  >"$work/install.out" 2>"$work/install.err" || status=$?
dir='C:\MyProgram\演示软件'
{
  echo "安装目录：$dir"
  for file in read1.txt read3.txt filelist.tcb demo.exe uninstall.exe 'doc\使用说明.txt' 'client\client.conf' \
    'server\server.conf' 'server\data\样例数据.txt'; do
    echo "$dir\\$file己生成"
  done
  echo "创建快捷-演示程序-成功!"
  echo "创建快捷-演示软件-成功!"
  echo "创建快捷-演示软件-成功!"
  echo "自启动创建-$dir\\demo.exe-成功!"
  echo "创建卸载程序快捷成功!"
  echo "$dir\\demo.exe己启动!"
} >"$work/install.expected"
check "exit code 0 (was $status)" test "$status" = 0
check "nothing on stderr: $(head -c 300 "$work/install.err")" test ! -s "$work/install.err"
check "the log" diff "$work/install.expected" "$work/install.out"
installed="$ZAR_WINEPREFIX/drive_c/MyProgram/演示软件"
for file in demo.exe uninstall.exe doc/使用说明.txt client/client.conf server/server.conf server/data/样例数据.txt \
  install.txt files.dcb; do
  check "installed $file" test -f "$installed/$file"
done
# The autostart program was started once and notes that in its own folder.
for _ in $(seq 100); do [ -s "$installed/demo.log" ] && break; sleep 0.1; done
check "the started demo.exe wrote demo.log" test -s "$installed/demo.log"
users="$ZAR_WINEPREFIX/drive_c/users"
# The prefix's desktop may be a link to the (run's own) home folder's.
links=$(cd "$users" && find -L . -name '*.lnk' | sort)
for link in 'Desktop/演示程序.lnk' 'Start Menu/Programs/演示软件/演示程序.lnk' \
  'Start Menu/Programs/演示软件/使用说明.lnk' 'Start Menu/Programs/演示软件/卸载此程序.lnk'; do
  check "link $link" grep -qF "/$link" <<<"$links"
done
# Start-up leaves the setup data in the system's temporary folder (GetTempPathW).
for file in read1.txt read3.txt filelist.tcb; do
  check "setup data $file in the temporary folder" test -n "$(find -L "$users" -path "*/Temp/$file")"
done
# reg.exe writes in the console's code page, 936 here.
run=$(scripts/wine-run.sh reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v demo 2>/dev/null |
  iconv -f GBK -t UTF-8 | tr -d '\r' | sed -n 's/^ *demo *REG_SZ *//p' || true)
check "Run value demo is $dir\\demo.exe (was: $run)" test "$run" = "$dir\\demo.exe"

step "after the install: the record, the list of programs, verify and uninstall"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The values of the demo's entry in the system's list of installed programs.
entry_values() {
  scripts/wine-run.sh reg query "$uninstall_key" /s 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } key ~ /zarsetup-/ && NF >= 3 { print }' || true
}
check "install-record.txt" test -f "$installed/install-record.txt"
check "install-log.txt" test -f "$installed/install-log.txt"
entry=$(entry_values)
check "Uninstall entry DisplayName 演示软件 (was: $entry)" grep -qE 'DisplayName +REG_SZ +演示软件$' <<<"$entry"
check "Uninstall entry InstallLocation" grep -qF "InstallLocation    REG_SZ    $dir" <<<"$entry"
check "Uninstall entry UninstallString" grep -qF "UninstallString    REG_SZ    \"$dir\\uninstall.exe\"" <<<"$entry"
check "Uninstall entry QuietUninstallString" grep -qF "\"$dir\\uninstall.exe\" /S" <<<"$entry"
check "install-record.txt names the entry" grep -q '^uninstall	zarsetup-' "$installed/install-record.txt"
status=0
verify=$(cd "$package" && "$root/scripts/wine-run.sh" zar.exe verify --dir "$dir" 2>&1) || status=$?
check "zar.exe verify names the started program's demo.log only (was $status: $verify)" \
  test "$status" = 1 -a "$(head -1 <<<"$verify" | tr -d '\r')" = "added: demo.log"
status=0
(cd "$package" && "$root/scripts/wine-run.sh" zar.exe uninstall --dir "$dir") >"$work/uninstall.out" 2>&1 || status=$?
check "zar.exe uninstall exit code 0 (was $status: $(tail -3 "$work/uninstall.out"))" test "$status" = 0
check "the Uninstall entry is gone" test -z "$(entry_values)"
check "the record is gone" test ! -e "$installed/install-record.txt"
check "the program is gone" test ! -e "$installed/demo.exe"
check "demo.log, which the install did not write, stays" test -f "$installed/demo.log"
check "the desktop link is gone" test -z "$(cd "$users" && find -L . -name '演示程序.lnk')"
run=$(scripts/wine-run.sh reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v demo 2>/dev/null |
  iconv -f GBK -t UTF-8 | tr -d '\r' | sed -n 's/^ *demo *REG_SZ *//p' || true)
check "the Run value is gone (was: $run)" test -z "$run"
# The installed uninstall.exe, quiet: it works from a copy in the temporary folder, so
# that its own file can go too, and returns when the removal is done, with its exit code.
(cd "$package" && "$root/scripts/wine-run.sh" zar.exe install --type client --no-start) >/dev/null 2>&1 || true
check "installed again" test -f "$installed/install-record.txt"
# What an earlier run's program wrote: without it the removal empties the folder.
rm -f "$installed/demo.log"
status=0
(cd "$work" && "$root/scripts/wine-run.sh" "C:\\MyProgram\\演示软件\\uninstall.exe" /S) >/dev/null 2>&1 || status=$?
check "uninstall.exe /S exit code 0 once done (was $status)" test "$status" = 0
check "uninstall.exe /S removed the record before it returned" test ! -e "$installed/install-record.txt"
check "uninstall.exe /S removed the program before it returned" test ! -e "$installed/demo.exe"
check "uninstall.exe /S removed the entry" test -z "$(entry_values)"
# Its own file goes right after it ended: the copy waits for that.
for _ in $(seq 100); do [ -e "$installed/uninstall.exe" ] || break; sleep 0.2; done
check "uninstall.exe /S removed itself" test ! -e "$installed/uninstall.exe"
check "uninstall.exe /S removed the emptied install directory" test ! -e "$installed"
# A file the user changed is kept, and the exit code says so.
(cd "$package" && "$root/scripts/wine-run.sh" zar.exe install --type client --no-start) >/dev/null 2>&1 || true
printf 'changed by the user\n' >>"$installed/client/client.conf"
status=0
(cd "$work" && "$root/scripts/wine-run.sh" "C:\\MyProgram\\演示软件\\uninstall.exe" /S) >/dev/null 2>&1 || status=$?
check "uninstall.exe /S with a changed file: exit code 1 (was $status)" test "$status" = 1
check "uninstall.exe /S kept the changed file" test -f "$installed/client/client.conf"
check "uninstall.exe /S removed the rest before it returned" test ! -e "$installed/demo.exe"
for _ in $(seq 100); do [ -e "$installed/uninstall.exe" ] || break; sleep 0.2; done
check "uninstall.exe /S removed itself also then" test ! -e "$installed/uninstall.exe"
rm -rf "$installed"

step "uninstall.exe, driven from outside"
# The installed uninstall.exe as a user starts it, in a fresh install of its own with a
# file the user changed: 否 leaves the machine as it was, 是 removes the install, keeps
# the changed file and names it in the result box (uninstall_driver.exe's checks add to
# the counts).
ui_dir='C:\卸载窗口'
ui_installed="$ZAR_WINEPREFIX/drive_c/卸载窗口"
cp build/windows/tests/ui_win32/uninstall_driver.exe "$package/"
(cd "$package" && "$root/scripts/wine-run.sh" zar.exe install --dir "$ui_dir" --type client --type server \
  --no-start) >/dev/null 2>&1 || true
check "installed for the uninstaller window" test -f "$ui_installed/install-record.txt"
echo "the user's own settings" >>"$ui_installed/client/client.conf"
# What the machine looks like: the install folder with each file's digest, the shortcuts,
# the Run value and the Uninstall entry.
installed_state() {
  (cd "$ui_installed" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort)
  (cd "$users" && find -L . -name '*.lnk' | sort)
  scripts/wine-run.sh reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' 2>/dev/null | tr -d '\r' || true
  entry_values
}
installed_state >"$work/uninstall-state.before"
# The runs with a window have a Wine server of their own, on the virtual screen.
drive_uninstaller() {
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
  (cd "$package" && timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" \
    uninstall_driver.exe "$@") >"$work/uninstall-$1.out" 2>"$work/uninstall-$1.err" || true
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
  grep '^FAILED: ' "$work/uninstall-$1.out" || true
  local driver_passed driver_failed
  driver_passed=$(grep -c '^ok: ' "$work/uninstall-$1.out" || true)
  driver_failed=$(grep -c '^FAILED: ' "$work/uninstall-$1.out" || true)
  if ! grep -q '^ok: the copy ends' "$work/uninstall-$1.out"; then
    echo "FAILED: uninstall_driver $1: the uninstaller did not reach its end"
    tail -n 5 "$work/uninstall-$1.out" "$work/uninstall-$1.err"
    driver_failed=$((driver_failed + 1))
  fi
  passed=$((passed + driver_passed))
  failed=$((failed + driver_failed))
}
drive_uninstaller no "$ui_dir\\uninstall.exe"
installed_state >"$work/uninstall-state.after"
check "否 leaves the install folder, the shortcuts, the Run value and the Uninstall entry as they were" \
  diff "$work/uninstall-state.before" "$work/uninstall-state.after"
drive_uninstaller yes "$ui_dir\\uninstall.exe" "$ui_dir\\client\\client.conf"
check "是 keeps the changed client.conf" grep -q "the user's own settings" "$ui_installed/client/client.conf"
for file in install-record.txt uninstall.exe demo.exe doc server install.txt files.dcb; do
  check "是 removed $file" test ! -e "$ui_installed/$file"
done
check "是 removed the shortcuts" test -z "$(cd "$users" && find -L . -name '演示程序.lnk' -o -name '使用说明.lnk' -o \
  -name '卸载此程序.lnk')"
run=$(scripts/wine-run.sh reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v demo 2>/dev/null |
  iconv -f GBK -t UTF-8 | tr -d '\r' | sed -n 's/^ *demo *REG_SZ *//p' || true)
check "是 removed the Run value (was: $run)" test -z "$run"
check "是 removed the Uninstall entry" test -z "$(entry_values)"

step "setup.exe, driven from outside"
# The wizard window in a fresh copy of the demo package, on a virtual screen: the driver
# clicks through the pages, installs and ends with 完成; its checks add to the counts.
# ZAR_SCREENSHOTS=<folder> keeps the pictures of the three pages, and of two at 150 %
# (docs/ for the README).
gui="$work/gui"
shots="$work/shots"
mkdir -p "$gui" "$shots"
# zar.exe beside it only for the driver's look at its icon and version resource.
cp build/windows/dist/setup.exe build/windows/dist/zar.exe build/windows/dist/myzib.dat \
  build/windows/tests/ui_win32/setup_driver.exe "$gui/"
rm -rf "$ZAR_WINEPREFIX/drive_c/MyProgram"
# The Wine server kept running above has a desktop without a display, on which no window
# can be made: the window's run starts a server of its own, on the virtual screen.
WINEPREFIX="$ZAR_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
(cd "$gui" && timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" setup_driver.exe \
  "Z:${shots//\//\\}") >"$work/gui.out" 2>"$work/gui.err" || true
gui_passed=$(grep -c '^ok: ' "$work/gui.out" || true)
gui_failed=$(grep -c '^FAILED: ' "$work/gui.out" || true)
grep '^FAILED: ' "$work/gui.out" || true
if ! grep -q '完成 ends the program' "$work/gui.out"; then
  echo "FAILED: setup.exe: the driver did not reach the end"
  tail -n 5 "$work/gui.out" "$work/gui.err"
  gui_failed=$((gui_failed + 1))
fi
echo "setup.exe: $gui_passed passed, $gui_failed failed"
passed=$((passed + gui_passed))
failed=$((failed + gui_failed))
# The window's log is the command line's log.
check "setup.exe's log" diff "$work/install.expected" <(tr -d '\r' <"$work/gui.out" |
  sed -n '/^log:$/,/^end of log$/p' | sed '1d;$d')
for file in demo.exe doc/使用说明.txt client/client.conf server/server.conf install.txt files.dcb; do
  check "setup.exe installed $file" test -f "$installed/$file"
done
for page in licence parameters install; do
  check "screenshot of the $page page" test -s "$shots/windows-$page.png"
done

step "setup.exe at 150 % and 200 %"
# The same window on screens of 144 and 192 DPI (the prefix's LogPixels): the layout
# scaled, every caption whole; the pictures at 150 % go beside the others.
for logpixels in 144 192; do
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
  scripts/wine-run.sh reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$logpixels" /f \
    >/dev/null 2>&1
  WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
  (cd "$gui" && timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24" "$root/scripts/wine-run.sh" setup_driver.exe \
    "Z:${shots//\//\\}" "$logpixels") >"$work/gui-$logpixels.out" 2>"$work/gui-$logpixels.err" || true
  scaled_passed=$(grep -c '^ok: ' "$work/gui-$logpixels.out" || true)
  scaled_failed=$(grep -c '^FAILED: ' "$work/gui-$logpixels.out" || true)
  grep '^FAILED: ' "$work/gui-$logpixels.out" || true
  if ! grep -q 'Yes ends the program' "$work/gui-$logpixels.out"; then
    echo "FAILED: setup.exe at $logpixels DPI: the driver did not reach the end"
    tail -n 5 "$work/gui-$logpixels.out" "$work/gui-$logpixels.err"
    scaled_failed=$((scaled_failed + 1))
  fi
  echo "setup.exe at $logpixels DPI: $scaled_passed passed, $scaled_failed failed"
  passed=$((passed + scaled_passed))
  failed=$((failed + scaled_failed))
done
WINEPREFIX="$ZAR_WINEPREFIX" wineserver -w >/dev/null 2>&1 || true
scripts/wine-run.sh reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
for page in licence parameters; do
  check "screenshot of the $page page at 150 %" test -s "$shots/windows-$page-150.png"
done
if [ -n "${ZAR_SCREENSHOTS:-}" ]; then
  # The pages at 100 % and 150 %; those at 200 % only for the checks.
  cp "$shots"/windows-{licence,parameters,install}.png "$shots"/windows-{licence,parameters}-150.png "$ZAR_SCREENSHOTS/"
fi

step "setup.exe /S, without a window"
# The desktop of the window's install goes first: the silent run makes the same shortcuts
# and Run value, which it leaves alone while they start another folder's program.
(cd "$ZAR_WINEPREFIX/drive_c/users" && find -L . -name '*.lnk' -delete) || true
scripts/wine-run.sh reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v demo /f >/dev/null 2>&1 || true
silent="$work/silent"
mkdir -p "$silent"
cp build/windows/dist/setup.exe build/windows/dist/myzib.dat "$silent/"
mkdir -p "$ZAR_WINEPREFIX/drive_c/some dir with blanks"
sdir='C:\some dir with blanks\演示'
# Typed as at a Windows prompt: the folder after /D= unquoted, its blanks splitting it
# into several arguments that Windows hands over as one line.
status=0
(cd "$silent" && timeout 120 "$root/scripts/wine-run.sh" setup.exe /S /TYPE=client '/LOG=C:\silent setup.log' \
  '/D=C:\some' dir with 'blanks\演示') >"$work/silent.out" 2>"$work/silent.err" || status=$?
check "setup.exe /S exit code 0 (was $status)" test "$status" = 0
{
  echo "安装目录：$sdir"
  for file in read1.txt read3.txt filelist.tcb demo.exe uninstall.exe 'doc\使用说明.txt' 'client\client.conf'; do
    echo "$sdir\\$file己生成"
  done
  echo "创建快捷-演示程序-成功!"
  echo "创建快捷-演示软件-成功!"
  echo "创建快捷-演示软件-成功!"
  echo "自启动创建-$sdir\\demo.exe-成功!"
  echo "创建卸载程序快捷成功!"
  echo "$sdir\\demo.exe己启动!"
} >"$work/silent.expected"
check "setup.exe /S's log file" diff "$work/silent.expected" "$ZAR_WINEPREFIX/drive_c/silent setup.log"
for file in demo.exe client/client.conf install.txt files.dcb; do
  check "setup.exe /S installed $file" test -f "$ZAR_WINEPREFIX/drive_c/some dir with blanks/演示/$file"
done
# A type the demo does not offer: exit code 1 and the reason in the log, no box (a box
# would hold the program until the timeout).
status=0
(cd "$silent" && timeout 120 "$root/scripts/wine-run.sh" setup.exe /S /TYPE=single '/LOG=C:\refused.log' \
  '/D=C:\refused') >/dev/null 2>&1 || status=$?
check "setup.exe /S with a type not offered: exit code 1 (was $status)" test "$status" = 1
check "the refusal in the log" grep -qx '安装包不提供此安装类型：single' "$ZAR_WINEPREFIX/drive_c/refused.log"
check "nothing installed for the refused type" test ! -e "$ZAR_WINEPREFIX/drive_c/refused"
status=0
(cd "$silent" && timeout 120 "$root/scripts/wine-run.sh" setup.exe '/?') >"$work/help.out" 2>/dev/null || status=$?
check "setup.exe /? exit code 0 (was $status)" test "$status" = 0
check "setup.exe /? prints the options to its output" grep -q '/D=目录' "$work/help.out"

step "one file: setup.exe carrying the package, signed and unsigned"
# zar.exe bundle makes it, osslsigncode signs it with a certificate made here, and either
# form installs from a folder that holds nothing else, started from another folder.
onefile="$work/onefile"
mkdir -p "$onefile/empty"
cp build/windows/dist/setup.exe build/windows/dist/myzib.dat build/windows/dist/zar.exe "$onefile/"
status=0
(cd "$onefile" && "$root/scripts/wine-run.sh" zar.exe bundle setup.exe myzib.dat setup-demo.exe) >/dev/null 2>&1 ||
  status=$?
check "zar.exe bundle exit code 0 (was $status)" test "$status" = 0
# What a command prints goes to the log of its check only when it fails.
quietly() { "$@" >"$work/quietly.out" 2>&1 || { tail -n 5 "$work/quietly.out"; return 1; }; }
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$onefile/key.pem" -out "$onefile/cert.pem" -days 2 \
  -subj "/CN=zarsetup test vendor" >/dev/null 2>&1
check "osslsigncode signs the one file" quietly osslsigncode sign -certs "$onefile/cert.pem" -key "$onefile/key.pem" \
  -n "演示软件" -in "$onefile/setup-demo.exe" -out "$onefile/setup-demo-signed.exe"
check "osslsigncode verifies the signed file" quietly osslsigncode verify -CAfile "$onefile/cert.pem" \
  "$onefile/setup-demo-signed.exe"
for form in setup-demo setup-demo-signed; do
  mkdir -p "$onefile/$form" "$ZAR_WINEPREFIX/drive_c/onefile"
  mv "$onefile/$form.exe" "$onefile/$form/"
  status=0
  (cd "$onefile/empty" && timeout 120 "$root/scripts/wine-run.sh" "Z:$(tr / '\\' <<<"$onefile/$form/$form.exe")" /S \
    /TYPE=client "/D=C:\\onefile\\$form") >/dev/null 2>&1 || status=$?
  check "$form.exe /S from an empty folder: exit code 0 (was $status)" test "$status" = 0
  check "$form.exe installed the demo" test -f "$ZAR_WINEPREFIX/drive_c/onefile/$form/client/client.conf"
  check "$form.exe left the current folder empty" test -z "$(ls -A "$onefile/empty")"
done

step "setup.exe stopped with 关闭 → 是"
# A package of 120 files of 400 KB of random bytes (48 MB), with a desktop shortcut and an
# autostart line: the run is still writing files when the question is answered. The
# install folder holds a file of the package beforehand, which must get its content back.
stopping="$work/stopping"
mkdir -p "$stopping/src"
for i in $(seq -w 0 119); do head -c 400000 /dev/urandom >"$stopping/src/f$i.bin"; done
printf '说明\r\n' >"$stopping/src/read1.txt"
printf '安装目录=停止测试\r\n桌面快捷=f000.bin-停止测试\r\n自启动=f001.bin\r\n' >"$stopping/src/read3.txt"
printf '4,3,1,1\r\n1,1,公共组\r\n2,1,f000.bin\r\n1,2,公共组\r\n2,2,f001.bin\r\n' >"$stopping/src/filelist.tcb"
build/test/tools/zar/zar create "$stopping/myzib.dat" -C "$stopping/src" . >/dev/null 2>&1
rm -rf "$stopping/src"
cp build/windows/dist/setup.exe build/windows/tests/ui_win32/stop_driver.exe "$stopping/"
target="$ZAR_WINEPREFIX/drive_c/MyProgram/停止测试"
mkdir -p "$target"
echo "the user's own f000.bin" >"$target/f000.bin"
# What the machine looks like: the install folder with each file's digest, the shortcuts
# and the Run key.
machine_state() {
  (cd "$target" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort)
  (cd "$ZAR_WINEPREFIX/drive_c/users" && find -L . -name '*.lnk' | sort)
  scripts/wine-run.sh reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' 2>/dev/null | tr -d '\r' || true
}
machine_state >"$work/state.before"
(cd "$stopping" && timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$root/scripts/wine-run.sh" stop_driver.exe) \
  >"$work/stop.out" 2>"$work/stop.err" || true
grep '^FAILED: ' "$work/stop.out" || true
stop_passed=$(grep -c '^ok: ' "$work/stop.out" || true)
stop_failed=$(grep -c '^FAILED: ' "$work/stop.out" || true)
if ! grep -q '^ok: 是 stops the run' "$work/stop.out"; then
  echo "FAILED: stop_driver: the stopped run did not end with exit code 2"
  tail -n 5 "$work/stop.out" "$work/stop.err"
  stop_failed=$((stop_failed + 1))
fi
passed=$((passed + stop_passed))
failed=$((failed + stop_failed))
check "the stopped run wrote files before it was stopped" grep -q '停止测试\\f001.bin己生成' "$work/stop.out"
machine_state >"$work/state.after"
check "the install folder, the shortcuts and the Run key are as before the stopped run" \
  diff "$work/state.before" "$work/state.after"

elapsed=$(($(date +%s) - started))
echo "Windows part took $elapsed s ($skipped skipped)"
echo "windows: $passed passed, $failed failed"
[ "$failed" = 0 ]
