# Sourced with a build folder as $1: the environment of every Wine program of that build.
# Its own prefix, 64-bit so that 32-bit programs run under WOW64; the users' locale (ANSI and
# OEM code page 936); no menu entries; no debugger on a crash (the program ends at once
# instead of waiting for a time-out); no browser or .NET engine to download.
export WINEPREFIX=$1/wineprefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
