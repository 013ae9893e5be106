/*
 * Buffers painting: the constructor directs output to a bitmap the size of the clip box and the
 * destructor copies it to the target, which must therefore outlive this object. When printing, it
 * draws straight through the target's handles.
 */
#include "MemDC1.h"

CMemDC1::CMemDC1(CDC* pDC) : m_hOldBitmap(NULL), m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  pDC->GetClipBox(&m_rect);
  if (m_bMemDC) {
    CreateCompatibleDC(pDC);
    pDC->LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    SetMapMode(pDC->GetMapMode());
    pDC->DPtoLP(&m_rect);
    // Lets callers keep the target's coordinates: with a clip box starting at (40, 20), that point
    // lands on bitmap pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
  FillSolidRect(&m_rect, pDC->GetBkColor());
}

CMemDC1::~CMemDC1() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
  } else {
    // These handles are borrowed, so they are cleared before the base destructor could delete
    // them.
    m_hDC = m_hAttribDC = NULL;
  }
}
