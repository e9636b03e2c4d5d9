#!/usr/bin/env bash
# The fleet example against this machine: a local connection, a throwaway home and install
# directory. Installs from a one-file installer, runs again (nothing may change), updates
# to a second version, and removes the program.
#   examples/ansible/test.sh ZAR SETUP DEMO_ARCHIVE
# Exit 77 (a skip for CTest) only when ansible-playbook is not installed.
set -euo pipefail
zar=$(realpath "$1") setup=$(realpath "$2") archive=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
command -v ansible-playbook >/dev/null || { echo "ansible-playbook is not installed (scripts/deps.sh test installs it)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zar-ansible.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp" ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_DIRS="$work/xdg"
export ANSIBLE_NOCOLOR=1 ANSIBLE_PYTHON_INTERPRETER=auto_silent ANSIBLE_RETRY_FILES_ENABLED=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME" "$TMPDIR" "$work/xdg"
dir="$work/opt/演示软件"
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

# Two versions of the one-file installer: the demo package, and the same with a changed
# manual.
"$zar" bundle "$setup" "$archive" "$work/setup-demo-1"
"$zar" extract "$archive" -C "$work/v2" >/dev/null
manual=$(find "$work/v2" -name '使用说明.txt')
echo "第二版" >>"$manual"
(cd "$work/v2" && "$zar" create "$work/v2.dat" . >/dev/null 2>&1)
"$zar" bundle "$setup" "$work/v2.dat" "$work/setup-demo-2"

# Runs a playbook; its recap line for localhost must show `changed` changes, and no
# failure.
play() {
  local changed=$1 book=$2
  shift 2
  local out="$work/$book-$changed.out"
  if ! ansible-playbook -i "$here/inventory.ini" "$here/$book" -e install_dir="$dir" "$@" >"$out" 2>&1; then
    fail "$book ($*) failed"
    tail -n 30 "$out"
    return
  fi
  grep -Eq "^localhost +: ok=[0-9]+ +changed=$changed +unreachable=0 +failed=0" "$out" ||
    { fail "$book ($*): expected changed=$changed"; grep '^localhost' "$out" || tail -n 30 "$out"; }
}

play 3 install.yml -e installer="$work/setup-demo-1"
[ -f "$dir/install-record.txt" ] || fail "the first run installed nothing"
[ -f "$dir/client/client.conf" ] || fail "the client type was not installed"
grep -q '第二版' "$dir/doc/使用说明.txt" && fail "version 1 carries the second version's manual"
play 0 install.yml -e installer="$work/setup-demo-1"
play 2 install.yml -e installer="$work/setup-demo-2"
grep -q '第二版' "$dir/doc/使用说明.txt" || fail "the update did not install version 2"
play 0 install.yml -e installer="$work/setup-demo-2"
play 2 remove.yml
[ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null | grep -v '^demo.log$')" ] && fail "the removal left: $(ls -A "$dir")"
[ -e "$dir.setup" ] && fail "the removal left the copied installer"
play 0 remove.yml
if [ "$failed" -ne 0 ]; then
  echo "$failed checks failed"
  exit 1
fi
echo "fleet example: install, rerun, update, rerun, remove, rerun passed"
