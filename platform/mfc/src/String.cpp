// Code-page conversions and string-table access behind CString and CStringW.
#include "afx.h"

namespace afx_detail {

int WideToAnsiLength(const wchar_t* src, int len) {
  return len > 0 ? ::WideCharToMultiByte(CP_ACP, 0, src, len, NULL, 0, NULL, NULL) : 0;
}

void WideToAnsi(const wchar_t* src, int len, char* dst, int dstLen) {
  if (len > 0 && dstLen > 0) ::WideCharToMultiByte(CP_ACP, 0, src, len, dst, dstLen, NULL, NULL);
}

int AnsiToWideLength(const char* src, int len) {
  return len > 0 ? ::MultiByteToWideChar(CP_ACP, 0, src, len, NULL, 0) : 0;
}

void AnsiToWide(const char* src, int len, wchar_t* dst, int dstLen) {
  if (len > 0 && dstLen > 0) ::MultiByteToWideChar(CP_ACP, 0, src, len, dst, dstLen);
}

// String tables are blocks of 16 counted UTF-16 strings; block n holds ids 16*(n-1) .. 16*n-1.
// Reading the block directly gives the whole text, however long, without a fixed buffer.
const wchar_t* FindStringResource(HINSTANCE inst, UINT id, int* len) {
  *len = 0;
  HRSRC res = ::FindResourceW(inst, MAKEINTRESOURCEW((id >> 4) + 1), (LPCWSTR)RT_STRING);
  if (!res) return NULL;
  HGLOBAL mem = ::LoadResource(inst, res);
  const WORD* p = mem ? static_cast<const WORD*>(::LockResource(mem)) : NULL;
  if (!p) return NULL;
  const DWORD size = ::SizeofResource(inst, res) / sizeof(WORD);
  const WORD* end = p + size;
  for (UINT i = 0; i < (id & 15); ++i) {
    if (p >= end) return NULL;
    p += 1 + *p;
  }
  if (p >= end || *p == 0 || p + 1 + *p > end) return NULL;
  *len = *p;
  return reinterpret_cast<const wchar_t*>(p + 1);
}

}  // namespace afx_detail
