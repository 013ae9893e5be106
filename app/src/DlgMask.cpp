#include "DlgMask.h"

BEGIN_MESSAGE_MAP(CDlgMask, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CDlgMask::OnInitDialog() {
  CDialog::OnInitDialog();
  typedef BOOL(WINAPI * SetLayeredProc)(HWND, COLORREF, BYTE, DWORD);
  // Looked up at run time: systems without layered windows just show the cover opaque.
  SetLayeredProc setLayered =
      (SetLayeredProc)::GetProcAddress(::GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes");
  if (setLayered) {
    ModifyStyleEx(0, WS_EX_LAYERED);
    setLayered(m_hWnd, 0, 180, LWA_ALPHA);
  }
  return TRUE;
}

void CDlgMask::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
}
