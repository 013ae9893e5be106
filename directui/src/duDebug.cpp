/*
 * Formats a trace message, cut to 511 characters, numbers it from 0 and sends the line to the
 * debugger and then to the sink, if one is set.
 */
#include "duDebug.h"
#include <stdarg.h>
#include <stdio.h>

namespace {
int g_traceNumber = 0;
DebugTraceSink g_sink = nullptr;
}

void SetDebugTraceSink(DebugTraceSink sink) { g_sink = sink; }

void DebugTrace(const wchar_t* format, ...)
{
    if (!format)
        return;
    wchar_t message[512];
    va_list args;
    va_start(args, format);
    _vsnwprintf(message, 511, format, args);
    va_end(args);
    message[511] = 0;
    wchar_t line[540];
    _snwprintf(line, 539, L"[%d]%s", g_traceNumber++, message);
    line[539] = 0;
    OutputDebugStringW(line);
    if (g_sink)
        g_sink(line);
}
