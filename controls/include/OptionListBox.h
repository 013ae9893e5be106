// COptionListBox: an owner-drawn list box of tall rows, each row with an integer value.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ControlsApi.h"

struct _LISTBOXITEM {
  int nValue;
  CString strText;
};

class CONTROLS_CLASS COptionListBox : public CListBox {
 public:
  // bFlat: white selection and no frame; otherwise a red selection and a two-line frame.
  explicit COptionListBox(int bFlat);
  virtual ~COptionListBox();

  int AddItem(LPCTSTR lpszText, int nValue);
  // The value of a row, in insertion order; -1 without a record.
  int GetItemValue(int nRow) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void PreSubclassWindow();

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CList<_LISTBOXITEM*, _LISTBOXITEM*> m_items;
  CFont m_font;
  int m_bFlat;
};
