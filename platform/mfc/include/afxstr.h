// afxstr.h - CString (8-bit, ANSI code page) and CStringW (UTF-16).
//
// Included by afx.h; include that instead.
//
// Layout: a CString is one pointer to its characters; a small header (length and capacity)
// sits just before them. The buffer comes from msvcrt's malloc, which every module of the
// suite shares, so a CString built in one DLL may be assigned, grown or destroyed in another.
// The empty string points at a header with capacity 0, which no module ever frees.
//
// Multibyte rules (narrow strings): indexes and lengths count bytes, as in the ANSI code
// page. Searching, case mapping, trimming and replacing step over double-byte characters as
// a whole, so a trail byte that happens to be '\\' or an ASCII letter is never matched or
// changed on its own.
//
// Passing a CString through "..." (printf, Format) is not possible with this compiler; cast
// it: str.Format("%s", (LPCTSTR)other) or other.GetString(). Linking the `mfc` target turns
// the attempt into a compile error instead of garbage output.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <tchar.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <new>
#include <type_traits>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif

// The resource modules LoadString(nID) reads: the current one, then the chain of resource
// DLLs (kept by the window half of the layer).
HINSTANCE AFXAPI AfxGetResourceHandle();
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

namespace afx_detail {

// Sits directly in front of the characters, so the header is found by stepping back one struct
// from the text pointer. Both counts are in characters of the string's own type, not bytes, and
// leave out the terminator that follows the text.
struct CStringData {
  int nDataLength;   // characters in use, not counting the terminator
  int nAllocLength;  // characters that fit, not counting the terminator; 0: the shared empty string
};

// The empty string of this module: on the heap and never freed, so that an empty CString made
// by a DLL stays valid after that DLL is unloaded.
template <typename T>
T* MakeEmptyChars() noexcept {
  // Same shape as an ordinary string allocation: a header followed at once by the characters, here
  // just the terminator. Code that steps back from the returned pointer therefore finds a valid
  // header.
  struct Block {
    CStringData header;
    T terminator;
  };
  Block* b = static_cast<Block*>(::malloc(sizeof(Block)));
  // The callers are noexcept and need a non-null pointer, so there is no way to report a failed
  // allocation.
  if (!b) ::abort();
  b->header.nDataLength = 0;
  b->header.nAllocLength = 0;
  b->terminator = 0;
  return &b->terminator;
}

template <typename T>
inline T* EmptyChars() noexcept {
  // Initialised on first use and kept for the life of the module; narrow and wide strings each
  // have their own.
  static T* const chars = MakeEmptyChars<T>();
  return chars;
}

// The answer depends on the ANSI code page in force. On a single-byte code page no byte is a lead
// byte, and the stepping loops below move one byte at a time.
inline bool IsLeadByte(char c) { return ::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

// Length in units of the character starting at p (1 or 2 for narrow, always 1 for wide).
inline int CharUnits(const char* p) { return (IsLeadByte(*p) && p[1] != 0) ? 2 : 1; }
// Each UTF-16 unit counts as one character, so a surrogate pair is passed in two steps.
inline int CharUnits(const wchar_t*) { return 1; }

// Null has length 0; this is what lets the constructors and operators below take a null pointer as
// empty text.
inline int StrLen(const char* p) { return p ? static_cast<int>(strlen(p)) : 0; }
inline int StrLen(const wchar_t* p) { return p ? static_cast<int>(wcslen(p)) : 0; }

// Space and the codes 9 to 13 (tab to carriage return), whatever the locale. The wide overload
// asks the C runtime instead and may accept further characters.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsSpace(wchar_t c) { return ::iswspace(c) != 0; }

template <typename T>
inline T AsciiUpper(T c) { return (c >= 'a' && c <= 'z') ? static_cast<T>(c - 'a' + 'A') : c; }
template <typename T>
inline T AsciiLower(T c) { return (c >= 'A' && c <= 'Z') ? static_cast<T>(c - 'A' + 'a') : c; }

// Returns the length without the terminator, or a negative value on error. It consumes args, so a
// caller that formats afterwards needs a second va_list.
inline int FormatLength(const char* fmt, va_list args) { return _vscprintf(fmt, args); }
inline int FormatLength(const wchar_t* fmt, va_list args) { return _vscwprintf(fmt, args); }
// size includes room for the terminator: for a measured length n the caller passes n + 1.
inline void FormatInto(char* buf, int size, const char* fmt, va_list args) { _vsnprintf(buf, size, fmt, args); }
inline void FormatInto(wchar_t* buf, int size, const wchar_t* fmt, va_list args) { _vsnwprintf(buf, size, fmt, args); }

// Code-page conversions used by the cross-type constructors (CP_ACP, as the users' PCs expect).
int WideToAnsiLength(const wchar_t* src, int len);
// Used in pairs with the length function above: measure first, get a buffer of that length, then
// convert with the same length as dstLen.
void WideToAnsi(const wchar_t* src, int len, char* dst, int dstLen);
int AnsiToWideLength(const char* src, int len);
void AnsiToWide(const char* src, int len, wchar_t* dst, int dstLen);

// String resources are stored as UTF-16; returns the resource text in place, or nullptr.
const wchar_t* FindStringResource(HINSTANCE inst, UINT id, int* len);

}  // namespace afx_detail

// Owns one buffer per string; copies are deep and moves hand the pointer over. m_pszData is never
// null: it points at a private buffer or at the shared empty string, which must not be written to.
// Methods that lengthen the text call Reserve, write the characters, then call SetLength to record
// the length and place the terminator.
template <typename T>
class CStringT {
 public:
  typedef T XCHAR;
  typedef T* PXSTR;
  typedef const T* PCXSTR;
  // The other character type, wchar_t for a narrow string and char for a wide one. Overloads
  // taking PCYSTR convert through the code page.
  typedef typename std::conditional<sizeof(T) == 1, wchar_t, char>::type YCHAR;
  typedef const YCHAR* PCYSTR;

  CStringT() noexcept : m_pszData(EmptyChars()) {}
  // m_pszData must point at the empty string before Assign runs, because Assign and Reserve read
  // the header behind it.
  CStringT(const CStringT& src) : m_pszData(EmptyChars()) { Assign(src.m_pszData, src.GetLength()); }
  // The source is left as a valid empty string, so its destructor frees nothing and it can be used
  // again.
  CStringT(CStringT&& src) noexcept : m_pszData(src.m_pszData) { src.m_pszData = EmptyChars(); }
  CStringT(PCXSTR psz) : m_pszData(EmptyChars()) { Assign(psz, afx_detail::StrLen(psz)); }
  // nLength is taken as given, with no search for a terminator, so zeros inside the text are kept.
  // A null pch gives an empty string.
  CStringT(PCXSTR pch, int nLength) : m_pszData(EmptyChars()) { Assign(pch, pch ? nLength : 0); }
  CStringT(PCYSTR psz) : m_pszData(EmptyChars()) { AssignOther(psz, afx_detail::StrLen(psz)); }
  CStringT(PCYSTR pch, int nLength) : m_pszData(EmptyChars()) { AssignOther(pch, pch ? nLength : 0); }
  // Goes through const char*: a plain copy for the narrow string, a code-page conversion for the
  // wide one.
  explicit CStringT(const unsigned char* psz) : CStringT(reinterpret_cast<const char*>(psz)) {}
  // A repeat count of 0 or less gives an empty string; ('x', 3) gives "xxx".
  CStringT(T ch, int nRepeat = 1) : m_pszData(EmptyChars()) {
    if (nRepeat > 0) {
      PXSTR p = GetBuffer(nRepeat);
      for (int i = 0; i < nRepeat; ++i) p[i] = ch;
      ReleaseBuffer(nRepeat);
    }
  }
  ~CStringT() { Free(); }

  CStringT& operator=(const CStringT& src) {
    if (this != &src) Assign(src.m_pszData, src.GetLength());
    return *this;
  }
  CStringT& operator=(CStringT&& src) noexcept {
    // Without this test a self-move would free the buffer and then take the freed pointer back.
    if (this != &src) {
      Free();
      m_pszData = src.m_pszData;
      src.m_pszData = EmptyChars();
    }
    return *this;
  }
  // psz may point into this same string, as in s = (LPCTSTR)s + 2; Assign handles the overlap.
  CStringT& operator=(PCXSTR psz) { Assign(psz, afx_detail::StrLen(psz)); return *this; }
  CStringT& operator=(PCYSTR psz) { AssignOther(psz, afx_detail::StrLen(psz)); return *this; }
  CStringT& operator=(T ch) { Assign(&ch, 1); return *this; }

  CStringT& operator+=(const CStringT& s) { Append(s.m_pszData, s.GetLength()); return *this; }
  CStringT& operator+=(PCXSTR psz) { Append(psz, afx_detail::StrLen(psz)); return *this; }
  // Converts to this string's type first, then appends the result.
  CStringT& operator+=(PCYSTR psz) { return *this += CStringT(psz); }
  CStringT& operator+=(T ch) { Append(&ch, 1); return *this; }

  // These operators pass explicit lengths to Concat, so zeros inside a CStringT operand survive,
  // while a plain pointer operand ends at its first zero.
  friend CStringT operator+(const CStringT& a, const CStringT& b) { return Concat(a.m_pszData, a.GetLength(), b.m_pszData, b.GetLength()); }
  friend CStringT operator+(const CStringT& a, PCXSTR b) { return Concat(a.m_pszData, a.GetLength(), b, afx_detail::StrLen(b)); }
  friend CStringT operator+(PCXSTR a, const CStringT& b) { return Concat(a, afx_detail::StrLen(a), b.m_pszData, b.GetLength()); }
  friend CStringT operator+(const CStringT& a, T b) { return Concat(a.m_pszData, a.GetLength(), &b, 1); }
  friend CStringT operator+(T a, const CStringT& b) { return Concat(&a, 1, b.m_pszData, b.GetLength()); }

  // The comparison operators all go through Compare, which stops at the first zero, so text after
  // an embedded zero does not count.
  friend bool operator==(const CStringT& a, const CStringT& b) { return a.Compare(b) == 0; }
  friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
  // With the pointer on the left, the string's own Compare is called with the operands swapped.
  // The ordering operators therefore reverse their test: a < b becomes b.Compare(a) > 0.
  friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CStringT& a, const CStringT& b) { return a.Compare(b) != 0; }
  friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
  friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
  friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
  friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
  friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
  friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
  friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
  friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
  friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
  friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
  friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
  friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
  friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

  // The pointer is never null, but it is valid only until the string is next reallocated, emptied,
  // assigned or destroyed.
  operator PCXSTR() const noexcept { return m_pszData; }
  PCXSTR GetString() const noexcept { return m_pszData; }
  int GetLength() const noexcept { return Header()->nDataLength; }
  int GetAllocLength() const noexcept { return Header()->nAllocLength; }
  bool IsEmpty() const noexcept { return GetLength() == 0; }
  // Gives the buffer back, unlike assigning empty text, which sets the length to 0 and keeps the
  // capacity.
  void Empty() { Free(); m_pszData = EmptyChars(); }

  // Any index outside the text gives 0, including an index equal to the length.
  T GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_pszData[i] : T(0); }
  // Ignores an index outside the text, so it can neither lengthen the string nor overwrite the
  // terminator.
  void SetAt(int i, T ch) {
    if (i >= 0 && i < GetLength()) m_pszData[i] = ch;
  }
  // A template so that any integer index beats the built-in subscript through operator PCXSTR.
  template <typename I, typename = typename std::enable_if<std::is_integral<I>::value>::type>
  T operator[](I i) const { return GetAt(static_cast<int>(i)); }

  void SetString(PCXSTR psz) { *this = psz; }
  void SetString(PCXSTR pch, int n) { Assign(pch, pch ? n : 0); }
  void Append(PCXSTR psz) { Append(psz, afx_detail::StrLen(psz)); }
  void Append(const CStringT& s) { Append(s.m_pszData, s.GetLength()); }
  void Append(PCXSTR pch, int n) {
    if (!pch || n <= 0) return;
    const int oldLen = GetLength();
    // Reserve may move the buffer, which would leave a pointer into our own text dangling. Such a
    // pointer is kept as an offset and rebuilt afterwards. For s = "abc" and s += s the offset is
    // 0, the buffer grows to hold 6, and the first 3 characters are copied to position 3, giving
    // "abcabc".
    const bool inside = pch >= m_pszData && pch <= m_pszData + oldLen;
    const int offset = inside ? static_cast<int>(pch - m_pszData) : 0;
    Reserve(oldLen + n);
    memmove(m_pszData + oldLen, inside ? m_pszData + offset : pch, n * sizeof(T));
    SetLength(oldLen + n);
  }
  void AppendChar(T ch) { Append(&ch, 1); }

  // printf forms as msvcrt knows them (%I64d, %S for the other character type, ...).
  int Format(PCXSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
    return GetLength();
  }
  int Format(UINT nFormatID, ...) {
    CStringT fmt;
    // The format is loaded before this string is touched, so a missing resource returns 0 and
    // leaves the old text in place.
    if (!fmt.LoadString(nFormatID)) return 0;
    va_list args;
    va_start(args, nFormatID);
    FormatV(fmt, args);
    va_end(args);
    return GetLength();
  }
  void AppendFormat(PCXSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // Formatted into a separate string, so the arguments may point into this one; if formatting
    // fails, nothing is appended.
    CStringT more;
    more.FormatV(fmt, args);
    va_end(args);
    Append(more);
  }
  void FormatV(PCXSTR fmt, va_list args) {
    if (!fmt) { Empty(); return; }
    // The measuring pass uses up its va_list. It gets a copy so that the writing pass still starts
    // at the first argument.
    va_list copy;
    va_copy(copy, args);
    const int n = afx_detail::FormatLength(fmt, copy);
    va_end(copy);
    // A negative result is a formatting error and is treated like empty output.
    if (n <= 0) { Empty(); return; }
    // The arguments may point into this string, as in s.Format("%s!", (LPCTSTR)s), so the old text
    // must stay intact until the output is complete.
    CStringT out;
    // GetBuffer(n) leaves room for n characters and the terminator, hence n + 1. Formatting 42
    // with "%d" gives n = 2 and a size of 3.
    afx_detail::FormatInto(out.GetBuffer(n), n + 1, fmt, args);
    out.ReleaseBuffer(n);
    *this = static_cast<CStringT&&>(out);
  }

  BOOL LoadString(UINT nID) {
    if (LoadString(AfxGetResourceHandle(), nID)) return TRUE;
    // String resources are stored in blocks of 16, and a block's resource number is nID / 16 + 1.
    // For nID 100 that is 6 + 1 = 7, the block with strings 96 to 111.
    HINSTANCE other = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
    // The current module has already been tried, so getting it back means there is nowhere else to
    // look.
    return other != AfxGetResourceHandle() && LoadString(other, nID);
  }
  BOOL LoadString(HINSTANCE hInst, UINT nID) {
    int len = 0;
    // The text is used in place and by its length, since strings in a resource block are counted,
    // not zero-terminated.
    const wchar_t* text = afx_detail::FindStringResource(hInst, nID, &len);
    if (!text) return FALSE;
    if constexpr (sizeof(T) == sizeof(wchar_t)) {
      Assign(reinterpret_cast<PCXSTR>(text), len);
    } else {
      AssignOther(text, len);
    }
    return TRUE;
  }

  // Searches return a byte (narrow) or unit (wide) index, or -1.
  int Find(T ch, int start = 0) const {
    const int len = GetLength();
    if (start < 0) start = 0;
    for (int i = start; i < len; i += afx_detail::CharUnits(m_pszData + i)) {
      // The width test stops a lead byte from matching ch. The walk steps by whole characters from
      // start, so start must itself be a character boundary.
      if (m_pszData[i] == ch && afx_detail::CharUnits(m_pszData + i) == 1) return i;
    }
    return -1;
  }
  int Find(PCXSTR sub, int start = 0) const {
    const int len = GetLength();
    const int subLen = afx_detail::StrLen(sub);
    if (start < 0) start = 0;
    if (start > len || !sub) return -1;
    // An empty sub matches at once at start, even when start equals the length. Requiring i +
    // subLen <= len keeps the comparison inside the text.
    for (int i = start; i + subLen <= len; i += afx_detail::CharUnits(m_pszData + i)) {
      if (memcmp(m_pszData + i, sub, subLen * sizeof(T)) == 0) return i;
    }
    return -1;
  }
  int ReverseFind(T ch) const {
    // Scans forward and remembers the last match, because reading backwards cannot tell a trail
    // byte from a single-byte character.
    int found = -1;
    const int len = GetLength();
    for (int i = 0; i < len; i += afx_detail::CharUnits(m_pszData + i)) {
      if (m_pszData[i] == ch && afx_detail::CharUnits(m_pszData + i) == 1) found = i;
    }
    return found;
  }
  int FindOneOf(PCXSTR set) const {
    const int len = GetLength();
    for (int i = 0; i < len; i += afx_detail::CharUnits(m_pszData + i)) {
      if (InSet(m_pszData + i, set)) return i;
    }
    return -1;
  }

  // n is clipped to the text but not moved to a character boundary; with double-byte text the
  // caller chooses where to cut.
  CStringT Left(int n) const {
    if (n < 0) n = 0;
    if (n >= GetLength()) return *this;
    return CStringT(m_pszData, n);
  }
  CStringT Right(int n) const {
    const int len = GetLength();
    if (n < 0) n = 0;
    if (n >= len) return *this;
    return CStringT(m_pszData + len - n, n);
  }
  // The full length is more than enough as a count; the other overload clips it to what follows
  // first.
  CStringT Mid(int first) const { return Mid(first, GetLength()); }
  CStringT Mid(int first, int count) const {
    const int len = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first > len) first = len;
    // first is already within 0 to len, so len - first cannot be negative, and comparing this way
    // avoids the overflow that first + count could cause. Mid(7, 100) on "report.txt" has 10 - 7 =
    // 3 characters left and returns "txt".
    if (count > len - first) count = len - first;
    if (first == 0 && count == len) return *this;
    return CStringT(m_pszData + first, count);
  }
  CStringT SpanIncluding(PCXSTR set) const {
    int i = 0;
    const int len = GetLength();
    while (i < len && InSet(m_pszData + i, set)) i += afx_detail::CharUnits(m_pszData + i);
    return Left(i);
  }
  CStringT SpanExcluding(PCXSTR set) const {
    // A null set matches nothing, so the whole string comes back, whereas SpanIncluding then
    // returns an empty one.
    const int i = FindOneOf(set);
    return i < 0 ? *this : Left(i);
  }
  // Next token after `start` (separators in `set`); start becomes -1 when nothing is left.
  CStringT Tokenize(PCXSTR set, int& start) const {
    const int len = GetLength();
    if (start < 0 || start >= len) { start = -1; return CStringT(); }
    // Leading separators are skipped as a run, so empty tokens are not returned between
    // neighbouring separators. With "a,b;;c" and the set ",;", calls from start 0 return "a"
    // (start 2), "b" (start 4) and "c" (start 6); the next call sets start to -1.
    int i = start;
    while (i < len && InSet(m_pszData + i, set)) i += afx_detail::CharUnits(m_pszData + i);
    if (i >= len) { start = -1; return CStringT(); }
    int end = i;
    while (end < len && !InSet(m_pszData + end, set)) end += afx_detail::CharUnits(m_pszData + end);
    // Steps over the one separator that ended the token. After a token that reaches the end, start
    // equals the length, not -1, so callers should use the token before testing start for the end.
    start = end < len ? end + afx_detail::CharUnits(m_pszData + end) : end;
    return CStringT(m_pszData + i, end - i);
  }

  // Case mapping touches only single-unit ASCII letters, never half of a double-byte character.
  CStringT& MakeUpper() { return MapChars(&afx_detail::AsciiUpper<T>); }
  CStringT& MakeLower() { return MapChars(&afx_detail::AsciiLower<T>); }
  CStringT& MakeReverse() {
    const int len = GetLength();
    if (len < 2) return *this;
    CStringT out;
    // Fills the output from its end, one whole character at a time, so the two bytes of a
    // double-byte character keep their order.
    PXSTR dst = out.GetBuffer(len) + len;
    for (int i = 0; i < len;) {
      const int n = afx_detail::CharUnits(m_pszData + i);
      dst -= n;
      memcpy(dst, m_pszData + i, n * sizeof(T));
      i += n;
    }
    out.ReleaseBuffer(len);
    return *this = static_cast<CStringT&&>(out);
  }

  // The trim tests get a pointer, not a character, so that they can see whether a second byte
  // belongs to it.
  CStringT& TrimLeft() { return TrimLeftIf([](PCXSTR p) { return afx_detail::IsSpace(*p); }); }
  CStringT& TrimLeft(T ch) { return TrimLeftIf([ch](PCXSTR p) { return *p == ch && afx_detail::CharUnits(p) == 1; }); }
  CStringT& TrimLeft(PCXSTR set) { return TrimLeftIf([set](PCXSTR p) { return InSet(p, set); }); }
  CStringT& TrimRight() { return TrimRightIf([](PCXSTR p) { return afx_detail::IsSpace(*p); }); }
  CStringT& TrimRight(T ch) { return TrimRightIf([ch](PCXSTR p) { return *p == ch && afx_detail::CharUnits(p) == 1; }); }
  CStringT& TrimRight(PCXSTR set) { return TrimRightIf([set](PCXSTR p) { return InSet(p, set); }); }
  // The right side goes first because it only shortens the length; the left side then has fewer
  // characters to move.
  CStringT& Trim() { return TrimRight().TrimLeft(); }
  CStringT& Trim(T ch) { return TrimRight(ch).TrimLeft(ch); }
  CStringT& Trim(PCXSTR set) { return TrimRight(set).TrimLeft(set); }

  int Replace(T oldCh, T newCh) {
    int count = 0;
    const int len = GetLength();
    for (int i = 0; i < len; i += afx_detail::CharUnits(m_pszData + i)) {
      if (m_pszData[i] == oldCh && afx_detail::CharUnits(m_pszData + i) == 1) {
        m_pszData[i] = newCh;
        ++count;
      }
    }
    return count;
  }
  int Replace(PCXSTR oldText, PCXSTR newText) {
    const int oldLen = afx_detail::StrLen(oldText);
    // An empty search text would match everywhere without advancing, so it replaces nothing.
    if (oldLen == 0) return 0;
    const int newLen = afx_detail::StrLen(newText);
    const int len = GetLength();
    CStringT out;
    int count = 0;
    int i = 0;
    // End of the source text already dealt with. Replacing ", " by "/" in "one, two" finds a match
    // at 3, appends "one" and "/", and sets i and copied to 5; the tail "two" is added after the
    // loop. Inserted text is not searched again, since matching reads only the source.
    int copied = 0;
    while (i + oldLen <= len) {
      if (memcmp(m_pszData + i, oldText, oldLen * sizeof(T)) == 0) {
        out.Append(m_pszData + copied, i - copied);
        out.Append(newText, newLen);
        i += oldLen;
        copied = i;
        ++count;
      } else {
        i += afx_detail::CharUnits(m_pszData + i);
      }
    }
    // Without a match the string keeps its buffer, and pointers into it remain valid.
    if (count == 0) return 0;
    out.Append(m_pszData + copied, len - copied);
    *this = static_cast<CStringT&&>(out);
    return count;
  }
  int Remove(T ch) {
    int count = 0;
    const int len = GetLength();
    // Write position for compacting in place. It never passes i, so characters not yet read are
    // not overwritten.
    int out = 0;
    for (int i = 0; i < len;) {
      const int n = afx_detail::CharUnits(m_pszData + i);
      if (n == 1 && m_pszData[i] == ch) {
        ++count;
      } else {
        memmove(m_pszData + out, m_pszData + i, n * sizeof(T));
        out += n;
      }
      i += n;
    }
    if (count) SetLength(out);
    return count;
  }
  int Insert(int index, T ch) { return Insert(index, CStringT(ch)); }
  int Insert(int index, PCXSTR psz) {
    const int len = GetLength();
    if (index < 0) index = 0;
    if (index > len) index = len;
    // Built in a new string, so psz may point into this one; a null psz inserts nothing. The index
    // is clipped to the text, and the result is the new length.
    CStringT out(m_pszData, index);
    out += psz;
    out.Append(m_pszData + index, len - index);
    *this = static_cast<CStringT&&>(out);
    return GetLength();
  }
  int Delete(int index, int count = 1) {
    const int len = GetLength();
    if (index < 0) index = 0;
    if (count > 0 && index < len) {
      if (count > len - index) count = len - index;
      // The ranges can overlap, so memmove is needed. Delete(1, 2) on "abcdef" moves the 3
      // characters "def" from position 3 to 1 and sets the length to 4, giving "adef".
      memmove(m_pszData + index, m_pszData + index + count, (len - index - count) * sizeof(T));
      SetLength(len - count);
    }
    return GetLength();
  }
  // Can only shorten: a negative n or one beyond the length does nothing. The capacity stays.
  void Truncate(int n) {
    if (n >= 0 && n < GetLength()) SetLength(n);
  }

  // Ordinal comparisons of code units (bytes compare unsigned, as the code page orders them).
  int Compare(PCXSTR psz) const {
    if (!psz) psz = EmptyChars();
    if constexpr (sizeof(T) == 1) {
      return strcmp(m_pszData, psz);
    } else {
      return wcscmp(m_pszData, psz);
    }
  }
  // Ignores case for single-unit ASCII letters only, and returns exactly -1, 0 or 1. A null psz
  // counts as empty text.
  int CompareNoCase(PCXSTR psz) const {
    if (!psz) psz = EmptyChars();
    PCXSTR a = m_pszData;
    PCXSTR b = psz;
    for (;;) {
      const int na = afx_detail::CharUnits(a);
      const int nb = afx_detail::CharUnits(b);
      if (na == 1 && nb == 1) {
        const unsigned ca = Unit(afx_detail::AsciiLower(*a));
        const unsigned cb = Unit(afx_detail::AsciiLower(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both strings end here, because the units are equal and zero. If only one had ended, the
        // test above would have returned.
        if (ca == 0) return 0;
      } else {
        // At least one side is a double-byte character, so the units are compared without case
        // mapping. If the other side is at its terminator, 0 differs from the lead byte and the
        // loop returns before stepping past the end.
        for (int k = 0; k < (na < nb ? na : nb); ++k) {
          if (a[k] != b[k]) return Unit(a[k]) < Unit(b[k]) ? -1 : 1;
        }
        if (na != nb) return na < nb ? -1 : 1;
      }
      a += na;
      b += nb;
    }
  }
  // Linguistic comparisons for sorting texts shown to the user.
  int Collate(PCXSTR psz) const { return CollateWith(psz, 0); }
  int CollateNoCase(PCXSTR psz) const { return CollateWith(psz, NORM_IGNORECASE); }

  // The buffer holds at least nMinLength characters plus the terminator; after writing to it,
  // call ReleaseBuffer (with the new length, or -1 when the text is zero-terminated).
  PXSTR GetBuffer() { return GetBuffer(GetLength()); }
  PXSTR GetBuffer(int nMinLength) {
    if (nMinLength < GetLength()) nMinLength = GetLength();
    // Asking for at least 1 forces a private buffer, so the shared empty string is never handed
    // out for writing.
    Reserve(nMinLength < 1 ? 1 : nMinLength);
    return m_pszData;
  }
  PXSTR GetBufferSetLength(int nLength) {
    if (nLength < 0) nLength = 0;
    // Unlike GetBuffer, this sets the length at once and may shorten the text. Characters added
    // beyond the old length are uninitialised until the caller fills them.
    Reserve(nLength < 1 ? 1 : nLength);
    SetLength(nLength);
    return m_pszData;
  }
  void ReleaseBuffer(int nNewLength = -1) {
    // The shared empty string was not given out by GetBuffer, so there is no written text to
    // measure.
    if (IsShared()) return;
    if (nNewLength < 0) {
      // The caller may have filled the whole buffer without a terminator.
      const int cap = GetAllocLength();
      nNewLength = 0;
      while (nNewLength < cap && m_pszData[nNewLength] != 0) ++nNewLength;
    }
    // The capacity is the upper limit, since SetLength writes the terminator at the new length.
    if (nNewLength > GetAllocLength()) nNewLength = GetAllocLength();
    SetLength(nNewLength);
  }
  void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
  void Preallocate(int nLength) { Reserve(nLength); }
  void FreeExtra() {
    if (IsShared() || GetAllocLength() == GetLength()) return;
    // The copy gets a buffer sized for the text, though Reserve still allocates at least 15
    // characters. If the text is empty, the copy uses the shared empty string and the old buffer
    // is freed.
    CStringT copy(m_pszData, GetLength());
    *this = static_cast<CStringT&&>(copy);
  }
  // The same as GetBuffer: it returns a writable pointer and locks nothing, so UnlockBuffer has
  // nothing to undo.
  PXSTR LockBuffer() { return GetBuffer(); }
  void UnlockBuffer() {}

  // The caller owns the result and releases it with SysFreeString; it is null if the allocation
  // fails. Lengths are passed explicitly, so zeros inside the text do not end it.
  BSTR AllocSysString() const {
    if constexpr (sizeof(T) == sizeof(wchar_t)) {
      return ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(m_pszData), GetLength());
    } else {
      const int n = afx_detail::AnsiToWideLength(m_pszData, GetLength());
      BSTR b = ::SysAllocStringLen(nullptr, n);
      if (b) afx_detail::AnsiToWide(m_pszData, GetLength(), b, n);
      return b;
    }
  }

 private:
  PXSTR m_pszData;

  static PXSTR EmptyChars() noexcept { return afx_detail::EmptyChars<T>(); }
  afx_detail::CStringData* Header() const noexcept {
    return reinterpret_cast<afx_detail::CStringData*>(m_pszData) - 1;
  }
  // Tests the capacity, not the address, because a string made in another module may point at that
  // module's own empty string.
  bool IsShared() const noexcept { return Header()->nAllocLength == 0; }
  // char may be signed; without the conversion a byte such as 0xE9 would count as -23 and sort
  // before the ASCII letters instead of as 233.
  static unsigned Unit(T c) { return static_cast<typename std::make_unsigned<T>::type>(c); }

  // Leaves m_pszData unchanged, so every caller except the destructor must give it a new value at
  // once.
  void Free() noexcept {
    if (!IsShared()) ::free(Header());
  }
  // Grows the buffer (keeping the text) so that n characters fit.
  void Reserve(int n) {
    const int cap = GetAllocLength();
    if (n <= cap) return;
    // Growing by half keeps repeated appends from reallocating each time. From capacity 15, a
    // request for 16 gives 15 + 7 = 22, while a request for 40 gives exactly 40.
    int newCap = cap + cap / 2;
    if (newCap < n) newCap = n;
    if (newCap < 15) newCap = 15;
    const size_t bytes = sizeof(afx_detail::CStringData) + (static_cast<size_t>(newCap) + 1) * sizeof(T);
    afx_detail::CStringData* h;
    // The shared empty string must not be passed to realloc, so the first private buffer is a new
    // block, set up as valid empty text.
    if (IsShared()) {
      h = static_cast<afx_detail::CStringData*>(::malloc(bytes));
      if (!h) throw std::bad_alloc();
      h->nDataLength = 0;
      reinterpret_cast<PXSTR>(h + 1)[0] = 0;
    } else {
      h = static_cast<afx_detail::CStringData*>(::realloc(Header(), bytes));
      // A failed realloc leaves the old block alone and m_pszData has not changed yet, so the
      // string keeps its text when this throws.
      if (!h) throw std::bad_alloc();
    }
    h->nAllocLength = newCap;
    m_pszData = reinterpret_cast<PXSTR>(h + 1);
  }
  // n must lie between 0 and the capacity; it is not checked here. Lengthening only moves the
  // terminator, so the characters before it must already be written or be filled in by the caller.
  void SetLength(int n) {
    if (IsShared()) return;  // only ever 0 here, and the shared terminator stays untouched
    Header()->nDataLength = n;
    m_pszData[n] = 0;
  }
  void Assign(PCXSTR pch, int n) {
    if (n <= 0 || !pch) {
      // A private buffer is kept for reuse; the shared empty string already has length 0.
      if (!IsShared()) SetLength(0);
      return;
    }
    if (pch >= m_pszData && pch <= m_pszData + GetLength()) {
      // Taking a part of ourselves: the buffer is already large enough.
      memmove(m_pszData, pch, n * sizeof(T));
      // For "hello" and a source starting at its third character with n = 3, the move leaves "llo"
      // at the front and the length becomes 3.
      SetLength(n);
      return;
    }
    Reserve(n);
    memcpy(m_pszData, pch, n * sizeof(T));
    SetLength(n);
  }
  void AssignOther(PCYSTR pch, int n) {
    if (n <= 0 || !pch) { Assign(nullptr, 0); return; }
    if constexpr (sizeof(T) == 1) {
      const int out = afx_detail::WideToAnsiLength(pch, n);
      // The converted text is built apart and then moved in, replacing this string's previous
      // buffer.
      CStringT tmp;
      afx_detail::WideToAnsi(pch, n, tmp.GetBuffer(out), out);
      tmp.ReleaseBuffer(out);
      *this = static_cast<CStringT&&>(tmp);
    } else {
      const int out = afx_detail::AnsiToWideLength(pch, n);
      CStringT tmp;
      afx_detail::AnsiToWide(pch, n, tmp.GetBuffer(out), out);
      tmp.ReleaseBuffer(out);
      *this = static_cast<CStringT&&>(tmp);
    }
  }
  static CStringT Concat(PCXSTR a, int na, PCXSTR b, int nb) {
    CStringT out;
    // Reserving the total once means neither append has to reallocate. A null operand arrives with
    // length 0 and Append skips it.
    out.Reserve(na + nb);
    out.Append(a, na);
    out.Append(b, nb);
    return out;
  }
  static bool InSet(PCXSTR p, PCXSTR set) {
    if (!set) return false;
    const int n = afx_detail::CharUnits(p);
    for (PCXSTR s = set; *s; s += afx_detail::CharUnits(s)) {
      // Both characters must have the same width and equal bytes, so a single-byte entry in the
      // set cannot match half of a double-byte character.
      if (afx_detail::CharUnits(s) == n && memcmp(s, p, n * sizeof(T)) == 0) return true;
    }
    return false;
  }
  template <typename Pred>
  CStringT& TrimLeftIf(Pred inSet) {
    const int len = GetLength();
    int i = 0;
    while (i < len && inSet(m_pszData + i)) i += afx_detail::CharUnits(m_pszData + i);
    // One Delete for the whole run moves the remaining text only once.
    if (i > 0) Delete(0, i);
    return *this;
  }
  template <typename Pred>
  CStringT& TrimRightIf(Pred inSet) {
    // Walk forward so that the start of the trailing run is always a character boundary.
    const int len = GetLength();
    // Start of the current run of matching characters, or -1 outside one. Trimming spaces from "ab
    // c  " starts a run at 2, drops it at 'c', starts another at 4 and cuts the length to 4.
    int runStart = -1;
    for (int i = 0; i < len; i += afx_detail::CharUnits(m_pszData + i)) {
      if (inSet(m_pszData + i)) {
        if (runStart < 0) runStart = i;
      } else {
        runStart = -1;
      }
    }
    if (runStart >= 0) SetLength(runStart);
    return *this;
  }
  // Works in place and does not change the length; with empty text the loop does not run, so the
  // shared empty string is not written.
  CStringT& MapChars(T (*map)(T)) {
    const int len = GetLength();
    for (int i = 0; i < len;) {
      const int n = afx_detail::CharUnits(m_pszData + i);
      if (n == 1) m_pszData[i] = map(m_pszData[i]);
      i += n;
    }
    return *this;
  }
  int CollateWith(PCXSTR psz, DWORD flags) const {
    int r;
    if constexpr (sizeof(T) == 1) {
      r = ::CompareStringA(LOCALE_USER_DEFAULT, flags, m_pszData, -1, psz ? psz : "", -1);
    } else {
      r = ::CompareStringW(LOCALE_USER_DEFAULT, flags, m_pszData, -1, psz ? psz : L"", -1);
    }
    // CompareString returns 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL (2)
    // turns these into -1, 0 and 1.
    return r - CSTR_EQUAL;
  }
};

// Narrow whether or not UNICODE is defined; CString and CStringA are the same type.
typedef CStringT<char> CString;
typedef CStringT<char> CStringA;
typedef CStringT<wchar_t> CStringW;
