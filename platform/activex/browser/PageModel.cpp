/*
 * Turns markup into two flat vectors, elements linked to their parents by index and text runs that
 * name the element they belong to, and answers drawing and hit-testing from them. Parse fills both
 * in one pass, using a stack of open elements to find the owner of new items. Layout then gives
 * the runs their rectangles, so Draw, ElementAt and ElementRect need a Layout after the latest
 * Parse, while Find, EnclosingLink and Text need just Parse.
 */
#include "PageModel.h"

#include <wininet.h>

#include <algorithm>
#include <cwctype>

namespace {

const size_t kMaxItems = 4096;
const size_t kMaxDepth = 256;
const int kMargin = 8;
const int kLineHeight = 20;

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    c = (wchar_t)towlower(c);
  return s;
}

bool IsBlockTag(const std::wstring& tag) {
  static const wchar_t* kBlocks[] = {L"br", L"p", L"div", L"li", L"tr", L"h1", L"h2", L"h3", L"h4",
                                     L"h5", L"h6", L"ul", L"ol", L"table", L"hr", L"dt", L"dd"};
  for (const wchar_t* b : kBlocks)
    if (tag == b)
      return true;
  return false;
}

// One pass, so decoded output is not decoded again: "&amp;lt;" gives "&lt;", not "<". Names match
// with their exact case, and an unknown entity stays as written.
std::wstring DecodeEntities(const std::wstring& s) {
  static const struct {
    const wchar_t* name;
    wchar_t ch;
  } kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&nbsp;", L' '},
                   {L"&#39;", L'\''}};
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    bool replaced = false;
    if (s[i] == L'&') {
      for (const auto& e : kEntities) {
        size_t n = wcslen(e.name);
        if (s.compare(i, n, e.name) == 0) {
          out += e.ch;
          // The loop's own ++i steps over the entity's last character.
          i += n - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
      out += s[i];
  }
  return out;
}

// Leading blanks vanish and one trailing blank survives: "  a \n b " gives "a b ". Input of blanks
// alone gives an empty string, which AddText drops.
std::wstring CollapseSpace(const std::wstring& s) {
  std::wstring out;
  bool space = false;
  for (wchar_t c : s) {
    if (iswspace(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty())
      out += L' ';
    space = false;
    out += c;
  }
  if (space && !out.empty())
    out += L' ';
  return out;
}

// Falls back to href as written when there is no base or WinINet cannot combine the two, for
// instance when the result does not fit in 4096 characters.
std::wstring Resolve(const std::wstring& base, const std::wstring& href) {
  if (base.empty() || href.empty())
    return href;
  DWORD size = 4096;
  std::vector<wchar_t> buf(size);
  if (!::InternetCombineUrlW(base.c_str(), href.c_str(), buf.data(), &size, ICU_NO_ENCODE))
    return href;
  // On success size holds the length without the terminator.
  return std::wstring(buf.data(), size);
}

struct Tag {
  std::wstring name;
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::wstring, std::wstring>> attributes;
  std::wstring Attribute(const wchar_t* key) const {
    for (const auto& a : attributes)
      if (a.first == key)
        return a.second;
    return std::wstring();
  }
};

// Reads the tag that starts at html[i] ('<'); i ends after its '>'.
Tag ReadTag(const std::wstring& html, size_t& i) {
  Tag tag;
  size_t end = html.find(L'>', i);
  if (end == std::wstring::npos)
    end = html.size();
  std::wstring body = html.substr(i + 1, end - i - 1);
  i = end + 1;
  size_t p = 0;
  if (!body.empty() && body[0] == L'/') {
    tag.closing = true;
    p = 1;
  }
  // The slash has to go before the name is read, or "<br/>" would yield the name "br/" and match
  // no block tag.
  if (!body.empty() && body.back() == L'/') {
    tag.selfClosing = true;
    body.pop_back();
  }
  size_t nameEnd = p;
  while (nameEnd < body.size() && !iswspace(body[nameEnd]))
    ++nameEnd;
  tag.name = Lower(body.substr(p, nameEnd - p));
  p = nameEnd;
  while (p < body.size()) {
    while (p < body.size() && iswspace(body[p]))
      ++p;
    size_t keyStart = p;
    while (p < body.size() && body[p] != L'=' && !iswspace(body[p]))
      ++p;
    std::wstring key = Lower(body.substr(keyStart, p - keyStart));
    std::wstring value;
    if (p < body.size() && body[p] == L'=') {
      ++p;
      if (p < body.size() && (body[p] == L'"' || body[p] == L'\'')) {
        wchar_t quote = body[p++];
        size_t close = body.find(quote, p);
        if (close == std::wstring::npos)
          close = body.size();
        value = body.substr(p, close - p);
        p = close + 1;
      } else {
        size_t valueStart = p;
        while (p < body.size() && !iswspace(body[p]))
          ++p;
        value = body.substr(valueStart, p - valueStart);
      }
    }
    // Blanks before the end of the tag leave an empty key, which is not an attribute.
    if (!key.empty())
      tag.attributes.emplace_back(key, DecodeEntities(value));
  }
  return tag;
}

}  // namespace

// pendingBreak belongs to Parse and is cleared just when a run is stored. So the break of a block
// tag waits for the next visible text, and "</p><p>" gives one line break, not two.
void PageModel::AddText(const std::wstring& raw, int element, bool& pendingBreak) {
  std::wstring text = CollapseSpace(DecodeEntities(raw));
  if (text.empty() || text == L" " || m_runs.size() >= kMaxItems)
    return;
  PageRun run;
  run.text = text;
  run.element = element;
  run.lineBreakBefore = pendingBreak;
  pendingBreak = false;
  m_runs.push_back(run);
}

void PageModel::Parse(const std::wstring& html, const std::wstring& baseAddress) {
  // The body exists even for empty markup, at index 0 with parent -1, so text outside any modelled
  // element has an owner.
  m_elements.assign(1, PageElement());
  m_elements[0].tag = L"body";
  m_runs.clear();
  m_title.clear();
  std::vector<std::pair<std::wstring, int>> open;  // modelled elements not yet closed
  bool pendingBreak = false;
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] != L'<') {
      size_t next = html.find(L'<', i);
      if (next == std::wstring::npos)
        next = html.size();
      AddText(html.substr(i, next - i), open.empty() ? 0 : open.back().second, pendingBreak);
      i = next;
      continue;
    }
    if (html.compare(i, 4, L"<!--") == 0) {
      size_t end = html.find(L"-->", i);
      i = end == std::wstring::npos ? html.size() : end + 3;
      continue;
    }
    Tag tag = ReadTag(html, i);
    if (tag.name.empty() || tag.name[0] == L'!')
      continue;
    // Nothing of the head, of scripts or of styles is shown; the title is kept.
    if (!tag.closing && (tag.name == L"script" || tag.name == L"style" || tag.name == L"title")) {
      std::wstring close = L"</" + tag.name;
      // Searches a lower-cased copy so that "</SCRIPT>" is found too. Lower works character by
      // character, so offsets in the copy hold for html as well. The search covers 1,048,576
      // characters; without a closing tag in that span the rest of the page is dropped.
      std::wstring lower = Lower(html.substr(i, std::min<size_t>(html.size() - i, 1 << 20)));
      size_t end = lower.find(close);
      size_t stop = end == std::wstring::npos ? html.size() : i + end;
      if (tag.name == L"title")
        m_title = CollapseSpace(DecodeEntities(html.substr(i, stop - i)));
      size_t gt = html.find(L'>', stop);
      i = gt == std::wstring::npos ? html.size() : gt + 1;
      continue;
    }
    if (IsBlockTag(tag.name))
      pendingBreak = true;
    if (tag.closing) {
      // Closes the innermost open element of that name together with those opened inside it, so a
      // forgotten inner closing tag does not keep its element open. A closing tag without a
      // partner changes nothing.
      for (size_t k = open.size(); k-- > 0;) {
        if (open[k].first == tag.name) {
          open.resize(k);
          break;
        }
      }
      continue;
    }
    bool modelled = tag.name == L"a" || tag.name == L"img" || !tag.Attribute(L"id").empty();
    if (!modelled || m_elements.size() >= kMaxItems)
      continue;
    // The body's id goes to element 0, which exists already; a second body element would split the
    // tree.
    if (tag.name == L"body") {
      m_elements[0].id = tag.Attribute(L"id");
      continue;
    }
    PageElement e;
    e.tag = tag.name;
    e.id = tag.Attribute(L"id");
    if (tag.name == L"a" && !tag.Attribute(L"href").empty())
      e.href = Resolve(baseAddress, tag.Attribute(L"href"));
    e.parent = open.empty() ? 0 : open.back().second;
    m_elements.push_back(e);
    int index = (int)m_elements.size() - 1;
    if (tag.name == L"img") {
      // An image gets a text run such as "[logo]", which gives it a rectangle to draw and click.
      // It has no content, so it does not go on the stack.
      std::wstring alt = tag.Attribute(L"alt");
      AddText(L"[" + (alt.empty() ? std::wstring(L"img") : alt) + L"]", index, pendingBreak);
    } else if (!tag.selfClosing && open.size() < kMaxDepth) {
      // Past the depth limit the element is still recorded, but its text goes to the innermost
      // element on the stack.
      open.emplace_back(tag.name, index);
    }
  }
}

void PageModel::Layout(HDC dc, int width) {
  int x = kMargin, y = kMargin;
  for (PageRun& run : m_runs) {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(dc, run.text.c_str(), (int)run.text.size(), &size);
    // Runs wrap whole and are not split. With width 200, a run 60 wide at x = 150 would end at
    // 210, beyond 192, so it moves to x = 8 one line down. The test x > kMargin keeps an over-wide
    // run from leaving an empty line before it.
    if (run.lineBreakBefore || (x > kMargin && x + size.cx > width - kMargin)) {
      x = kMargin;
      y += kLineHeight;
    }
    run.rect = {x, y, x + size.cx, y + kLineHeight};
    // The gap of 4 lies outside both rectangles, so a click there hits the body.
    x += size.cx + 4;
  }
}

void PageModel::Draw(HDC dc) const {
  ::SetBkMode(dc, TRANSPARENT);
  for (const PageRun& run : m_runs) {
    bool link = EnclosingLink(run.element) >= 0;
    ::SetTextColor(dc, link ? RGB(0, 0, 238) : RGB(0, 0, 0));
    // DrawTextW takes a writable rectangle, while the runs are const here.
    RECT rc = run.rect;
    ::DrawTextW(dc, run.text.c_str(), (int)run.text.size(), &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (link) {
      HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 238));
      HGDIOBJ old = ::SelectObject(dc, pen);
      ::MoveToEx(dc, rc.left, rc.bottom - 3, NULL);
      ::LineTo(dc, rc.right, rc.bottom - 3);
      ::SelectObject(dc, old);
      ::DeleteObject(pen);
    }
  }
}

int PageModel::ElementAt(POINT pt) const {
  for (const PageRun& run : m_runs)
    if (::PtInRect(&run.rect, pt))
      return run.element;
  return 0;
}

// Stops before element 0, so the body itself is not tested as a link.
int PageModel::EnclosingLink(int element) const {
  for (int e = element; e > 0; e = m_elements[e].parent)
    if (m_elements[e].tag == L"a")
      return e;
  return -1;
}

// An element counts as inside itself, and the body contains every element.
bool PageModel::IsInside(int element, int ancestor) const {
  for (int e = element; e >= 0; e = m_elements[e].parent)
    if (e == ancestor)
      return true;
  return false;
}

// Ids are tried over all elements before any href. The href test respects case, and an empty key
// matches the first link that has an href.
int PageModel::Find(const std::wstring& key) const {
  std::wstring lowerKey = Lower(key);
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (!m_elements[i].id.empty() && Lower(m_elements[i].id) == lowerKey)
      return (int)i;
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (!m_elements[i].href.empty() && m_elements[i].href.find(key) != std::wstring::npos)
      return (int)i;
  return -1;
}

// The result is one bounding box. For a link that wraps onto a second line it can cover text of
// other elements, so its centre need not lie on the link. An element without runs gives an
// all-zero rectangle.
RECT PageModel::ElementRect(int element) const {
  RECT all = {0, 0, 0, 0};
  for (const PageRun& run : m_runs) {
    if (!IsInside(run.element, element))
      continue;
    if (::IsRectEmpty(&all))
      all = run.rect;
    else
      ::UnionRect(&all, &all, &run.rect);
  }
  return all;
}

std::wstring PageModel::Text() const {
  std::wstring text;
  for (const PageRun& run : m_runs) {
    if (!text.empty())
      text += run.lineBreakBefore ? L"\n" : L" ";
    text += run.text;
  }
  return text;
}
