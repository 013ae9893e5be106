/*
 * Reads one property of the hosted ActiveX control as text, going from the window to the control
 * and its dispatch interface.
 */
#include "SNReader.h"
#include "AxControlHost.h"

CString CSNReader::GetSerialText()
{
    const DISPID kSerialNumber = 0xE2;
    IUnknown* control = m_hWnd ? AfxGetOleControl(m_hWnd) : NULL;
    IDispatch* dispatch = NULL;
    if (control)
        control->QueryInterface(IID_IDispatch, (void**)&dispatch);
    char text[256];
    AxGetStringPropertyA(dispatch, kSerialNumber, text, sizeof text);
    if (dispatch)
        dispatch->Release();
    return CString(text);
}
