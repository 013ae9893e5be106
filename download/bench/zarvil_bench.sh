#!/usr/bin/env bash
# Runs the Zarvil benchmark under Wine (the bare WinINet loop beside it) and the same downloads
# with curl (native), then prints the throughputs and their ratios. Environment from ./dev bench: BUILD, WINE_RUN, STANDIN_DIR.
set -euo pipefail
exe=$1
port=$(cat "$STANDIN_DIR/port")
base="http://127.0.0.1:$port/gen"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

zarvil=$(cd "$(dirname "$exe")" && "$WINE_RUN" "$(basename "$exe")" | tr -d '\r')
echo "$zarvil"

now_ms() { date +%s%3N; }
curl_phase() { # phase size count
  local phase=$1 size=$2 count=$3 args=() i start end
  for ((i = 0; i < count; i++)); do args+=(-o "$out/$phase-$i.bin" "$base/$size.bin?n=$i"); done
  start=$(now_ms)
  if [ "$count" -gt 1 ]; then
    curl -sSf --no-progress-meter --parallel --parallel-max 10 "${args[@]}"
  else
    curl -sSf "${args[@]}"
  fi
  end=$(now_ms)
  rm -f "$out"/"$phase"-*.bin
  awk -v p="$phase" -v b=$((size * count)) -v ms=$((end - start)) \
    'BEGIN { printf "curl %s bytes=%d ms=%d MBps=%.2f\n", p, b, ms, b / 1048576 / (ms / 1000) }'
}
curl_out=$(curl_phase one_200MB $((200 << 20)) 1; curl_phase ten_20MB $((20 << 20)) 10
  curl_phase ten_200MB $((200 << 20)) 10)
echo "$curl_out"

printf '%s\n%s\n' "$zarvil" "$curl_out" | awk '
  { split($3, b, "="); split($4, t, "="); bytes[$1] += b[2]; ms[$1] += t[2];
    split($5, r, "="); rate[$1 " " $2] = r[2] }
  END {
    for (p in rate) { split(p, k, " "); if (k[1] == "zarvil") phases[k[2]] = 1 }
    for (ph in phases)
      if (rate["curl " ph] > 0)
        printf "ratio %s zarvil/curl=%.3f\n", ph, rate["zarvil " ph] / rate["curl " ph]
    for (ph in phases)
      if (rate["bare " ph] > 0)
        printf "ratio %s zarvil/bare=%.3f\n", ph, rate["zarvil " ph] / rate["bare " ph]
    for (ph in phases)
      if (ph != "one_200MB" && rate["zarvil one_200MB"] > 0)
        printf "ratio zarvil %s/one_200MB=%.3f\n", ph, rate["zarvil " ph] / rate["zarvil one_200MB"]
    z = bytes["zarvil"] / 1048576 / (ms["zarvil"] / 1000); c = bytes["curl"] / 1048576 / (ms["curl"] / 1000)
    printf "total zarvil MBps=%.2f curl MBps=%.2f ratio zarvil/curl=%.3f\n", z, c, z / c
  }'
