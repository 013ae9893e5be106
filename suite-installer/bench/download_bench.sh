#!/bin/bash
# The installer's download engine beside curl, on the same 50 MB from the local server stand-in.
set -eu
exe=$1
port=$(cat "$STANDIN_DIR/port")
size=$((50 * 1024 * 1024))
url="http://127.0.0.1:$port/gen/$size.bin"
speed=$(curl -s -o /dev/null -w '%{speed_download} %{time_total}' "$url")
read -r bps secs <<<"$speed"
awk -v b="$bps" -v s="$secs" -v n="$size" \
  'BEGIN { printf "%-52s %8.2f MB/s  (%d bytes in %.1f s)\n", "curl (native, same server, same run)", b / 1048576, n, s }'
cd "$(dirname "$exe")"
"$WINE_RUN" "$(basename "$exe")"
