// AxControlHost: a minimal container for in-process ActiveX controls.
//
// A dialog template may name a control by its class id ("{xxxxxxxx-...}" as the window
// class of a CONTROL line). AxRegisterControlClass registers a window class of exactly that
// name in this process; each window of the class creates the control's COM object
// (CoCreateInstance, in-process server) when it is created and releases it when destroyed.
// A control that is not registered on the computer leaves the window empty: the dialog
// still opens and every property read answers an empty text.
//
// The controls we host are reached only through IDispatch properties; no in-place
// activation, painting or events are offered.
#pragma once
#include <windows.h>
#include <oaidl.h>

// Initialises COM for the calling (UI) thread once and registers the window class named
// after clsid. Returns TRUE when the class is available (also when it was registered before).
BOOL AxRegisterControlClass(REFCLSID clsid);

// The control object behind a host window, with a reference added; NULL when the window is
// no host window or its control could not be created.
IDispatch* AxGetControlDispatch(HWND hwndHost);

// Creates a control without a window (for callers that have no dialog). NULL on failure.
IDispatch* AxCreateControl(REFCLSID clsid);

// Reads a string property (DISPATCH_PROPERTYGET with no arguments) into an ANSI buffer of
// cchBuffer characters. Returns the text length, 0 (with buffer[0] = 0) when the object is
// NULL, the property cannot be read or is not text.
int AxGetStringPropertyA(IDispatch* control, DISPID id, char* buffer, int cchBuffer);

// The same through a host window.
int AxGetHostStringPropertyA(HWND hwndHost, DISPID id, char* buffer, int cchBuffer);
