/*
 * Reads WMI objects into plain vectors of properties, within a time limit. Connect has to succeed
 * first; it starts the clock that all later QueryClass calls share through NextWait. QueryClass
 * appends to the caller's vector and leaves it unchanged when there is no connection. Disconnect
 * undoes whatever part of Connect was done, and serves its failure paths and the destructor too.
 */
#include "WmiSource.h"

#include <string>

CWmiSource::CWmiSource() : m_comReady(FALSE), m_started(0) {}

CWmiSource::~CWmiSource() { Disconnect(); }

BOOL CWmiSource::Connect() {
  if (FAILED(CoInitialize(NULL)))
    return FALSE;
  // Each successful CoInitialize needs one CoUninitialize; this flag makes Disconnect pay it
  // exactly once.
  m_comReady = TRUE;
  m_started = GetTickCount();
  // Security may already be set for this process (an earlier inventory, or the host): accepted.
  HRESULT hr = CoInitializeSecurity(NULL, -1, NULL, NULL, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                                    NULL, EOAC_NONE, NULL);
  if (FAILED(hr) && hr != RPC_E_TOO_LATE) {
    Disconnect();
    return FALSE;
  }
  if (FAILED(CoCreateInstance(CLSID_WbemLocator, NULL, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                              (void**)&m_locator))) {
    Disconnect();
    return FALSE;
  }
  ATL::CComBSTR space(L"ROOT\\CIMV2");
  if (FAILED(m_locator->ConnectServer(space, NULL, NULL, NULL, 0, NULL, NULL, &m_services))) {
    Disconnect();
    return FALSE;
  }
  if (FAILED(CoSetProxyBlanket(m_services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, NULL, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, NULL, EOAC_NONE))) {
    Disconnect();
    return FALSE;
  }
  return TRUE;
}

DWORD CWmiSource::NextWait() const {
  // Unsigned subtraction stays right when the tick count wraps to 0. After 4000 ms the wait is
  // 10000, after 25000 it is 5000, from 30000 on it is 0.
  DWORD spent = GetTickCount() - m_started;
  if (spent >= kInventoryBudget)
    return 0;
  DWORD left = kInventoryBudget - spent;
  return left < kObjectTimeout ? left : kObjectTimeout;
}

namespace {

// The object's local properties in enumeration order.
void ReadProperties(IWbemClassObject* object, WmiObject& properties) {
  if (FAILED(object->BeginEnumeration(WBEM_FLAG_LOCAL_ONLY)))
    return;
  for (;;) {
    WmiProperty property;
    property.type = CIM_EMPTY;
    BSTR name = NULL;
    if (object->Next(0, &name, &property.value, &property.type, NULL) != WBEM_S_NO_ERROR)
      break;
    // Attach takes over the string that Next allocated, so it is freed with the property.
    property.name.Attach(name);
    properties.push_back(property);
  }
  object->EndEnumeration();
}

}  // namespace

void CWmiSource::QueryClass(const char* className, std::vector<WmiObject>& objects) {
  if (!m_services)
    return;
  std::wstring query = L"SELECT * FROM Win32_";
  for (const char* p = className; *p; ++p)
    query += (wchar_t)(unsigned char)*p;
  ATL::CComBSTR language(L"WQL"), text(query.c_str());
  ATL::CComPtr<IEnumWbemClassObject> found;
  // Returning immediately moves the waiting into Next, where the time limit applies.
  if (FAILED(m_services->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, NULL,
                                   &found)) ||
      !found)
    return;
  for (;;) {
    DWORD wait = NextWait();
    if (wait == 0)
      return;
    ATL::CComPtr<IWbemClassObject> object;
    ULONG returned = 0;
    HRESULT hr = found->Next((LONG)wait, 1, &object, &returned);
    // WBEM_S_TIMEDOUT (a stuck provider), WBEM_S_FALSE (the end) and errors all end the class.
    if (hr != WBEM_S_NO_ERROR || returned == 0 || !object)
      return;
    // The empty object is added first and filled in place, which saves copying its properties.
    objects.push_back(WmiObject());
    ReadProperties(object, objects.back());
  }
}

void CWmiSource::Disconnect() {
  // The interfaces have to be released while COM is still initialised.
  m_services.Release();
  m_locator.Release();
  if (m_comReady)
    CoUninitialize();
  m_comReady = FALSE;
}
