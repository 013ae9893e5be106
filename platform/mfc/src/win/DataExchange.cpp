// Dialog data exchange: members to controls and back.
#include "AfxState.h"

#include <stdio.h>
#include <stdlib.h>

// Moves values between dialog members and controls, in the direction set by m_bSaveAndValidate,
// and checks them on the way back. Looking up a control also records it in m_idLastControl, which
// Fail uses to put the user back on the offending field. So a DDV check has to follow directly
// after the DDX call for the same control. The first failure sets m_bFailed, after which the
// remaining steps do nothing and the user sees one message rather than several. The DDX functions
// share helpers for text, whole numbers and values kept behind a get and a set message.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
  m_idLastControl = hWnd;
  return hWnd;
}

// Focus moves and the text is selected only while saving, when the user's input is at fault. While
// loading, the exchange is just marked as failed.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl) {
    ::SetFocus(m_idLastControl);
    ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
  }
  m_bFailed = TRUE;
}

namespace {

// The control an exchange works on, or NULL when an earlier step failed or the dialog lacks it.
HWND ExchangeCtrl(CDataExchange* pDX, int nIDC) {
  if (pDX->m_bFailed)
    return NULL;
  return pDX->PrepareCtrl(nIDC);
}

void GetText(HWND hWnd, CString& value) {
  // The length excludes the terminator, hence the extra character in both the buffer and the
  // limit.
  int n = ::GetWindowTextLength(hWnd);
  ::GetWindowText(hWnd, value.GetBuffer(n + 1), n + 1);
  value.ReleaseBuffer();
}

// Tells the user why the value was refused and marks the exchange as failed.
void FailWith(CDataExchange* pDX, const char* text) {
  ::MessageBoxA(pDX->m_pDlgWnd->GetSafeHwnd(), text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
  // Comes after the message box has closed, so the focus set by Fail stays on the field.
  pDX->Fail();
}

// A value a control keeps as a number behind one get and one set message.
void ExchangeState(CDataExchange* pDX, int nIDC, int& value, UINT getMsg, UINT setMsg) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(hWnd, getMsg, 0, 0);
  else
    ::SendMessage(hWnd, setMsg, value, 0);
}

}  // namespace

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A control that is already attached is left alone. The exchange runs again on each UpdateData,
  // but subclassing must happen only once.
  if (pDX->m_bFailed || rControl.m_hWnd)
    return;
  HWND hWnd = pDX->PrepareCtrl(nIDC);
  if (!hWnd || !rControl.SubclassWindow(hWnd))
    pDX->Fail();
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  if (pDX->m_bSaveAndValidate) {
    GetText(hWnd, value);
  } else {
    ::SetWindowText(hWnd, value);
  }
}

namespace {

// Reads a whole number; anything else (or nothing) is refused.
BOOL ParseNumber(HWND hWnd, BOOL bSigned, long long* pValue) {
  char text[64] = {0};
  ::GetWindowText(hWnd, text, sizeof text);
  char* p = text;
  while (*p == ' ' || *p == '\t') p++;
  // An unsigned field refuses a minus sign outright, because strtoll would accept it.
  if (!*p || (!bSigned && *p == '-'))
    return FALSE;
  char* end = NULL;
  // Surrounding blanks are allowed but nothing else may follow: " 42 " gives 42, while "42x" is
  // refused. A text such as "abc" also fails, since end stays at its first letter.
  long long v = strtoll(p, &end, 10);
  while (*end == ' ' || *end == '\t') end++;
  if (*end)
    return FALSE;
  *pValue = v;
  return TRUE;
}

void SetNumber(HWND hWnd, const char* format, long long v) {
  char text[64];
  snprintf(text, sizeof text, format, v);
  ::SetWindowText(hWnd, text);
}

template <typename T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, BOOL bSigned, long long lo, long long hi) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // The test is done in 64 bits, before narrowing. For a DWORD, 4294967296 is above the limit
    // and refused, where a plain cast would store 0. Input too large for strtoll comes back as its
    // extreme value and fails the 32-bit limits too.
    if (!ParseNumber(hWnd, bSigned, &v) || v < lo || v > hi) {
      FailWith(pDX, "请输入一个整数。");
      // The member keeps its old value when the input is refused.
      return;
    }
    value = (T)v;
  } else {
    // Widening to long long lets one format serve signed and unsigned types: 4294967295 in a UINT
    // is not shown as -1.
    SetNumber(hWnd, "%lld", (long long)value);
  }
}

}  // namespace

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeNumber(pDX, nIDC, value, TRUE, INT_MIN, INT_MAX);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeNumber(pDX, nIDC, value, TRUE, LONG_MIN, LONG_MAX);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeNumber(pDX, nIDC, value, FALSE, 0, UINT_MAX);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) {
  ExchangeNumber(pDX, nIDC, value, FALSE, 0, 0xFFFFFFFFLL);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  char text[64] = {0};
  if (pDX->m_bSaveAndValidate) {
    ::GetWindowText(hWnd, text, sizeof text);
    char* end = NULL;
    double v = strtod(text, &end);
    // strtod consumed nothing, as with an empty field. Without this test an empty field would be
    // read as 0.
    if (end == text) {
      FailWith(pDX, "请输入一个数字。");
      return;
    }
    value = v;
  } else {
    // Fifteen significant digits are what a double holds reliably, so 0.1 appears as 0.1 and not
    // with rounding noise.
    snprintf(text, sizeof text, "%.15g", value);
    ::SetWindowText(hWnd, text);
  }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeState(pDX, nIDC, value, BM_GETCHECK, BM_SETCHECK);
}

// The value is the zero-based position of the checked button within its group, or -1 if none is
// checked. Loading -1 clears the whole group, since no index matches it.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  // The group runs from this button to the next control with WS_GROUP.
  if (pDX->m_bSaveAndValidate)
    value = -1;
  int index = 0;
  do {
    // Only radio buttons are counted, so other controls inside the group do not shift the numbers.
    // In the order radio, label, radio, the second radio has index 1.
    if (::SendMessage(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessage(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
          value = index;
      } else {
        ::SendMessage(hWnd, BM_SETCHECK, index == value, 0);
      }
      index++;
    }
    // Follows the tab order. The style is tested after the step because the first button normally
    // carries WS_GROUP itself and would end the loop at once.
    hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
  } while (hWnd && !(::GetWindowLong(hWnd, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeState(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  // When loading, an item that begins with the value is selected, searching from the top. If there
  // is none, the value goes into the edit part as free text.
  if (pDX->m_bSaveAndValidate) {
    GetText(hWnd, value);
  } else if (::SendMessage(hWnd, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR) {
    ::SetWindowText(hWnd, value);
  }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeState(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWnd = ExchangeCtrl(pDX, nIDC);
  if (!hWnd)
    return;
  if (pDX->m_bSaveAndValidate) {
    int nIndex = (int)::SendMessage(hWnd, LB_GETCURSEL, 0, 0);
    // No selection is not an error; the member becomes empty.
    if (nIndex < 0) {
      value.Empty();
      return;
    }
    int n = (int)::SendMessage(hWnd, LB_GETTEXTLEN, nIndex, 0);
    ::SendMessage(hWnd, LB_GETTEXT, nIndex, (LPARAM)value.GetBuffer(n + 1));
    value.ReleaseBuffer();
  } else {
    ::SendMessage(hWnd, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
  }
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bFailed)
    return;
  // When loading, the limit is given to the control just exchanged, so that typing stops there.
  // The length test below runs when saving and also catches text that arrived another way.
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_idLastControl)
      ::SendMessage(pDX->m_idLastControl, EM_LIMITTEXT, nChars, 0);
    return;
  }
  if (value.GetLength() > nChars) {
    FailWith(pDX, "输入的内容太长。");
  }
}

// Both bounds are allowed: with 1 and 10, the value 10 passes and 11 is refused. Nothing is
// checked when loading.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
    return;
  if (value < minVal || value > maxVal) {
    char text[128];
    snprintf(text, sizeof text, "请输入 %d 到 %d 之间的整数。", minVal, maxVal);
    FailWith(pDX, text);
  }
}
