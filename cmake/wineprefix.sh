#!/usr/bin/env bash
# Makes the Wine prefix of a build folder once: 64-bit (so 32-bit programs run under WOW64
# and IsWow64Process is TRUE, as on a 64-bit Windows 7), Windows 7, CJK fonts for the
# Chinese UI fonts, and the browser engine's download address on loopback.
set -eu
build=$1
# The harness's own Wine calls stay quiet and take no overrides from the caller.
WINEDEBUG=-all WINEDLLOVERRIDES=
. "$(dirname "$0")/wine-env.sh" "$build"
[ -f "$WINEPREFIX/.ready" ] && exit 0
exec 9>"$build/.wineprefix.lock"; flock 9
[ -f "$WINEPREFIX/.ready" ] && exit 0
rm -rf "$WINEPREFIX"
echo "[wine] creating $WINEPREFIX" >&2
wineboot -i </dev/null >/dev/null 2>&1 9>&-
# Wine links the user's Desktop, Documents and the like to the Linux home folder: every prefix
# would share it, and tests would write into it. Each prefix gets folders of its own.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
done
reg=$(mktemp --suffix=.reg)
font="WenQuanYi Micro Hei"
{ printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine]\r\n"Version"="win7"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\MSHTML]\r\n"GeckoUrl"="http://127.0.0.1:9/gecko"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Mono]\r\n"MonoUrl"="http://127.0.0.1:9/mono"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for f in 微软雅黑 "Microsoft YaHei" 宋体 SimSun 新宋体 NSimSun 黑体 SimHei; do
    printf '"%s"="%s"\r\n' "$f" "$font"
  done
  printf '\r\n'
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1 9>&-
rm -f "$reg"
wineserver -w 9>&-
touch "$WINEPREFIX/.ready"
