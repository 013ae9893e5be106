// The stand-in browser's view of a page: the elements it models (the body, elements with an
// id, links and images) and the plain-text runs it lays out and draws.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct PageElement {
  std::wstring tag;   // lower case
  std::wstring id;
  std::wstring href;  // links: resolved against the page's address
  int parent = -1;    // the enclosing modelled element; -1 for the body (element 0)
};

struct PageRun {
  std::wstring text;
  int element = 0;
  bool lineBreakBefore = false;
  RECT rect = {0, 0, 0, 0};  // set by Layout
};

class PageModel {
 public:
  // Reads the markup; baseAddress resolves relative links. Bounded: at most 4096 elements and
  // runs, nesting beyond 256 open elements is flattened.
  void Parse(const std::wstring& html, const std::wstring& baseAddress);
  // Places the runs as lines of text in a view of the given width.
  void Layout(HDC dc, int width);
  void Draw(HDC dc) const;

  // The innermost element under a point; the body when none.
  int ElementAt(POINT pt) const;
  // Whether element is, or lies inside, a link; the link's index or -1.
  int EnclosingLink(int element) const;
  // The element whose id equals key (ignoring case), else the first link whose href contains
  // key; -1 when none.
  int Find(const std::wstring& key) const;
  // The union of the runs of an element and of its descendants.
  RECT ElementRect(int element) const;

  const std::vector<PageElement>& Elements() const { return m_elements; }
  const std::wstring& Title() const { return m_title; }
  std::wstring Text() const;

 private:
  bool IsInside(int element, int ancestor) const;
  void AddText(const std::wstring& text, int element, bool& pendingBreak);

  std::vector<PageElement> m_elements;
  std::vector<PageRun> m_runs;
  std::wstring m_title;
};
