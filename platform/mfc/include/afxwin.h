// afxwin.h: the windowed half of our MFC-style class layer, on plain Win32.
//
// What is here: the application object and its entry point, the window class CWnd with its
// handle map and message maps, dialogs (modal and modeless, with data exchange), device
// contexts and GDI objects, the standard controls and menus, and the resource search chain
// that lets DLLs carry their own bitmaps and templates. The common controls are in afxcmn.h,
// the file dialog in afxdlgs.h, the HTML dialog in afxdhtml.h, event-sink maps in afxdisp.h.
//
// A program: define one static object of a CWinApp-derived class and no WinMain (the library's
// WinMain runs InitInstance; FALSE ends the program after ExitInstance, TRUE runs the message
// loop until WM_QUIT). A dialog program runs its main dialog with DoModal inside InitInstance.
//
// A DLL with resources: in DllMain, AfxInitExtensionModule and `new CDynLinkLibrary(module)` on
// process attach, AfxTermExtensionModule on detach. AfxFindResourceHandle then looks in the
// current resource module (AfxGetResourceHandle, the program unless changed) and after it in
// each such DLL; dialog templates, bitmaps, menus, icons and image lists are loaded through it.
//
// Message maps: DECLARE_MESSAGE_MAP() in the class, then
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_PAINT()
//     ON_MESSAGE(WM_APP + 1, &CMyDlg::OnMyMessage)      // LRESULT (WPARAM, LPARAM)
//     ON_BN_CLICKED(IDC_START, &CMyDlg::OnStart)
//   END_MESSAGE_MAP()
// Handler names and signatures of ON_WM_xxx are those declared in CWnd below. A message with no
// entry in the class goes to the base class's map, then to the window's default procedure; a
// handler passes it on by calling the base class's handler (which calls Default()).
// WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM, WM_COMPAREITEM and WM_CTLCOLOR go to the control
// first (its DrawItem/MeasureItem, or ON_WM_CTLCOLOR_REFLECT), control notifications too
// (ON_CONTROL_REFLECT keeps them from the parent).
//
// All process-wide state (handle maps, the resource chain, the application object, the current
// message of each thread) lives in one block shared by every module of the process, although
// each module links this layer statically: a window created by code in a DLL is found by
// CWnd::FromHandle in the program and the other way round.
#pragma once

#include "afx.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <oleauto.h>

// These classes refer to each other through pointers before their definitions: CBrush takes a
// CBitmap*, for instance, and CDC hands out a CWnd*.
class CWnd;
class CDC;
class CMenu;
class CFont;
class CBitmap;
class CBrush;
class CPen;
class CRgn;
class CGdiObject;
class CScrollBar;
class CDialog;
class CDataExchange;
class CWinApp;

// ---------------------------------------------------------------------------------------------
// Run-time class information (the subset the skinned controls use: GetRuntimeClass, IsKindOf).

#ifndef afx_msg
#define afx_msg
#endif
#define AFX_MSG_CALL
#ifndef AFXAPI
#define AFXAPI
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif

// ---------------------------------------------------------------------------------------------
// Command targets and message maps.

class CCmdTarget;
// The common type in which maps store handlers. A pointer held this way has to be cast back to its
// true signature before it is called, and the entry's nSig says which one that is.
typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)();

// How a message-map entry's handler is called: one value per handler signature.
enum AfxSig : UINT_PTR {
  // Zero marks the end of a map; END_MESSAGE_MAP writes it. The other values count up from 1, so a
  // real signature cannot be taken for the end.
  AfxSig_end = 0,
  AfxSig_vv,        // void ()
  AfxSig_vw,        // void (UINT)           ON_COMMAND_RANGE, ON_CONTROL_RANGE
  AfxSig_bv,        // BOOL ()               ON_CONTROL_REFLECT_EX
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)  ON_MESSAGE
  AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)   ON_NOTIFY
  AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)   ON_NOTIFY_REFLECT_EX
  AfxSig_is,        // int (LPCREATESTRUCT)  WM_CREATE
  AfxSig_bs,        // BOOL (LPCREATESTRUCT) WM_NCCREATE
  AfxSig_bD,        // BOOL (CDC*)           WM_ERASEBKGND
  // Timer ids are pointer-sized, so they do not share AfxSig_vw, whose argument is a 32-bit UINT.
  AfxSig_vt,        // void (UINT_PTR)       WM_TIMER
  AfxSig_vwii,      // void (UINT, int, int) WM_SIZE
  AfxSig_vii,       // void (int, int)       WM_MOVE
  // The UINT differs by message: key and button flags for client-area mouse messages, a hit-test
  // code for the non-client ones.
  AfxSig_vwp,       // void (UINT, CPoint)   mouse buttons and moves, non-client mouse
  // The wheel movement is a signed short, because turning the wheel towards the user gives a
  // negative value.
  AfxSig_bwsp,      // BOOL (UINT, short, CPoint) WM_MOUSEWHEEL
  AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)   WM_SETCURSOR
  AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT) WM_CTLCOLOR
  AfxSig_hDw,       // HBRUSH (CDC*, UINT)        WM_CTLCOLOR reflected
  AfxSig_vbNCC,     // void (BOOL, NCCALCSIZE_PARAMS*) WM_NCCALCSIZE
  AfxSig_lp,        // LRESULT (CPoint)      WM_NCHITTEST
  AfxSig_bb,        // BOOL (BOOL)           WM_NCACTIVATE
  AfxSig_vwl,       // void (UINT, LPARAM)   WM_SYSCOMMAND
  AfxSig_hv,        // HCURSOR ()            WM_QUERYDRAGICON
  AfxSig_vMMI,      // void (MINMAXINFO*)    WM_GETMINMAXINFO
  AfxSig_vwwSB,     // void (UINT, UINT, CScrollBar*) WM_HSCROLL, WM_VSCROLL
  AfxSig_vwww,      // void (UINT, UINT, UINT) keys and characters
  AfxSig_vW,        // void (CWnd*)          WM_SETFOCUS, WM_KILLFOCUS, WM_CAPTURECHANGED
  AfxSig_vbw,       // void (BOOL, UINT)     WM_SHOWWINDOW
  AfxSig_vwWb,      // void (UINT, CWnd*, BOOL) WM_ACTIVATE
  AfxSig_vbh,       // void (BOOL, DWORD)    WM_ACTIVATEAPP
  AfxSig_vOWNER,    // void (int, LPDRAWITEMSTRUCT)    WM_DRAWITEM
  AfxSig_vMEASURE,  // void (int, LPMEASUREITEMSTRUCT) WM_MEASUREITEM
  AfxSig_bWCDS,     // BOOL (CWnd*, COPYDATASTRUCT*)   WM_COPYDATA
  AfxSig_vPOS,      // void (WINDOWPOS*)     WM_WINDOWPOSCHANGING/CHANGED
  AfxSig_vb,        // void (BOOL)           WM_ENABLE, WM_ENDSESSION
  AfxSig_vWp,       // void (CWnd*, CPoint)  WM_CONTEXTMENU
  AfxSig_wv,        // UINT ()               WM_GETDLGCODE
  AfxSig_vwwx,      // void (UINT, UINT)     WM_CHAR-less helpers (unused by handlers today)
  AfxSig_vMwb,      // void (CMenu*, UINT, BOOL) WM_INITMENUPOPUP
  AfxSig_vwr,       // void (UINT, LPRECT)   WM_SIZING, WM_MOVING
  AfxSig_vHDROP,    // void (HDROP)          WM_DROPFILES
  AfxSig_vws,       // void (UINT, LPCTSTR)  WM_SETTINGCHANGE
  AfxSig_iCOMPARE,  // int (int, LPCOMPAREITEMSTRUCT) WM_COMPAREITEM
  AfxSig_vDELETE,   // void (int, LPDELETEITEMSTRUCT) WM_DELETEITEM
};

// One row of a message map. Plain window messages leave code and ids at 0. Commands and
// notifications fill them, with nID equal to nLastID for a single control; a range of 100 to 109
// is one row with nID 100 and nLastID 109.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;   // window message (WM_COMMAND, WM_NOTIFY, a reflected message, ...)
  UINT nCode;      // notification code for WM_COMMAND and WM_NOTIFY
  UINT nID;        // first control id
  UINT nLastID;    // last control id (a range)
  // For rows made by ON_REGISTERED_MESSAGE this is the address of the variable holding the message
  // number, which is why the field is pointer-sized.
  UINT_PTR nSig;   // AfxSig value
  AFX_PMSG pfn;    // handler
};

// One class's link in the chain of maps. The base is reached through a function, so its table does
// not have to exist yet when this one is built.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Event-sink maps of hosted controls (see afxdisp.h).
typedef BOOL (*AFX_EVENT_INVOKER)(CCmdTarget* pTarget, void* pfnStorage, DISPPARAMS* pParams);
struct AFX_EVENTSINKMAP_ENTRY;
// Chained like AFX_MSGMAP: the entries of one class and a function leading to the map of its base
// class.
struct AFX_EVENTSINKMAP {
  const AFX_EVENTSINKMAP* (PASCAL* pfnGetBaseMap)();
  const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// Reflected messages are looked up in the control's own map under this offset.
#define WM_REFLECT_BASE 0xBC00
// WM_CTLCOLORxxx messages all reach the single ON_WM_CTLCOLOR entry under this message number.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Equal to BN_CLICKED, so a menu command and a push-button click with the same id match the same
// entry.
#define CN_COMMAND 0
// Posted to a modal loop to let it notice that it has ended.
#define WM_KICKIDLE 0x036A

// GetThisMessageMap is static so that a derived class's map can name exactly its base's table; the
// virtual GetMessageMap finds the table of the object's real class. The macro ends with private:,
// so members declared after it are private until another access label.
#define DECLARE_MESSAGE_MAP()                                   \
 protected:                                                     \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();          \
  virtual const AFX_MSGMAP* GetMessageMap() const;              \
 private:

// Opens the function body and the entry array, which END_MESSAGE_MAP must close. The ON_WM_xxx
// macros rely on the ThisClass typedef made here, and END_MESSAGE_MAP on TheBaseClass, so neither
// works outside this pair. A wrong baseClass would skip the handlers of the classes in between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                         \
    typedef theClass ThisClass;                                                    \
    typedef baseClass TheBaseClass;                                                \
    (void)sizeof(ThisClass);                                                       \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the terminating row, without which a search would run off the array, and links to the base
// class. Both tables are local statics, so the returned pointer stays good for the life of the
// program.
#define END_MESSAGE_MAP()                                                          \
    { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } };                                     \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap,       \
                                           &_messageEntries[0] };                   \
    return &messageMap;                                                            \
  }

// The handler's type is checked against the signature, then stored untyped.
#define AFX_MMF(sig, memberFxn) \
  reinterpret_cast<AFX_PMSG>(static_cast<sig>(memberFxn))
#define AFX_WND_ENTRY(msg, sigcode, type, fn) \
  { msg, 0, 0, 0, sigcode, AFX_MMF(type (CWnd::*), &ThisClass::fn) },

// The static_cast inside AFX_MMF makes a handler with the wrong parameters or result a compile
// error. A class that does not declare OnCreate itself gets the CWnd one through ThisClass.
#define ON_WM_CREATE()        { WM_CREATE, 0, 0, 0, AfxSig_is, AFX_MMF(int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate) },
#define ON_WM_NCCREATE()      { WM_NCCREATE, 0, 0, 0, AfxSig_bs, AFX_MMF(BOOL (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnNcCreate) },
#define ON_WM_DESTROY()       { WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnDestroy) },
// The CWnd handler detaches the object and then calls PostNcDestroy, so an override should call it
// as its last step. If PostNcDestroy deletes the object, no member may be touched afterwards.
#define ON_WM_NCDESTROY()     { WM_NCDESTROY, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnNcDestroy) },
#define ON_WM_CLOSE()         { WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnClose) },
// The handler must validate the window, normally by creating a CPaintDC or by calling the base
// handler. Otherwise Windows keeps sending WM_PAINT.
#define ON_WM_PAINT()         { WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnPaint) },
#define ON_WM_NCPAINT()       { WM_NCPAINT, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnNcPaint) },
// The handler returns nonzero when it has erased the background itself. Zero leaves the window
// marked for erasing, which shows up in fErase of the PAINTSTRUCT.
#define ON_WM_ERASEBKGND()    { WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, AFX_MMF(BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd) },
#define ON_WM_TIMER()         { WM_TIMER, 0, 0, 0, AfxSig_vt, AFX_MMF(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer) },
#define ON_WM_SIZE()          { WM_SIZE, 0, 0, 0, AfxSig_vwii, AFX_MMF(void (CWnd::*)(UINT, int, int), &ThisClass::OnSize) },
#define ON_WM_MOVE()          { WM_MOVE, 0, 0, 0, AfxSig_vii, AFX_MMF(void (CWnd::*)(int, int), &ThisClass::OnMove) },
// Shared row for messages whose handler takes a UINT and a point. For the client messages the
// point is in client coordinates, for the WM_NC ones in screen coordinates.
#define AFX_MOUSE_ENTRY(msg, fn) { msg, 0, 0, 0, AfxSig_vwp, AFX_MMF(void (CWnd::*)(UINT, CPoint), &ThisClass::fn) },
#define ON_WM_MOUSEMOVE()     AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN()   AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP()     AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Windows sends double-click messages to windows whose class has CS_DBLCLKS. Without that style
// the second press arrives as another WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()   AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP()     AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()   AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP()     AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// Hover and leave messages have to be requested with TrackMouseEvent. Each request is good for one
// message and has to be made again for the next.
#define ON_WM_MOUSEHOVER()    AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_NCMOUSEMOVE()   AFX_MOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP()   AFX_MOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_MOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP()   AFX_MOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_MOUSELEAVE()    { WM_MOUSELEAVE, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnMouseLeave) },
#define ON_WM_NCMOUSELEAVE()  { WM_NCMOUSELEAVE, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnNcMouseLeave) },
// The point is in screen coordinates, unlike that of the button messages. The delta comes in units
// of WHEEL_DELTA, 120 per notch, and fine-grained wheels send smaller steps that need adding up.
#define ON_WM_MOUSEWHEEL()    { WM_MOUSEWHEEL, 0, 0, 0, AfxSig_bwsp, AFX_MMF(BOOL (CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseWheel) },
// Returning TRUE ends the processing. Passing the message on lets the parent choose, and after it
// the window class's cursor.
#define ON_WM_SETCURSOR()     { WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, AFX_MMF(BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor) },
#define ON_WM_CTLCOLOR()      { WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWw, AFX_MMF(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor) },
// The reflected form is stored under 0x0019 + 0xBC00 = 0xBC19, so it cannot be mistaken for the
// parent's own WM_CTLCOLOR row. Note that the handler's name here is CtlColor and not OnCtlColor.
#define ON_WM_CTLCOLOR_REFLECT() { WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, AFX_MMF(HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor) },
// With a TRUE first argument the structure holds three rectangles and the handler replaces the
// first by the new client area. With FALSE just that first rectangle matters.
#define ON_WM_NCCALCSIZE()    { WM_NCCALCSIZE, 0, 0, 0, AfxSig_vbNCC, AFX_MMF(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), &ThisClass::OnNcCalcSize) },
// The point is in screen coordinates. The returned HT code decides what a press does there:
// HTCAPTION over client area, for example, lets the user drag the window by it.
#define ON_WM_NCHITTEST()     { WM_NCHITTEST, 0, 0, 0, AfxSig_lp, AFX_MMF(LRESULT (CWnd::*)(CPoint), &ThisClass::OnNcHitTest) },
#define ON_WM_NCACTIVATE()    { WM_NCACTIVATE, 0, 0, 0, AfxSig_bb, AFX_MMF(BOOL (CWnd::*)(BOOL), &ThisClass::OnNcActivate) },
// Windows uses the low four bits of the command itself, so compare (nID & 0xFFF0): dragging by the
// caption sends 0xF012, which masks to SC_MOVE, 0xF010.
#define ON_WM_SYSCOMMAND()    { WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, AFX_MMF(void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand) },
#define ON_WM_QUERYDRAGICON() { WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv, AFX_MMF(HCURSOR (CWnd::*)(), &ThisClass::OnQueryDragIcon) },
#define ON_WM_GETMINMAXINFO() { WM_GETMINMAXINFO, 0, 0, 0, AfxSig_vMMI, AFX_MMF(void (CWnd::*)(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo) },
// The position travels in 16 bits of the message, so it is cut off above 65535. For larger ranges
// read the tracking position with GetScrollInfo and SIF_TRACKPOS.
#define ON_WM_HSCROLL()       { WM_HSCROLL, 0, 0, 0, AfxSig_vwwSB, AFX_MMF(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnHScroll) },
#define ON_WM_VSCROLL()       { WM_VSCROLL, 0, 0, 0, AfxSig_vwwSB, AFX_MMF(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnVScroll) },
// The three UINTs are the key or character code, the repeat count and the remaining flags of the
// message.
#define AFX_KEY_ENTRY(msg, fn) { msg, 0, 0, 0, AfxSig_vwww, AFX_MMF(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::fn) },
#define ON_WM_KEYDOWN()       AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP()         AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR()          AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR()       AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SYSKEYDOWN()    AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SETFOCUS()      { WM_SETFOCUS, 0, 0, 0, AfxSig_vW, AFX_MMF(void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus) },
// The window named in the argument is the one receiving the focus. Moving the focus from inside
// this handler can upset the change that is under way; posting a message to do it later avoids
// that.
#define ON_WM_KILLFOCUS()     { WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, AFX_MMF(void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus) },
// Arrives also after the window's own ReleaseCapture, so clean-up of a drag placed here runs on
// both normal and forced ends.
#define ON_WM_CAPTURECHANGED() { WM_CAPTURECHANGED, 0, 0, 0, AfxSig_vW, AFX_MMF(void (CWnd::*)(CWnd*), &ThisClass::OnCaptureChanged) },
#define ON_WM_SHOWWINDOW()    { WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbw, AFX_MMF(void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow) },
#define ON_WM_ACTIVATE()      { WM_ACTIVATE, 0, 0, 0, AfxSig_vwWb, AFX_MMF(void (CWnd::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate) },
#define ON_WM_ACTIVATEAPP()   { WM_ACTIVATEAPP, 0, 0, 0, AfxSig_vbh, AFX_MMF(void (CWnd::*)(BOOL, DWORD), &ThisClass::OnActivateApp) },
#define ON_WM_DRAWITEM()      { WM_DRAWITEM, 0, 0, 0, AfxSig_vOWNER, AFX_MMF(void (CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem) },
#define ON_WM_MEASUREITEM()   { WM_MEASUREITEM, 0, 0, 0, AfxSig_vMEASURE, AFX_MMF(void (CWnd::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem) },
#define ON_WM_COMPAREITEM()   { WM_COMPAREITEM, 0, 0, 0, AfxSig_iCOMPARE, AFX_MMF(int (CWnd::*)(int, LPCOMPAREITEMSTRUCT), &ThisClass::OnCompareItem) },
#define ON_WM_DELETEITEM()    { WM_DELETEITEM, 0, 0, 0, AfxSig_vDELETE, AFX_MMF(void (CWnd::*)(int, LPDELETEITEMSTRUCT), &ThisClass::OnDeleteItem) },
// The data block belongs to the sender and is valid during the call, so the receiver has to copy
// what it wants to keep.
#define ON_WM_COPYDATA()      { WM_COPYDATA, 0, 0, 0, AfxSig_bWCDS, AFX_MMF(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), &ThisClass::OnCopyData) },
// The structure may still be changed here, for example to clamp the position or size. In
// WM_WINDOWPOSCHANGED it describes what has already happened.
#define ON_WM_WINDOWPOSCHANGING() { WM_WINDOWPOSCHANGING, 0, 0, 0, AfxSig_vPOS, AFX_MMF(void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanging) },
#define ON_WM_WINDOWPOSCHANGED() { WM_WINDOWPOSCHANGED, 0, 0, 0, AfxSig_vPOS, AFX_MMF(void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanged) },
#define ON_WM_ENABLE()        { WM_ENABLE, 0, 0, 0, AfxSig_vb, AFX_MMF(void (CWnd::*)(BOOL), &ThisClass::OnEnable) },
// Shares AfxSig_bv with the reflected controls because the handler has the same shape, BOOL ().
// Returning FALSE objects to ending the session.
#define ON_WM_QUERYENDSESSION() { WM_QUERYENDSESSION, 0, 0, 0, AfxSig_bv, AFX_MMF(BOOL (CWnd::*)(), &ThisClass::OnQueryEndSession) },
#define ON_WM_ENDSESSION()    { WM_ENDSESSION, 0, 0, 0, AfxSig_vb, AFX_MMF(void (CWnd::*)(BOOL), &ThisClass::OnEndSession) },
#define ON_WM_CONTEXTMENU()   { WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, AFX_MMF(void (CWnd::*)(CWnd*, CPoint), &ThisClass::OnContextMenu) },
// The returned DLGC_ flags tell the dialog manager which keys the control wants for itself, such
// as arrows, Tab or Enter.
#define ON_WM_GETDLGCODE()    { WM_GETDLGCODE, 0, 0, 0, AfxSig_wv, AFX_MMF(UINT (CWnd::*)(), &ThisClass::OnGetDlgCode) },
#define ON_WM_INITMENUPOPUP() { WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vMwb, AFX_MMF(void (CWnd::*)(CMenu*, UINT, BOOL), &ThisClass::OnInitMenuPopup) },
// The rectangle is in screen coordinates and may be altered to limit the drag; fwSide tells which
// edge is moving, so that the right side can be adjusted.
#define ON_WM_SIZING()        { WM_SIZING, 0, 0, 0, AfxSig_vwr, AFX_MMF(void (CWnd::*)(UINT, LPRECT), &ThisClass::OnSizing) },
#define ON_WM_MOVING()        { WM_MOVING, 0, 0, 0, AfxSig_vwr, AFX_MMF(void (CWnd::*)(UINT, LPRECT), &ThisClass::OnMoving) },
// Arrives once the window has asked for files with DragAcceptFiles. The HDROP holds memory that
// DragFinish releases.
#define ON_WM_DROPFILES()     { WM_DROPFILES, 0, 0, 0, AfxSig_vHDROP, AFX_MMF(void (CWnd::*)(HDROP), &ThisClass::OnDropFiles) },
#define ON_WM_SETTINGCHANGE() { WM_SETTINGCHANGE, 0, 0, 0, AfxSig_vws, AFX_MMF(void (CWnd::*)(UINT, LPCTSTR), &ThisClass::OnSettingChange) },
#define ON_WM_CANCELMODE()    { WM_CANCELMODE, 0, 0, 0, AfxSig_vv, AFX_MMF(void (CWnd::*)(), &ThisClass::OnCancelMode) },

// Messages of our own (WM_USER + n) and registered messages.
#define ON_MESSAGE(message, memberFxn) \
  { message, 0, 0, 0, AfxSig_lwl, AFX_MMF(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn) },
// A number from RegisterWindowMessage is not known until run time, so the row carries the marker
// 0xC000, where the range of registered messages starts, and the address of the variable. That
// variable must have static lifetime.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  { 0xC000, 0, 0, 0, (UINT_PTR)&nMessageVariable, AFX_MMF(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn) },

// Commands (menus, accelerators, BN_CLICKED of push buttons: notification code 0).
#define ON_COMMAND(id, memberFxn) \
  { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_vv, static_cast<AFX_PMSG>(memberFxn) },
// One row covers id to idLast inclusive. The handler takes the UINT id, so one function can tell
// the commands of the range apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vw, \
    reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(UINT)>(memberFxn)) },
// The cast goes through CCmdTarget and not CWnd, so command handlers may live in classes that are
// not windows.
#define ON_CONTROL(code, id, memberFxn) \
  { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, static_cast<AFX_PMSG>(memberFxn) },
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_vw, \
    reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(UINT)>(memberFxn)) },
// Notification codes are negative numbers kept as unsigned: NM_CLICK, -2, is stored as 0xFFFFFFFE.
// The handler sets its answer through the LRESULT pointer.
#define ON_NOTIFY(code, id, memberFxn) \
  { WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vNMHDRpl, \
    reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn)) },

// Notifications that a control handles itself (the parent does not see them).
#define ON_CONTROL_REFLECT(code, memberFxn) \
  { WM_COMMAND + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_vv, static_cast<AFX_PMSG>(memberFxn) },
// The handler returns BOOL: TRUE when the control has dealt with the notification, FALSE to let
// the parent see it as well. The ids stay 0 because a control does not need to know its own id.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  { WM_COMMAND + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_bv, \
    reinterpret_cast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)()>(memberFxn)) },
// Stored under WM_NOTIFY + WM_REFLECT_BASE, 0x004E + 0xBC00 = 0xBC4E, which keeps it apart from
// notifications that this window's own children send.
#define ON_NOTIFY_REFLECT(code, memberFxn) \
  { WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_vNMHDRpl, \
    reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn)) },
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
  { WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, AfxSig_bNMHDRpl, \
    reinterpret_cast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn)) },

#define ON_BN_CLICKED(id, memberFxn)       ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Buttons send focus notifications when they have the BS_NOTIFY style.
#define ON_BN_SETFOCUS(id, memberFxn)      ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn)     ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn)        ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE comes before the edit control shows the altered text and EN_CHANGE after it. Changing
// the text inside either handler brings the notification again, so guard against recursion.
#define ON_EN_UPDATE(id, memberFxn)        ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn)      ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)     ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn)       ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Sent when the user changes the selection, not by SetCurSel. The edit part may not show the new
// text yet, so read the row with GetCurSel and GetLBText.
#define ON_CBN_SELCHANGE(id, memberFxn)    ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn)       ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn)     ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn)    ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn)   ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn)   ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn)     ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn)      ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// The user has confirmed a choice in the list; CBN_SELENDCANCEL reports that the choice is to be
// ignored. CBN_SELCHANGE alone also fires while arrow keys move through the rows.
#define ON_CBN_SELENDOK(id, memberFxn)     ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// List boxes send these notifications when they have the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, memberFxn)    ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn)       ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn)     ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn)    ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn)    ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
// Static controls report clicks when they have the SS_NOTIFY style; without it the mouse goes
// through to the window beneath.
#define ON_STN_CLICKED(id, memberFxn)      ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn)       ON_CONTROL(STN_DBLCLK, id, memberFxn)
// A check list box tells its parent that a row's tick changed.
#define CLBN_CHKCHANGE 40
// Goes through WM_COMMAND like the list box notifications above. The code does not say which row
// changed, so the handler has to ask the control.
#define ON_CLBN_CHKCHANGE(id, memberFxn)   ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)

// ---------------------------------------------------------------------------------------------
// Run-time class information for window classes. CObject and CRuntimeClass come from afx.h.

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() {}
  virtual ~CCmdTarget() {}
  // Looks a command up in this object's message map chain and calls its handler.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  // The same two declarations DECLARE_MESSAGE_MAP produces, written out without its trailing
  // private:. This class is where the chain of maps ends.
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Searches one message map chain for an entry (used by windows and by command targets).
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID);

// ---------------------------------------------------------------------------------------------
// MFC code calls GetSafeHwnd() and its kin on NULL pointers. The test for NULL lives out of
// line, where the optimiser cannot assume `this` is never NULL and drop it.
HWND AFXAPI AfxSafeHwnd(const CWnd* pWnd);
// The wrappers' conversion operators and GetSafe methods end in these four functions, so a NULL
// wrapper pointer can be passed where Win32 accepts a NULL handle.
HDC AFXAPI AfxSafeHdc(const CDC* pDC);
HGDIOBJ AFXAPI AfxSafeHandle(const CGdiObject* pObject);
HMENU AFXAPI AfxSafeHmenu(const CMenu* pMenu);

// ---------------------------------------------------------------------------------------------
// GDI objects.

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  // The object owns this handle and deletes it in the destructor, unless Detach has taken it out
  // first.
  HGDIOBJ m_hObject = NULL;

  CGdiObject() {}
  // A font given to a window with SetFont, or a brush a window still paints with, must outlive
  // that use, because it goes when this object does. Select an object out of its DC beforehand:
  // GDI does not delete what is still selected.
  virtual ~CGdiObject() { DeleteObject(); }
  // Safe on a NULL object, as callers rely on (pFont->GetSafeHandle() with no font).
  operator HGDIOBJ() const { return AfxSafeHandle(this); }
  HGDIOBJ GetSafeHandle() const { return AfxSafeHandle(this); }

  // A wrapper for a handle that nobody owns here; kept until the handle is no longer valid.
  static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
  // Creators such as CreatePen and CreateSolidBrush pass the fresh handle straight in here and
  // return the result, so from then on the object owns the handle.
  BOOL Attach(HGDIOBJ hObject);
  // Gives up the handle without deleting it. Needed where the system takes ownership, as with a
  // region passed to SetWindowRgn.
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Reads m_hObject directly, so unlike GetSafeHandle it must not be called through a NULL
  // pointer. Returns the number of bytes written, 0 on failure.
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  // Stock objects belong to the system, and deleting one has no effect, so the destructor may
  // treat it like other handles.
  BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

 private:
  // Two objects holding one handle would both delete it, so copying is ruled out.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() {}
  // A constructor cannot report failure; check GetSafeHandle() when it matters. Dashed and dotted
  // styles need a width of 1 or less, as GDI draws wider ones solid.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  // The cast is unchecked, so the handle must really be a pen. The same goes for the FromHandle of
  // the other GDI classes.
  static CPen* PASCAL FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle(hPen); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
  }
  BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
  operator HPEN() const { return (HPEN)GetSafeHandle(); }
  // Copies the pen's attributes out and leaves the pen as it is. To change a colour or width, edit
  // the LOGPEN and create a new pen from it.
  int GetLogPen(LOGPEN* pLogPen) { return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() {}
  // Explicit, so that a COLORREF, which is a plain integer, does not silently become a temporary
  // brush.
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
  explicit CBrush(CBitmap* pBitmap);
  static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
  operator HBRUSH() const { return (HBRUSH)GetSafeHandle(); }
  int GetLogBrush(LOGBRUSH* pLogBrush) { return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* PASCAL FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }
  // Succeeds even when the named face is not installed: GDI picks the nearest match when the font
  // is selected into a DC.
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
  // A negative nHeight asks for character height and a positive one for cell height, in logical
  // units. For a point size use -MulDiv(points, dpi, 72): 9 points at 96 dpi gives -12.
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                  BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                  BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                  BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                               bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                               nQuality, nPitchAndFamily, lpszFacename));
  }
  // Height in tenths of a point on the screen DC (or pDC).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
  // Here lfHeight stands in for the point size, in tenths of a point, so 90 means 9 points. The
  // structure is const and is not altered for the caller.
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);
  operator HFONT() const { return (HFONT)GetSafeHandle(); }
  int GetLogFont(LOGFONT* pLogFont) { return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }
  // Loads through the resource chain: the current resource module first, then the DLLs.
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  // MAKEINTRESOURCE packs the id into a pointer value, so ids and names share one loading path.
  // The result is not readable text and must not be treated as a string.
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
  // The NULL module means the bitmap comes from Windows itself and the resource chain is not
  // searched.
  BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(NULL, MAKEINTRESOURCE(nIDBitmap))); }
  // Rows in lpBits are aligned to 16 bits, not to the 32 bits of a DIB. With NULL the contents
  // start out undefined.
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
  // Pass the DC the picture is meant for. A fresh memory DC holds a 1 by 1 monochrome bitmap, so a
  // bitmap compatible with it would be monochrome too.
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
  }
  operator HBITMAP() const { return (HBITMAP)GetSafeHandle(); }
  // Returns 0 when there is no bitmap. bmBits points at pixels for a DIB section; for a
  // device-dependent bitmap it is NULL.
  int GetBitmap(BITMAP* pBitMap) { return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap); }
  DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) { return ::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const { return ::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
  CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  static CPalette* PASCAL FromHandle(HPALETTE hPalette) { return (CPalette*)CGdiObject::FromHandle(hPalette); }
  BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
  operator HPALETTE() const { return (HPALETTE)GetSafeHandle(); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* PASCAL FromHandle(HRGN hRgn) { return (CRgn*)CGdiObject::FromHandle(hRgn); }
  operator HRGN() const { return (HRGN)GetSafeHandle(); }
  // The right and bottom edges are excluded: (0, 0, 10, 10) covers pixels 0 to 9 both ways.
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
  BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
  // x3 and y3 are the full width and height of the corner ellipse, so a corner radius of 4 takes
  // 8.
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
  }
  BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode) {
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
  }
  // nCount is the size of the data in bytes, not the number of rectangles. A NULL transform means
  // identity.
  BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData) {
    return Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData));
  }
  // Reshapes a region that already exists, so one of the Create methods has to come first. It
  // saves creating a new object for each change.
  void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
  void SetRectRgn(LPCRECT lpRect) { ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  // The result is stored in this object, which must already hold a region; an empty one will do,
  // and it may also be one of the sources. The return value tells the kind of region, or ERROR.
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
  }
  int CopyRgn(const CRgn* pRgnSrc) { return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), NULL, RGN_COPY); }
  BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
  int OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
  BOOL PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
  // The arguments are in the opposite order to Win32. Calling with NULL and 0 returns the buffer
  // size needed.
  int GetRegionData(LPRGNDATA lpRgnData, int nCount) const { return ::GetRegionData((HRGN)m_hObject, nCount, lpRgnData); }
};

// ---------------------------------------------------------------------------------------------
// Device contexts.

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  // Output goes to this handle; most state queries read m_hAttribDC. SetTextColor writes here, for
  // instance, while GetTextColor asks the other, so setting just the output DC leaves such getters
  // without a DC.
  HDC m_hDC = NULL;
  HDC m_hAttribDC = NULL;

  CDC() {}
  // Detach empties the members before the DC is deleted. A DC from GetDC has to be taken out of
  // the object before this point, as it goes back through ReleaseDC and not DeleteDC.
  virtual ~CDC() { if (m_hDC) ::DeleteDC(Detach()); }
  operator HDC() const { return AfxSafeHdc(this); }
  HDC GetSafeHdc() const { return AfxSafeHdc(this); }

  static CDC* PASCAL FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();
  // These four setters and releasers move handles in and out without creating or deleting. After
  // ReleaseOutputDC the destructor finds m_hDC NULL and deletes nothing.
  virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
  virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
  virtual void ReleaseAttribDC() { m_hAttribDC = NULL; }
  virtual void ReleaseOutputDC() { m_hDC = NULL; }

  BOOL CreateDC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const DEVMODE* lpInitData) {
    return Attach(::CreateDC(lpszDriver, lpszDevice, lpszOutput, lpInitData));
  }
  // A NULL pDC gives a memory DC compatible with the screen. Select a bitmap of the wanted size
  // before drawing, as the initial one is a single monochrome pixel.
  BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
  BOOL DeleteDC();
  CWnd* GetWindow() const;
  BOOL IsPrinting() const { return FALSE; }
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC returned, or -1 for the most recent save. Restoring also deselects
  // objects chosen since, which makes them free to delete.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

  // Selection: the result is a wrapper of the object that was selected before.
  CPen* SelectObject(CPen* pPen) { return (CPen*)SelectGdiObject(pPen->GetSafeHandle()); }
  CBrush* SelectObject(CBrush* pBrush) { return (CBrush*)SelectGdiObject(pBrush->GetSafeHandle()); }
  // Keep the returned font and select it back before pFont is destroyed. Being virtual, this
  // overload can be replaced by a derived DC, unlike the pen and brush ones.
  virtual CFont* SelectObject(CFont* pFont) { return (CFont*)SelectGdiObject(pFont->GetSafeHandle()); }
  // A bitmap can be selected into one DC at a time, and that has to be a memory DC. Select the old
  // one back before using the bitmap elsewhere.
  CBitmap* SelectObject(CBitmap* pBitmap) { return (CBitmap*)SelectGdiObject(pBitmap->GetSafeHandle()); }
  // For regions Win32 returns the kind of region and not the previous object, hence the int. The
  // DC takes a copy, so pRgn may be deleted straight away.
  int SelectObject(CRgn* pRgn) { return (int)(INT_PTR)::SelectObject(m_hDC, pRgn->GetSafeHandle()); }
  CGdiObject* SelectObject(CGdiObject* pObject) { return SelectGdiObject(pObject->GetSafeHandle()); }
  // Takes and returns raw handles, so no wrapper is made for the object selected before.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
  virtual CGdiObject* SelectStockObject(int nIndex) { return SelectGdiObject(::GetStockObject(nIndex)); }
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
  }
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  // Asks for the object now selected without changing the selection. The wrapper does not own it,
  // so do not delete it through this pointer.
  CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
  CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
  CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

  // Colours and modes.
  COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
  virtual COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
  virtual COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  int GetROP2() const { return ::GetROP2(m_hAttribDC); }
  int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
  int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
  int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
  int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
  // Returns the previous origin, so that it can be put back. The origin fixes where pattern and
  // hatch brushes start, which matters when separately painted areas should join.
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }

  // Coordinates.
  int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
  virtual int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
  CPoint GetViewportOrg() const;
  // Returns the previous origin. The POINT overload calls this one, so a derived DC that overrides
  // it catches both.
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CPoint GetWindowOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint OffsetWindowOrg(int nWidth, int nHeight);
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
  // Treats the rectangle as two points, which works because left, top, right and bottom lie in
  // memory in that order. In mapping modes whose y axis points up, the result can have top greater
  // than bottom.
  void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
  void DPtoLP(LPSIZE lpSize) const;
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
  void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }
  void LPtoDP(LPSIZE lpSize) const;

  // Clipping.
  virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
  // A NULL region, which GetSafeHandle passes on as NULL, removes the clipping. Otherwise the DC
  // copies the region, so pRgn can be reused or deleted afterwards.
  int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
  // Combines with the present clipping as nMode says. A NULL region is accepted with RGN_COPY.
  int SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
  int ExcludeClipRect(LPCRECT lpRect) { return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  // Can only shrink the visible area. To widen it again, restore a saved DC or select another
  // clipping region.
  int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
  int IntersectClipRect(LPCRECT lpRect) { return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
  int ExcludeUpdateRgn(CWnd* pWnd);

  // Lines and shapes.
  CPoint GetCurrentPosition() const;
  // Returns the position before the move.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // Draws up to the end point without painting it: from (0, 0) to (10, 0) colours x from 0 to 9.
  // The current position still becomes (10, 0).
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
  // Closes the figure from the last point to the first and fills it with the current brush.
  // Polyline does neither.
  BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
  // lpPoints holds the figures one after another, and lpPolyCounts has nCount entries giving their
  // lengths: counts {3, 4} with nCount 2 need seven points.
  BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
  }
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  // Outlines with the current pen and fills with the current brush, so select a null brush for a
  // frame alone. The right and bottom edges are excluded.
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(LPCRECT lpRect) { return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  // As with regions, x3 and y3 are the width and height of the corner ellipse, twice the radius.
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
  BOOL RoundRect(LPCRECT lpRect, POINT point) {
    return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
  }
  BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  // Uses the brush given, without selecting it, and leaves the right and bottom edges out. The
  // current pen plays no part.
  void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
  void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
  void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // cx and cy are a width and a height, whereas Rectangle takes the opposite corner.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
  // Drawn by inverting, so a second call with the same rectangle removes the first. A repaint in
  // between upsets that pairing.
  void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
  // Draws at the system icon size, whatever the size of the image. DrawIconEx is the call for
  // other sizes.
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
  BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
  // DST_ICON is added here, so nFlags needs just the state, such as DSS_DISABLED. The brush is
  // used with DSS_MONO.
  BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL) {
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
  }
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle()); }
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
  }
  BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
  BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
  // Colour channels of a TRIVERTEX have 16 bits, so an 8-bit value is shifted up: 255 becomes
  // 0xFF00. The type of pMesh depends on dwMode, rectangles or triangles.
  BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode) {
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
  }
  // Gives CLR_INVALID for a point outside the clipping region, so compare with that before using
  // the colour.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
  COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
  // Does not return the colour actually set, which spares the device reading it back; use it when
  // the result of SetPixel is not needed.
  BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }

  // Block transfers.
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
  // pSrcDC may be NULL for operations that use no source, such as BLACKNESS, since GetSafeHdc then
  // gives NULL.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
  }
  // The quality of shrinking depends on the destination's stretch mode: HALFTONE averages pixels,
  // while the default drops rows and columns. Opposite signs in source and destination sizes
  // mirror the picture.
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
  }
  // With AC_SRC_ALPHA the source must be 32-bit with colours already multiplied by alpha: full red
  // at alpha 128 is stored as 128, not 255. The source rectangle has to lie inside the source
  // bitmap.
  BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                  int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
                        nSrcWidth, nSrcHeight, blend);
  }
  // Pixels matching clrTransparent exactly are left out, so a picture with smoothed edges keeps a
  // fringe of near matches.
  BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                      int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
                            nSrcWidth, nSrcHeight, clrTransparent);
  }

  // Text.
  virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }
  // Calls the virtual overload with the string's length, so a derived DC has one method to
  // override and embedded zero characters are passed on.
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, (LPCTSTR)str, str.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, (LPCTSTR)str, str.GetLength(), lpDxWidths);
  }
  // Returns the height of the text. With DT_CALCRECT nothing is drawn and lpRect is resized to
  // fit, which is why it is not const.
  virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
  }
  // The text is not const because DT_MODIFYSTRING lets Windows write the shortened form back into
  // the buffer.
  int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams) {
    return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
  }
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent((LPCTSTR)str, str.GetLength()); }
  CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent((LPCTSTR)str, str.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
  // With TA_UPDATECP the text functions ignore their x and y and use the current position. Put the
  // returned old value back, as other drawing code assumes the default.
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
  int GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }
  int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }

 protected:
  // Backs the typed SelectObject overloads, which cast its result. The casts hold because
  // selecting an object replaces one of the same kind: a pen replaces a pen.
  CGdiObject* SelectGdiObject(HGDIOBJ hObject);

 private:
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
};

// Ties BeginPaint and EndPaint to the object's life. Create it as a local in a WM_PAINT handler:
// EndPaint closes the cycle that BeginPaint opened, and outside WM_PAINT there is none.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  virtual ~CPaintDC();
  // rcPaint in here is the area that needs drawing; limiting the work to it speeds up painting.
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

// A DC for the client area, held while the object lives, for drawing outside WM_PAINT. What is
// drawn this way is lost at the next repaint unless the paint handler draws it too.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  virtual ~CClientDC();

 protected:
  HWND m_hWnd;
};

// Covers the whole window with its frame, with the origin at the window's top left corner and not
// at the client area's.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  virtual ~CWindowDC();

 protected:
  HWND m_hWnd;
};

// ---------------------------------------------------------------------------------------------
// Menus.

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  HMENU m_hMenu = NULL;

  CMenu() {}
  // Destroys the menu and its submenus. A menu given to a window or appended to another as a popup
  // belongs to that owner, so Detach it before this object goes.
  virtual ~CMenu() { DestroyMenu(); }
  operator HMENU() const { return AfxSafeHmenu(this); }
  HMENU GetSafeHmenu() const { return AfxSafeHmenu(this); }
  static CMenu* PASCAL FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  // Loads through the resource chain.
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirect(lpMenuTemplate)); }
  BOOL DestroyMenu();

  // The id parameter is pointer-sized because with MF_POPUP it carries the handle of the submenu
  // instead of a command id.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
  }
  // nPosition is a command id unless nFlags has MF_BYPOSITION. Separators and submenus have no
  // usable id, so they need the position form.
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  // Takes a submenu out without destroying it, so it can be used elsewhere. DeleteMenu destroys it
  // together with the item.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
  BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
  // Returns the former state, or -1 when there is no such item.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
  // Checks nIDItem and clears the others from nIDFirst to nIDLast, so the range must cover exactly
  // one group.
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
  }
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
  // Gives -1 for an item that opens a submenu, and 0 for a separator.
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
  }
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // The caller fills in cbSize and fMask beforehand. The order of the last two arguments differs
  // from Win32.
  BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
  }
  // The submenu stays the property of this menu, so the CMenu that was loaded has to live as long
  // as the popup is in use.
  CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
  // The menu neither copies nor frees the bitmaps, so they must outlive it. Either pointer may be
  // NULL, which shows nothing for that state.
  BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
  }

 private:
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Windows.

// CWnd::m_nFlags
enum {
  // Set by the private constructor taking an HWND, which marks an object that stands for a window
  // without owning it.
  WF_TEMPORARY = 0x0001,     // a wrapper made by FromHandle
  WF_MODALLOOP = 0x0002,     // RunModalLoop is running
  // ContinueModal tests this bit, so a loop goes on while it is set; WF_MODALLOOP merely tells
  // that a loop exists.
  WF_CONTINUEMODAL = 0x0004, // the modal loop goes on
  WF_OLECTLCONTAINER = 0x0100,
};

#undef GetNextWindow

// Joins a C++ object to a window handle. A message for an attached window comes in at AfxWndProc,
// goes to WindowProc and through OnWndMsg to a message-map handler, and what nobody takes ends in
// DefWindowProc, that is in m_pfnSuper for a subclassed window. Most other methods forward to the
// Win32 function of the same name with m_hWnd.
class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  // NULL until a window is created or attached, and again once it is destroyed. Methods that
  // forward m_hWnd directly need a live window.
  HWND m_hWnd = NULL;

  CWnd() {}
  virtual ~CWnd();
  operator HWND() const { return AfxSafeHwnd(this); }
  HWND GetSafeHwnd() const { return AfxSafeHwnd(this); }
  // Compares handles, so two objects standing for the same window count as equal.
  BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
  BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

  // Made to be passed by address to SetWindowPos; their m_hWnd holds one of the special placement
  // values and not a real window.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // Handle map.
  static CWnd* PASCAL FromHandle(HWND hWnd);
  // Returns the object a program attached to the window, or NULL, and makes no temporary wrapper.
  // Use it to find out whether a window has an object of its own.
  static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
  // Enters the window in the handle map without redirecting its messages; for handlers to run, use
  // SubclassWindow.
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Routes the window's messages through this object's message map.
  BOOL SubclassWindow(HWND hWnd);
  // Looks the control up by id in pParent and subclasses it, so the parent's window and its
  // controls must already exist.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Puts the earlier window procedure back and detaches, after which the object's handlers see no
  // more messages. The window itself lives on.
  HWND UnsubclassWindow();

  // Creation.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = NULL);
  // nIDorHMenu is the control id for a child window and a menu handle for a top-level one, as in
  // the Win32 call.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = NULL);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
  virtual BOOL DestroyWindow();
  // Called before the window is made; changes to cs take effect, and FALSE stops the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow() {}
  // Runs as the last step of OnNcDestroy, when the object is already detached. An object made with
  // new for a modeless window can delete itself here.
  virtual void PostNcDestroy() {}
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  // Messages.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Returns TRUE when a handler took the message, with its answer in *pResult; otherwise the
  // message goes on to DefWindowProc.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // For a control, the low word of wParam is its id, the high word the notification code and
  // lParam its handle. For menus and accelerators lParam is 0.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // lParam points to an NMHDR, often the head of a larger structure whose type depends on the
  // code.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification reflected back to the control that sent it; TRUE when the control took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // For callers that have just the child's handle: the message now being handled is offered to
  // that child.
  static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
  // Passes the message being handled to the window's original procedure.
  LRESULT Default();
  // The message this thread is handling now. Default() works from it, which is why changed
  // arguments passed to a base handler do not reach the default procedure.
  static const MSG* PASCAL GetCurrentMessage();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  // Returns at once, so pointers in the parameters must stay valid until the message has been
  // handled; the address of a local does not.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  // Waits for the window procedure when the window belongs to this thread, and returns straight
  // away for a window of another thread.
  BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
  }
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

  // Modal loops (dialogs use them; any window can). Runs until EndModalLoop; shows the window
  // when the queue first runs empty if it is still hidden. Returns -1 when WM_QUIT ended it
  // (the quit message is posted again for the loops outside), else 0.
  virtual int RunModalLoop(DWORD dwFlags = 0);
  // Virtual, so that a window can add a condition of its own for leaving RunModalLoop.
  virtual BOOL ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }
  virtual void EndModalLoop(int nResult);

  // Styles.
  DWORD GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
  DWORD GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
  // Forwards to the static version with this window's handle. Windows caches the frame, so a
  // change of border or caption styles shows after a SetWindowPos with SWP_FRAMECHANGED, the kind
  // of flag nFlags is for.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }
  static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

  // Text and font.
  void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
  // nMaxCount includes the terminating zero, so a buffer of 10 takes nine characters. Longer text
  // is cut.
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount); }
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  // The window keeps the handle without owning it, so the CFont has to live as long as the window
  // uses it. A NULL pFont sends a NULL handle, which brings back the system font.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw); }
  CFont* GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }

  // Geometry.
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
  // Converts corners into a size: {10, 20, 110, 70} becomes position (10, 20) with width 100 and
  // height 50.
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
  }
  // A NULL pWndInsertAfter turns into HWND_TOP, so pass SWP_NOZORDER as well when the stacking
  // order is to stay.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
  }
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  // Left and top come back as 0, as the origin is the client area itself; right and bottom are its
  // width and height.
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
  void ScreenToClient(LPRECT lpRect) const;
  // Passes the rectangle as two points. A NULL pwndTo means screen coordinates.
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2); }
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const { ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount); }
  void CenterWindow(CWnd* pAlternateOwner = NULL);
  // The caller must set the length field first. The normal position is in workspace coordinates,
  // which differ from screen coordinates when a taskbar sits at the top or left.
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
  // On success the system owns the region, so take it out of its CRgn with Detach and do not use
  // it again. Its coordinates are relative to the window's corner, not the client area's.
  int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
  int GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }

  // State.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  // Also needs the parents to be visible: a child with WS_VISIBLE inside a hidden dialog reports
  // FALSE. Being covered by other windows does not count.
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  // Returns nonzero if the window was disabled before the call, not whether the call worked.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return (int)::SetWindowLong(m_hWnd, GWL_ID, nID); }
  // Switching drawing back on does not repaint what changed in the meantime, so follow
  // SetRedraw(TRUE) with an Invalidate.
  BOOL SetRedraw(BOOL bRedraw = TRUE) { return (BOOL)SendMessage(WM_SETREDRAW, bRedraw); }
  // The window does not copy the icon, so the handle has to stay valid. TRUE and FALSE match
  // ICON_BIG and ICON_SMALL.
  HICON SetIcon(HICON hIcon, BOOL bBigIcon) { return (HICON)SendMessage(WM_SETICON, bBigIcon, (LPARAM)hIcon); }
  HICON GetIcon(BOOL bBigIcon) const { return (HICON)SendMessage(WM_GETICON, bBigIcon); }
  void DragAcceptFiles(BOOL bAccept = TRUE);

  // Painting.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
  // Just marks the area; painting follows when the queue has nothing more urgent, or at once with
  // UpdateWindow. Several calls merge into one WM_PAINT.
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE) { ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase); }
  void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
  void ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle()); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // With the default flags the window is painted before the call returns. A region takes
  // precedence over the rectangle, and with neither the whole client area is redrawn.
  BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
  }
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
  // The DC has to go back through ReleaseDC on the same window. The wrapper does not stand for a
  // DC of its own that could be deleted.
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  CDC* GetDCEx(CRgn* prgnClip, DWORD flags) { return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)prgnClip->GetSafeHandle(), flags)); }
  int ReleaseDC(CDC* pDC);
  // For WM_PAINT handlers, to be closed by EndPaint with the same structure; CPaintDC does both.
  CDC* BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
  void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
  // One window on the whole desktop can be locked at a time, so this can fail, and the unlock
  // needs no window. SetRedraw is the milder tool for filling a control.
  BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
  void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }

  // Timers, focus, capture.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  // A WM_TIMER message already in the queue still arrives afterwards, so a handler should cope
  // with one late tick.
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  // Covers the calling thread's windows: NULL when the focus is in a window of another thread.
  static CWnd* PASCAL GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* PASCAL GetCapture() { return FromHandle(::GetCapture()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* PASCAL GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  // May belong to another program, in which case the wrapper is good for queries but has no
  // handlers of that window.
  static CWnd* PASCAL GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }

  // Relatives.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  // Leaves the styles alone, so when moving between child and top level WS_CHILD and WS_POPUP have
  // to be changed separately. A NULL parent makes the desktop the parent.
  CWnd* SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  // For a top-level window this index sets the owner, which keeps the window above it and hides it
  // when the owner is minimised. A NULL owner clears the relation.
  void SetOwner(CWnd* pOwnerWnd) { ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)pOwnerWnd->GetSafeHwnd()); }
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
  CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
  // Looks at direct children. Without a C++ object attached the result is a temporary wrapper, so
  // a cast to CEdit* gives access to its methods, while handlers of a derived class would not run.
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
  // Goes on into nested child windows, where GetDlgItem stops at the first level. With bOnlyPerm
  // set, windows without an object of their own are passed over.
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
  }
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
  }
  // Takes client coordinates and also finds hidden and disabled children; the overload with flags
  // can skip those. WindowFromPoint takes screen coordinates.
  CWnd* ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
  CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const { return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags)); }
  static CWnd* PASCAL WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
  static CWnd* PASCAL GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  // Searches top-level windows. A NULL class or title matches everything, but an empty title
  // matches windows without one.
  static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
  }
  // The nearest ancestor that is a frame window (CFrameWnd); NULL in dialog programs.
  class CFrameWnd* GetParentFrame() const;
  // The top-level window that should own a modal dialog or message box of pParent (or of the app).
  static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);

  // Dialog items.
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
  }
  void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const { return ::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount); }
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
  // Returns 0 for text that is not a number as well as for a real 0; lpTrans tells the two apart.
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
  }
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  // Checks one button and clears the rest of the id range, so the ids of a group have to be
  // consecutive.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
  }
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
  // Runs DoDataExchange with a CDataExchange for the given direction: TRUE reads the controls into
  // the members, FALSE shows the members in the controls. FALSE comes back when a check failed,
  // and the members may then be partly updated.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
  // The events of hosted controls this window handles (DECLARE_EVENTSINK_MAP); none by default.
  virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const { return NULL; }

  // Menus.
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  // The menu then belongs to the window and is destroyed with it, so Detach it from its CMenu. The
  // menu replaced is not destroyed.
  BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  // TRUE restores the standard system menu and returns NULL; FALSE gives a copy that may be
  // changed.
  CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

  // Scrolling.
  int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw); }
  // nMask chooses which fields are wanted and is passed separately. SetScrollInfo below hands the
  // structure on as it is, so there the caller sets cbSize and fMask.
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) { return ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw); }
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
  }

  // Message boxes.
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);

  // Hosted ActiveX controls: the dispatch interface of the control behind this window, if any.
  BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID);
  // Takes the class id itself; the overload above takes it as text.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID);
  // No reference is added for the caller, so do not release the pointer; call AddRef to keep it
  // beyond the window's life.
  IUnknown* GetControlUnknown();
  // Calls a method or property of the hosted control. A window without a control, or a call
  // the control refuses, leaves pvRet untouched (VT_BSTR results stay empty).
  void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  // The value follows as a variable argument that the compiler cannot check, so its type must
  // agree with vtProp.
  void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

  // Handlers. Each passes the message to the default procedure unless noted.
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // FALSE makes the creation fail. Runs before OnCreate, which reports failure with -1 instead.
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  // The child windows still exist at this point, so their contents can be read here. They are gone
  // when OnNcDestroy runs.
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();  // detaches the object, then PostNcDestroy
  // The default procedure destroys the window, so an override that wants to keep it open does not
  // call the base.
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  // cx and cy are the client size, and both are 0 when the window is minimised. The first call can
  // come during creation, before the controls exist, so check their handles before moving them.
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnNcMouseLeave();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  // Gives the control a chance first (ON_WM_CTLCOLOR_REFLECT), else the default colours.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  // Owner-drawn controls: reflected to the control's DrawItem / MeasureItem.
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  // A list or combo box asks for its measurements while it is being created. An object attached to
  // it later, in OnInitDialog, comes too late for that first message.
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnEnable(BOOL bEnable);
  // bEnding tells whether the session really ends. The process may be stopped as soon as this
  // returns, so data has to be saved by then.
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg BOOL OnQueryEndSession();
  // pos is in screen coordinates, or (-1, -1) when the menu was asked for by keyboard; choose a
  // place yourself in that case.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
  afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnCancelMode();

 public:
  // The WF_ bits above.
  UINT m_nFlags = 0;
  WNDPROC m_pfnSuper = NULL;   // the procedure the window had before we subclassed it

 protected:
  // Handler adaptors for the reflected-message entries of the controls.
  HBRUSH CtlColor(CDC*, UINT) { return NULL; }
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  // Virtual, so a message to a CWnd* is looked up from the map of the object's real class.
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Calls one message-map entry with the message cracked for its signature.
  BOOL DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  friend class CDialog;

 private:
  // A second object with the same handle would confuse the handle map, which leads from a window
  // to one object.
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // The placement constants (wndTop ...) and temporary wrappers: they own no window.
  explicit CWnd(HWND hWnd) : m_hWnd(hWnd), m_nFlags(WF_TEMPORARY) {}
  friend struct AfxWndStatics;
};

// The procedure installed in windows that have an object. It finds the CWnd for hWnd and goes on
// through AfxCallWndProc.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Records the message as the thread's current one around the call to WindowProc. Handlers can
// nest, for example through SendMessage, so the earlier message has to be back in place
// afterwards.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Registers (once) a window class with these attributes and returns its name.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);
// Hands the next window created on this thread to pWnd, so that it sees WM_NCCREATE and WM_CREATE.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Ends what AfxHookWindowCreate started. Call it after the creation, failed or not, so that a
// later window is not handed to the wrong object.
BOOL AFXAPI AfxUnhookWindowCreate();
// Lets every window in the chain from pMsg->hwnd up to its top-level window pre-translate it.
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
// Gets, pre-translates and dispatches one message; FALSE on WM_QUIT.
BOOL AFXAPI AfxPumpMessage();
// Frees the temporary wrappers of windows and GDI objects that no longer exist.
void AFXAPI AfxSweepTemporaryObjects();

// A window with a frame of its own. The programs here are dialog programs; the class exists so
// that GetParentFrame and IsKindOf tests have something to look for.
class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
};

// ---------------------------------------------------------------------------------------------
// Dialogs and data exchange.

class CDataExchange {
 public:
  // Carries one exchange, in one direction, through DoDataExchange; UpdateData makes one for each
  // run.
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  // A window handle in spite of its name. Fail uses it, so it must be the control of the check
  // being made.
  HWND m_idLastControl = NULL;
  BOOL m_bFailed = FALSE;   // a check failed: the remaining exchanges do nothing
  // The control's window, remembered so that a failed check can put the focus there.
  HWND PrepareCtrl(int nIDC);
  // Edit controls need no different treatment here; the name is kept for DDX code written against
  // it.
  HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
  // Marks the exchange as failed and puts the focus into the offending control.
  void Fail();
};

// Joins the control to a member object, after which its handlers see the control's messages. Put
// these lines first in DoDataExchange when later ones use the member.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The overloads pick the conversion by the member's type. A member of another type, such as short,
// cannot bind to these references and needs a variable in between.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// The value is the button state: 0 clear, 1 checked, 2 undetermined for three-state boxes.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first button of a group, the one with WS_GROUP. value is the zero-based position of
// the checked button, or -1 for none: with three buttons and the last checked it is 2.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// -1 stands for no selection in both directions.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Place a check directly after the DDX line of the same control: a failure puts the focus on the
// control prepared last, so a line in between would blame the wrong one.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Both limits belong to the permitted range.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// A window built from a dialog template, either modal through DoModal or modeless through Create.
// On WM_INITDIALOG the dialog procedure calls HandleInitDialog, which creates hosted controls and
// then calls OnInitDialog. OK and Cancel arrive as commands at OnOK and OnCancel.
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  // Just notes the template and parent. No window exists until DoModal or Create, so controls
  // cannot be set up in a constructor.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  virtual ~CDialog();

  // Modeless.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  // Builds from a template in memory, so the resource chain is not searched for it.
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
  // Modal: runs until EndDialog; the loop keeps answering messages sent from other threads.
  // Returns the EndDialog value, or -1 when the template cannot be found or the window not made.
  virtual INT_PTR DoModal();
  // Prepares a DoModal from a template in memory. The memory must stay valid until DoModal has
  // returned.
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);
  // Ends DoModal with nResult. A modeless dialog is closed with DestroyWindow instead.
  void EndDialog(int nResult);
  // wParam 0 moves to the next control and 1 to the previous one, as long as lParam is 0.
  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  // lParam 1 tells the dialog that wParam is a window handle. Unlike a bare SetFocus this keeps
  // the default button's border right and selects the text of an edit control.
  void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1); }
  void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
  // The id is in the low word; the high word holds DC_HASDEFID when there is a default button. Use
  // LOWORD before comparing.
  DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
  // Converts dialog units into pixels for this dialog's font, overwriting the rectangle.
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

  // TRUE lets Windows put the focus on the first control; return FALSE after setting it yourself.
  // Call the base first, as it runs the data exchange that fills the controls.
  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* pFont) { (void)pFont; }
  // Gives the dialog its keyboard handling, such as Tab, Enter and Esc. An override that returns
  // TRUE has used up the message; pass the others to the base.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  // May be an id packed by MAKEINTRESOURCE rather than text, so do not print it or measure its
  // length.
  LPCTSTR m_lpszTemplateName = NULL;
  UINT m_nIDHelp = 0;
  // Used for templates in memory, in place of m_lpszTemplateName.
  LPCDLGTEMPLATE m_lpDialogTemplate = NULL;
  CWnd* m_pParentWnd = NULL;
  HWND m_hWndTop = NULL;

 protected:
  // By default reads the controls through UpdateData and ends the dialog if that succeeds. A
  // modeless dialog has to override it, since EndDialog would hide the window without destroying
  // it.
  virtual void OnOK();
  // Reached by Esc and the close box as well as by a Cancel button, so clean-up placed here covers
  // those too.
  virtual void OnCancel();
  virtual void PreInitDialog() {}
  // Called by the dialog procedure on WM_INITDIALOG: hosted controls first, then OnInitDialog.
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam);
  BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
  // Comes before the modal run and returns the window to use as owner. PostModal undoes its work
  // and has to follow also when the dialog could not be made.
  HWND PreModal();
  void PostModal();

  // Starts at -1, the value DoModal also returns for a dialog that could not be created.
  INT_PTR m_nModalResult = -1;
  void* m_pHostedItems = NULL;  // ActiveX items taken out of the template, created at init

  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Standard controls.

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  // The default id 0xffff is the one used for static controls that are not addressed individually.
  virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
  // Hides the two-argument CWnd::SetIcon. Returns the previous icon, which the caller may have to
  // destroy.
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon); }
  HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
  // The control shows the bitmap without taking it over, so the handle must stay valid and be
  // deleted by its owner. Returns the previous bitmap.
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { (void)lpDrawItemStruct; }
  // Receives messages the parent reflects; an owner-draw request ends in DrawItem.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // A set of bits: the low two hold the check state, and others tell whether the button is pushed
  // or has the focus. Mask before comparing.
  UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
  // Answers for check boxes and radio buttons; a push button gives 0.
  int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, nCheck); }
  // Keeps the low word, where the control's own styles are: 0x5001000B becomes 0x000B,
  // BS_OWNERDRAW. The type alone is in the lowest bits, so mask with BS_TYPEMASK before comparing.
  UINT GetButtonStyle() const { return (UINT)GetWindowLong(m_hWnd, GWL_STYLE) & 0xFFFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
  HICON GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }
  // Owner-drawn buttons draw here (reflected WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { (void)lpDrawItemStruct; }
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
  // An empty multi-line control has one line, so the result is at least 1.
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, (LPARAM)lpRect); }
  // Packs start and end into 16 bits each, which fails beyond 65535 characters. The overload with
  // references has no such limit.
  DWORD GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
  void GetSel(int& nStartChar, int& nEndChar) const { SendMessage(EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar); }
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  // (0, -1) selects the whole text; a start of -1 removes the selection.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // With nothing selected the text is inserted at the caret. bCanUndo decides whether Undo can
  // take it back.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) { SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText); }
  // Restricts what the user can type or paste; SetWindowText may still put in more. 0 means the
  // largest size the control allows.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, nChars); }
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
  UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
  // The EM_GETLINE message reads the buffer size from its first word and adds no terminating zero,
  // so use the returned length.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  int LineIndex(int nLine = -1) const { return (int)SendMessage(EM_LINEINDEX, nLine); }
  int LineLength(int nLine = -1) const { return (int)SendMessage(EM_LINELENGTH, nLine); }
  int LineFromChar(int nIndex = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, nIndex); }
  // The message wants the characters in wParam and the lines in lParam, the reverse of the
  // parameters here.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, nChars, nLines); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly); }
  // The BYTE cast stops a character above 127 from being sign-extended. 0 shows the text plainly
  // again.
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(BYTE)ch); }
  TCHAR GetPasswordChar() const { return (TCHAR)SendMessage(EM_GETPASSWORDCHAR); }
  void SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight)); }
  void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, (LPARAM)lpRect); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // LB_ERR, -1, reports an error here and in the index methods below.
  int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
  int GetHorizontalExtent() const { return (int)SendMessage(LB_GETHORIZONTALEXTENT); }
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, cxExtent); }
  int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, nIndex); }
  // Virtual because CCheckListBox overrides it. GetItemDataPtr goes through this method, so both
  // views agree in the derived class too.
  virtual DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, nIndex); }
  virtual int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(LB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  int GetItemRect(int nIndex, LPRECT lpRect) const { return (int)SendMessage(LB_GETITEMRECT, nIndex, (LPARAM)lpRect); }
  int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, nIndex); }
  // The buffer has no size argument: provide GetTextLen(nIndex) + 1 characters, or use the CString
  // overload.
  int GetText(int nIndex, LPTSTR lpszBuffer) const { return (int)SendMessage(LB_GETTEXT, nIndex, (LPARAM)lpszBuffer); }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, nIndex); }
  void SetColumnWidth(int cxWidth) { SendMessage(LB_SETCOLUMNWIDTH, cxWidth); }
  // The height goes into the low word of lParam. With variable-height rows nIndex picks one;
  // otherwise pass 0 to set them all.
  int SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)SendMessage(LB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0)); }
  int GetItemHeight(int nIndex) const { return (int)SendMessage(LB_GETITEMHEIGHT, nIndex); }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return (int)SendMessage(LB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind); }
  int GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return (int)SendMessage(LB_SETCARETINDEX, nIndex, bScroll); }
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
  int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
  int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, nSelect); }
  // For list boxes with multiple selection; the message takes the state first and the index
  // second. An index of -1 applies to every row.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const { return (int)SendMessage(LB_GETSELITEMS, nMaxItems, (LPARAM)rgIndex); }
  // In a sorted list box the row may land anywhere, so use the returned index for SetItemData
  // rather than the count.
  int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
  // Later rows move up by one, so delete several rows from the highest index down.
  int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex); }
  // Puts the row exactly at nIndex even in a sorted list box; -1 adds it at the end.
  int InsertString(int nIndex, LPCTSTR lpszItem) { return (int)SendMessage(LB_INSERTSTRING, nIndex, (LPARAM)lpszItem); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // Matches rows that begin with the text, without regard to case, and wraps round to the top.
  // FindStringExact needs the whole text to agree.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const { return (int)SendMessage(LB_FINDSTRING, nStartAfter, (LPARAM)lpszItem); }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) { return (int)SendMessage(LB_SELECTSTRING, nStartAfter, (LPARAM)lpszItem); }

  // Owner-drawn list boxes: reflected WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { (void)lpDrawItemStruct; }
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { (void)lpMeasureItemStruct; }
  // An override returns a negative value, 0 or a positive value for the order of the two items.
  // This default treats them all as equal.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) { (void)lpCompareItemStruct; return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) { (void)lpDeleteItemStruct; }
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// A list box with a tick box in front of each row. The rows' own item data stays available
// through GetItemData/SetItemData; the tick state is kept beside it.
class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)
 public:
  CCheckListBox();
  virtual ~CCheckListBox();
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Stores the style for later use and does not redraw by itself.
  void SetCheckStyle(UINT nStyle) { m_nStyle = nStyle; }
  UINT GetCheckStyle() const { return m_nStyle; }
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex) const;
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;
  // Overridden so that callers see their own value for the row; go through these two methods
  // rather than sending LB_GETITEMDATA directly.
  virtual DWORD_PTR GetItemData(int nIndex) const;
  virtual int SetItemData(int nIndex, DWORD_PTR dwItemData);
  // Size of the tick box, in pixels.
  virtual CRect OnGetCheckPosition(CRect rectItem, CRect rectCheckBox);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  virtual void PreSubclassWindow();
  // Draws the tick box, then DrawItem for the rest of the row (with the row's own item data).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 protected:
  struct RowState;
  // bCreate says whether a missing row state may be made. A query can pass FALSE and treat a
  // missing state as the default.
  RowState* GetRow(int nIndex, BOOL bCreate) const;
  void ToggleAt(CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  UINT m_nStyle = BS_AUTOCHECKBOX;
  int m_cyText = 0;
  DECLARE_MESSAGE_MAP()
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  // The height of rect covers the opened list as well, so a rectangle as low as the closed box can
  // leave no room for rows.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
  // Does not send CBN_SELCHANGE, so call the handler yourself if the same work is needed. -1
  // clears the selection and the edit text.
  int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, nSelect); }
  DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
  BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, nMaxChars); }
  // Positions travel in 16 bits each. (0, -1) selects the whole edit text.
  BOOL SetEditSel(int nStartChar, int nEndChar) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)); }
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, nIndex); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(CB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  // As in the list box there is no size argument; make room for GetLBTextLen(nIndex) + 1
  // characters.
  int GetLBText(int nIndex, LPTSTR lpszText) const { return (int)SendMessage(CB_GETLBTEXT, nIndex, (LPARAM)lpszText); }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, nIndex); }
  // An nIndex of -1 means the closed box's selection field, 0 the rows of the list.
  int SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)SendMessage(CB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0)); }
  int GetItemHeight(int nIndex) const { return (int)SendMessage(CB_GETITEMHEIGHT, nIndex); }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return (int)SendMessage(CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind); }
  int SetExtendedUI(BOOL bExtended = TRUE) { return (int)SendMessage(CB_SETEXTENDEDUI, bExtended); }
  BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
  void GetDroppedControlRect(LPRECT lprect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect); }
  int SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth); }
  int GetDroppedWidth() const { return (int)SendMessage(CB_GETDROPPEDWIDTH); }
  int GetTopIndex() const { return (int)SendMessage(CB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(CB_SETTOPINDEX, nIndex); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
  int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
  int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex); }
  int InsertString(int nIndex, LPCTSTR lpszString) { return (int)SendMessage(CB_INSERTSTRING, nIndex, (LPARAM)lpszString); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int FindString(int nStartAfter, LPCTSTR lpszString) const { return (int)SendMessage(CB_FINDSTRING, nStartAfter, (LPARAM)lpszString); }
  // Selects the first row beginning with the text and returns its index, or CB_ERR with the
  // selection unchanged.
  int SelectString(int nStartAfter, LPCTSTR lpszString) { return (int)SendMessage(CB_SELECTSTRING, nStartAfter, (LPARAM)lpszString); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { (void)lpDrawItemStruct; }
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { (void)lpMeasureItemStruct; }
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) { (void)lpCompareItemStruct; return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) { (void)lpDeleteItemStruct; }
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // These versions pass SB_CTL, as the window itself is the scroll bar. They hide the CWnd ones,
  // which take a bar argument for a window's built-in bars.
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw); }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) { return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw); }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
};

// ---------------------------------------------------------------------------------------------
// The application object, the program entry and the resource chain.

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWnd* m_pMainWnd = NULL;
  HANDLE m_hThread = NULL;
  DWORD m_nThreadID = 0;
  // FALSE here means a thread that does not override it ends at once; CWinApp returns TRUE instead
  // and goes on to Run.
  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance() { return 0; }
  // The message loop of a program without a modal main window; ends on WM_QUIT.
  virtual int Run();
  // The pre-translation and pump steps are virtual, so a program can filter messages before they
  // are dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg) { return AfxPreTranslateMessage(pMsg); }
  virtual BOOL PumpMessage() { return AfxPumpMessage(); }
  // Called while the queue is empty, with lCount rising on each call. Returning FALSE ends the
  // idle work until more messages have come, so long jobs should be cut into pieces.
  virtual BOOL OnIdle(LONG lCount);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Constructing the static object makes the application known before WinMain starts. The instance
  // and command line are not set yet at that point, so work that needs them belongs in
  // InitInstance.
  explicit CWinApp(LPCTSTR lpszAppName = NULL);
  virtual ~CWinApp();

  HINSTANCE m_hInstance = NULL;
  LPTSTR m_lpCmdLine = NULL;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = NULL;
  LPCTSTR m_pszExeName = NULL;
  LPCTSTR m_pszProfileName = NULL;   // the INI file of GetProfileInt and friends
  LPCTSTR m_pszRegistryKey = NULL;

  virtual BOOL InitApplication() { return TRUE; }
  virtual BOOL InitInstance() { return TRUE; }
  // Its result becomes the exit code of the program.
  virtual int ExitInstance();
  virtual int Run() { return CWinThread::Run(); }

  // Icons and cursors through the resource chain.
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
  // The NULL module means an icon of Windows itself, named by an IDI_ constant. Such shared icons
  // are not to be destroyed.
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(NULL, lpszIconName); }
  HICON LoadOEMIcon(UINT nIDIcon) const { return ::LoadIcon(NULL, MAKEINTRESOURCE(nIDIcon)); }
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(NULL, lpszCursorName); }
  HCURSOR LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursor(NULL, MAKEINTRESOURCE(nIDCursor)); }

  // Older programs call this; the controls always draw themselves in 3-D.
  BOOL Enable3dControls() { return TRUE; }
  BOOL Enable3dControlsStatic() { return TRUE; }
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  // Profile settings in the program's INI file (beside the program, named after it).
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
  // A NULL value deletes the entry, and a NULL entry the whole section, as with the Win32 INI
  // functions.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

 private:
  CString m_strAppName;
  CString m_strExeName;
  CString m_strProfileName;
  CString m_strRegistryKey;
  friend int AFXAPI AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

// The program entry: our WinMain calls this. A program defines one static CWinApp object.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
CWinApp* AFXAPI AfxGetApp();
// Can be NULL before the program has set its main window, so check it when calling early or late.
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
// The module searched first for resources; the DLLs of the chain follow.
HINSTANCE AfxGetResourceHandle();
// Affects later loads in the whole process until it is set back; CAfxResourceScope restores it
// automatically.
void AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
// The module that holds the resource: the current resource module, then each DLL of the
// chain in the order they joined it; the current resource module when none has it.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
void AFXAPI AfxEnableControlContainer(void* pCreator = NULL);
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Posts WM_QUIT to the calling thread. A modal loop ends on it and posts it again for the loops
// outside.
void AFXAPI AfxPostQuitMessage(int nExitCode);
// Call it before creating a dialog whose template has a rich edit control: an unregistered window
// class makes the creation fail.
BOOL AFXAPI AfxInitRichEdit2();

// A DLL that carries resources (bitmaps, templates, strings) joins the chain from its DllMain:
//   static AFX_EXTENSION_MODULE s_module;
//   DLL_PROCESS_ATTACH: if (!AfxInitExtensionModule(s_module, hInstance)) return FALSE;
//                       new CDynLinkLibrary(s_module);
//   DLL_PROCESS_DETACH: AfxTermExtensionModule(s_module);
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  // Where resources are looked up, kept apart from hModule because they may live in another
  // module.
  HMODULE hResource;
};

class CDynLinkLibrary : public CCmdTarget {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  // Adds the DLL to the resource chain. Made with new in DllMain and not kept by the caller, the
  // object stays until AfxTermExtensionModule removes it.
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  virtual ~CDynLinkLibrary();
  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  // Link of the chain that AfxFindResourceHandle walks after the current resource module.
  CDynLinkLibrary* m_pNextDLL = NULL;
};

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Has to run before the DLL is unloaded; otherwise the chain would still name a module that is
// gone.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Makes a resource module the current one for the life of the object (and restores it).
class CAfxResourceScope {
 public:
  // The old handle is saved in the initialiser, before the body replaces it. Scopes can be nested,
  // each one putting back what it found.
  explicit CAfxResourceScope(HINSTANCE hResource) : m_hOld(AfxGetResourceHandle()) { AfxSetResourceHandle(hResource); }
  ~CAfxResourceScope() { AfxSetResourceHandle(m_hOld); }

 private:
  HINSTANCE m_hOld;
};

// Module states: every module of a process shares one state here, so switching is not needed.
struct AFX_MODULE_STATE;
// NULL suits the one shared state; the result is meant for AFX_MANAGE_STATE, which evaluates and
// discards it, and must not be dereferenced.
inline AFX_MODULE_STATE* AfxGetStaticModuleState() { return NULL; }
inline AFX_MODULE_STATE* AfxGetModuleState() { return NULL; }
inline AFX_MODULE_STATE* AfxGetAppModuleState() { return NULL; }
#define AFX_MANAGE_STATE(p) ((void)(p))

// ---------------------------------------------------------------------------------------------
// Hosted ActiveX controls. A dialog template item whose class is a class id ("{...}") does not
// stop the dialog: the item becomes a site window with the item's id, place and styles, and the
// control, when one is available, lives behind it. Stand-ins of controls register a factory;
// other class ids are tried with CoCreateInstance (not the web browser, which needs an engine
// and in-place activation: only a registered stand-in supplies it); without either, the site
// stays empty.

// Returns the control's IUnknown (one reference, handed to the site) or NULL. The factory may
// create child windows inside hWndSite for the control's look.
typedef IUnknown* (*AFX_OLE_CONTROL_FACTORY)(HWND hWndSite, REFCLSID clsid);
// Register before the first dialog using the control is created, since the factory is consulted
// when its site is made.
void AFXAPI AfxRegisterOleControlFactory(REFCLSID clsid, AFX_OLE_CONTROL_FACTORY pfnFactory);
// Creates the site window for a control (used by dialogs and CWnd::CreateControl).
HWND AFXAPI AfxCreateOleControlSite(REFCLSID clsid, HWND hWndParent, UINT nID, DWORD dwStyle,
                                    DWORD dwExStyle, const RECT& rect, LPCTSTR lpszWindowName);
// The control behind a site window (no reference added), or NULL.
IUnknown* AFXAPI AfxGetOleControl(HWND hWndSite);

// Object ids reported by Invoke errors are not surfaced; see CWnd::InvokeHelper.
#define VTS_NONE ""
// Each name is a one-character string whose value is the argument's VARTYPE. Written side by side
// they join: VTS_I4 VTS_BSTR becomes "\x03\x08", two arguments for InvokeHelper to read from its
// variable list.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
// The 0x40 bit marks an argument passed by pointer: 0x4C is 0x40 + 0x0C, a VARIANT*. The real
// VT_BYREF flag, 0x4000, would not fit into one character.
#define VTS_PVARIANT "\x4C"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI4 "\x13"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"

// ---------------------------------------------------------------------------------------------
// Small helpers MFC programs use.

inline BOOL AfxIsValidAddress(const void* p, UINT_PTR n, BOOL bReadWrite = TRUE) {
  (void)n; (void)bReadWrite;
  // TRUE means no more than that p is not NULL.
  return p != NULL;
}
