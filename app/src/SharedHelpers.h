// Small helpers shared by the main program's windows and workers. None keeps state; each may
// be called on the UI thread or on a worker thread.
#pragma once

#include <afxwin.h>
#include <atlimage.h>
#include <wininet.h>

class TiXmlNode;

// The program's folder, ending in a backslash.
CString GetModuleDirectory();
// TRUE on Windows Vista and later (major version 6 or more); FALSE when it cannot be read.
BOOL IsVistaOrLater();

// Code-page conversions. Utf8ToAnsi trims the input in place (white space at both ends) and
// leaves the output alone when the input is empty; the others answer empty when they fail.
void Utf8ToAnsi(CString& input, CString& output);
CString WideToUtf8(const CStringW& text);
CString WideToOem(const CStringW& text);
CStringW AnsiToWide(const CString& text);

// Percent-encodes the UTF-8 form of the text: letters and digits stay, every other byte is
// "%XX"; then the whole result is upper-cased (servers that take these values rely on it).
CStringW UrlEncodeUtf8(const CStringW& text);
// Exact, case-sensitive comparison.
bool TextDiffers(const CString& a, const CString& b);

// The text (first child text node) or a named attribute of an element node; empty for other
// nodes and for NULL. TRUE when the result is not empty.
BOOL GetNodeText(const TiXmlNode* node, CString& text);
BOOL GetNodeAttribute(const TiXmlNode* node, const char* name, CString& value);

// PNG pictures for per-pixel alpha drawing: the colours of 32-bit images are premultiplied
// by alpha; images of fewer bits are left as they are.
BOOL LoadPngResource(CImage* image, UINT id, LPCTSTR type);
BOOL LoadPngFile(const char* path, CImage& image);

// A form POST (application/x-www-form-urlencoded, Accept-Language zh-cn, optional referer)
// through the system's proxy settings. The reply of a 200 answer, converted from UTF-8 and
// trimmed; empty on any other status, on a connection failure and on a reply above
// kMaxFormReply bytes.
const DWORD kMaxFormReply = 1024 * 1024;
CString HttpPostForm(const char* host, const char* path, const char* body, const char* referer, INTERNET_PORT port);

// Runs a command line with its window hidden and waits for the process to end. A command
// that cannot be started is ignored.
void RunProcessAndWait(const char* commandLine);
