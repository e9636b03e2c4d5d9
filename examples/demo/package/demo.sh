#!/bin/sh
# The demo package's program. It only notes in its own folder that it ran, then ends:
# the shortcuts and the autostart entry have something harmless to start.
dir=$(cd "$(dirname "$0")" && pwd) || exit 1
printf '%s 演示程序运行了一次\n' "$(date '+%Y-%m-%d %H:%M:%S')" >> "$dir/demo.log"
