/*
 * Converts text between UTF-8, the ANSI and OEM code pages and UTF-16, with UTF-16 as the middle
 * form. The public conversions choose a code page and leave the work to ToWide and FromWide. Empty
 * text, or text that Windows cannot convert, comes back as an empty string.
 */
#include "SharedHelpers.h"

namespace {

CStringW ToWide(UINT codePage, const char* text, int length) {
  if (length <= 0)
    return CStringW();
  // The first call only counts. The length is explicit, so n includes no terminator and is exactly
  // what ReleaseBuffer needs.
  int n = ::MultiByteToWideChar(codePage, 0, text, length, NULL, 0);
  if (n <= 0)
    return CStringW();
  CStringW wide;
  ::MultiByteToWideChar(codePage, 0, text, length, wide.GetBuffer(n), n);
  wide.ReleaseBuffer(n);
  return wide;
}

CString FromWide(UINT codePage, const wchar_t* text, int length) {
  if (length <= 0)
    return CString();
  int n = ::WideCharToMultiByte(codePage, 0, text, length, NULL, 0, NULL, NULL);
  if (n <= 0)
    return CString();
  CString narrow;
  ::WideCharToMultiByte(codePage, 0, text, length, narrow.GetBuffer(n), n, NULL, NULL);
  narrow.ReleaseBuffer(n);
  return narrow;
}

}  // namespace

// Trims the caller's input in place. An empty input leaves output as it was; otherwise output is
// emptied before input is read, so the two must be separate strings.
void Utf8ToAnsi(CString& input, CString& output) {
  if (input.IsEmpty())
    return;
  input.Trim();
  output.Empty();
  CStringW wide = ToWide(CP_UTF8, input, input.GetLength());
  output = FromWide(CP_ACP, wide, wide.GetLength());
}

CString WideToUtf8(const CStringW& text) { return FromWide(CP_UTF8, text, text.GetLength()); }

CString WideToOem(const CStringW& text) { return FromWide(CP_OEMCP, text, text.GetLength()); }

CStringW AnsiToWide(const CString& text) { return ToWide(CP_ACP, text, text.GetLength()); }

CStringW UrlEncodeUtf8(const CStringW& text) {
  static const char kHex[] = "0123456789ABCDEF";
  CString utf8 = WideToUtf8(text);
  CString encoded;
  for (int i = 0; i < utf8.GetLength(); ++i) {
    unsigned char c = (unsigned char)utf8[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      encoded += (char)c;
    } else {
      // The byte C3 gives 12 and 3, hence "%C3".
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  encoded.MakeUpper();
  return CStringW(encoded);
}

bool TextDiffers(const CString& a, const CString& b) { return a.Compare(b) != 0; }
