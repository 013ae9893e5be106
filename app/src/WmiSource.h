// Where the hardware inventory gets its WMI objects: the machine's WMI service, or recorded
// objects in tests.
#pragma once

#include <windows.h>
#include <wbemcli.h>

#include <atlcomcli.h>

#include <vector>

// One property as WMI answers it: its name, its CIM type (which tells an unsigned 32-bit number
// from a signed one; both arrive as VT_I4) and its value.
struct WmiProperty {
  ATL::CComBSTR name;
  CIMTYPE type;
  ATL::CComVariant value;
};
// An object's local properties, in the order WMI enumerates them.
typedef std::vector<WmiProperty> WmiObject;

class IWmiSource {
 public:
  virtual ~IWmiSource() {}
  // FALSE when WMI cannot be reached; nothing is to be undone then.
  virtual BOOL Connect() = 0;
  // Every object of "Win32_<className>" in the order WMI returns them; none when the query
  // fails or the class does not exist.
  virtual void QueryClass(const char* className, std::vector<WmiObject>& objects) = 0;
  virtual void Disconnect() = 0;
};

// The machine's WMI service in ROOT\CIMV2. A stuck provider must not hold the caller (the main
// window builds its summary while it initialises): each object is waited for at most
// kObjectTimeout milliseconds, and the whole inventory at most kInventoryBudget; a class that
// runs out of time keeps the objects read so far and the next class is asked.
class CWmiSource : public IWmiSource {
 public:
  static const DWORD kObjectTimeout = 10000;
  static const DWORD kInventoryBudget = 30000;

  CWmiSource();
  ~CWmiSource();
  BOOL Connect() override;
  void QueryClass(const char* className, std::vector<WmiObject>& objects) override;
  void Disconnect() override;

 private:
  // Milliseconds left of the budget for the next object.
  DWORD NextWait() const;

  ATL::CComPtr<IWbemLocator> m_locator;
  ATL::CComPtr<IWbemServices> m_services;
  BOOL m_comReady;
  DWORD m_started;
  CWmiSource(const CWmiSource&) = delete;
  CWmiSource& operator=(const CWmiSource&) = delete;
};
