#include "DialogTemplate.h"

#include <string.h>

namespace {

// A cursor over a template in memory: WORD-sized fields, strings or ordinals, DWORD alignment.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* base) : m_base(base), m_p(base) {}
  const BYTE* Position() const { return m_p; }
  void Seek(const BYTE* p) { m_p = p; }
  WORD Word() { WORD w; memcpy(&w, m_p, 2); m_p += 2; return w; }
  DWORD Dword() { DWORD d; memcpy(&d, m_p, 4); m_p += 4; return d; }
  short Short() { return (short)Word(); }
  void Skip(size_t n) { m_p += n; }
  void AlignDword() {
    size_t off = m_p - m_base;
    m_p += (4 - off % 4) % 4;
  }
  // A string or an ordinal; the text of a string is returned in `text` (empty for an ordinal).
  void SzOrOrd(std::wstring* text) {
    WORD first = Word();
    if (first == 0xFFFF) {
      Word();
      return;
    }
    m_p -= 2;
    const WCHAR* s = (const WCHAR*)m_p;
    size_t n = wcslen(s);
    if (text)
      text->assign(s, n);
    m_p += (n + 1) * 2;
  }

 private:
  const BYTE* m_base;
  const BYTE* m_p;
};

BOOL IsClassId(const std::wstring& cls, CLSID* clsid) {
  if (cls.size() < 38 || cls[0] != L'{')
    return FALSE;
  return SUCCEEDED(CLSIDFromString(cls.c_str(), clsid));
}

// A control registered a window class named after its class id (a container of its own):
// the dialog manager can create it and the item stays in the template.
BOOL HasWindowClass(const std::wstring& cls) {
  WNDCLASSW wc;
  return ::GetClassInfoW(::GetModuleHandle(NULL), cls.c_str(), &wc) || ::GetClassInfoW(NULL, cls.c_str(), &wc);
}

std::string Narrow(const std::wstring& w) {
  if (w.empty())
    return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), (int)w.size(), NULL, 0, NULL, NULL);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.c_str(), (int)w.size(), &s[0], n, NULL, NULL);
  return s;
}

}  // namespace

AfxHostedItems* AfxStripHostedItems(LPCDLGTEMPLATE lpTemplate) {
  const BYTE* base = (const BYTE*)lpTemplate;
  TemplateReader r(base);
  BOOL bEx = ((const WORD*)base)[1] == 0xFFFF;
  size_t countOffset;
  DWORD dwStyle;
  if (bEx) {
    r.Skip(2 + 2 + 4 + 4);  // version, signature, help id, extended style
    dwStyle = r.Dword();
    countOffset = r.Position() - base;
    r.Skip(2 + 8);
  } else {
    dwStyle = r.Dword();
    r.Skip(4);
    countOffset = r.Position() - base;
    r.Skip(2 + 8);
  }
  WORD nItems;
  memcpy(&nItems, base + countOffset, 2);
  r.SzOrOrd(NULL);  // menu
  r.SzOrOrd(NULL);  // class
  r.SzOrOrd(NULL);  // title
  if (dwStyle & (DS_SETFONT | DS_SHELLFONT)) {
    r.Skip(2);
    if (bEx)
      r.Skip(2 + 1 + 1);
    r.SzOrOrd(NULL);
  }
  r.AlignDword();
  const BYTE* firstItem = r.Position();

  AfxHostedItems* result = new AfxHostedItems();
  result->stripped.assign(base, firstItem);
  WORD nKept = 0;
  for (WORD i = 0; i < nItems; i++) {
    r.AlignDword();
    const BYTE* itemStart = r.Position();
    AfxHostedItem item = {};
    if (bEx) {
      r.Skip(4);
      item.dwExStyle = r.Dword();
      item.dwStyle = r.Dword();
    } else {
      item.dwStyle = r.Dword();
      item.dwExStyle = r.Dword();
    }
    item.rcDialogUnits.left = r.Short();
    item.rcDialogUnits.top = r.Short();
    item.rcDialogUnits.right = item.rcDialogUnits.left + r.Short();
    item.rcDialogUnits.bottom = item.rcDialogUnits.top + r.Short();
    item.nID = bEx ? r.Dword() : r.Word();
    std::wstring cls, title;
    r.SzOrOrd(&cls);
    r.SzOrOrd(&title);
    WORD cbExtra = r.Word();
    r.Skip(cbExtra);
    const BYTE* itemEnd = r.Position();
    if (IsClassId(cls, &item.clsid) && !HasWindowClass(cls)) {
      item.nKeptBefore = nKept;
      item.title = Narrow(title);
      result->items.push_back(item);
      continue;
    }
    while (result->stripped.size() % 4)
      result->stripped.push_back(0);
    result->stripped.insert(result->stripped.end(), itemStart, itemEnd);
    nKept++;
  }
  if (result->items.empty()) {
    delete result;
    return NULL;
  }
  memcpy(&result->stripped[countOffset], &nKept, 2);
  return result;
}

void AfxCreateHostedItems(HWND hDlg, const AfxHostedItems* pItems) {
  // The template's other items, in the order the dialog manager made them.
  std::vector<HWND> kept;
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    kept.push_back(h);
  HWND hLastSite = NULL;
  int nLastKeptBefore = -1;
  for (const AfxHostedItem& item : pItems->items) {
    RECT rc = item.rcDialogUnits;
    ::MapDialogRect(hDlg, &rc);
    HWND hSite = AfxCreateOleControlSite(item.clsid, hDlg, item.nID, item.dwStyle, item.dwExStyle, rc,
                                         item.title.c_str());
    if (!hSite)
      continue;
    // Into the item's place in the tab order: after the item before it in the template.
    HWND hAfter;
    if (hLastSite && nLastKeptBefore == item.nKeptBefore)
      hAfter = hLastSite;
    else if (item.nKeptBefore > 0 && item.nKeptBefore <= (int)kept.size())
      hAfter = kept[item.nKeptBefore - 1];
    else
      hAfter = HWND_TOP;
    ::SetWindowPos(hSite, hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    hLastSite = hSite;
    nLastKeptBefore = item.nKeptBefore;
  }
}
