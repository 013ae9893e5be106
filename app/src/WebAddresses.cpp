/*
 * Builds the driver and shop addresses from an identification text, and reads or tests addresses
 * and host names that come back from pages. The builders pass identification and machine type
 * through EncodeQueryValue, while the base addresses go in as given. In the other direction
 * ParseProductChoice relies on GetUrlParam, whose search is case-sensitive, and therefore works on
 * an upper-case copy. The functions share no changing state and can be called in any order.
 */
#include "WebAddresses.h"

#include <shellapi.h>

#include "MessageStore.h"

namespace {

const char kProductPrefix[] = "VIVA_";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

CString EncodeQueryValue(const CString& value) {
  static const char kHex[] = "0123456789ABCDEF";
  CString out;
  for (int i = 0; i < value.GetLength(); ++i) {
    // Unsigned, so that a byte above 127 gives table indexes from 0 to 15: 0xB1 becomes "%B1", a
    // blank "%20".
    unsigned char c = (unsigned char)value[i];
    if (IsUnreserved(c)) {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

CString DriverPageAddress(const CString& identification, const CString& machineType, int osTypeXXX, int osType,
                          const CString& updateBase) {
  CString address;
  // Tested before the lengths: "VIVA_" with nine more characters is also 14 long, yet is a product
  // choice. The 5 here and in Mid is the prefix's length.
  if (identification.Left(5) == kProductPrefix) {
    address.Format(
        "%s/webservice/ViewDriver1.aspx?cdfrom=type&machinefrom=m&SearchType=1&MachineId=%s&IsSeachOne=true"
        "&IsBackPage=false&ptype=1&typename=%s&from=select&OSTypeId=%d",
        (LPCTSTR)updateBase, (LPCTSTR)EncodeQueryValue(identification.Mid(5)),
        (LPCTSTR)EncodeQueryValue(machineType), osTypeXXX);
  } else if (identification.GetLength() == 14 || identification.GetLength() == 18) {
    address.Format("%s/webservice/ViewDriver1.aspx?cdfrom=kelvoth&machinefrom=sn&sn=%s&osid=%d", (LPCTSTR)updateBase,
                   (LPCTSTR)EncodeQueryValue(identification), osTypeXXX);
  } else {
    address.Format(
        "%s/webservice/ViewDriver1.aspx?cdfrom=brannick&machinefrom=sn&id=%s&showradio=1&showdriver=no&OSTypeId=%d",
        (LPCTSTR)updateBase, (LPCTSTR)EncodeQueryValue(identification), osType);
  }
  return address;
}

CString WarrantyShopAddress(const CString& identification, const CString& shopBase) {
  if (identification.IsEmpty())
    return shopBase +
           "/Products/Classification.aspx?bigClassID=&ClassID=37255377-542d-420d-a026-7b83c6120a4f&Year=1"
           "&Type=Expend&intcmp=warranty_from_virmo";
  return shopBase + "/Products/HostNumberRecommended.aspx?intcmp=warranty_from_virmo&MachineNo=" +
         EncodeQueryValue(identification);
}

BOOL OpenWebAddress(HWND owner, const CString& address) {
  // The verb "open" would also start a program or a document, so this test has to stay ahead of
  // the shell call.
  if (!IsWebAddress(address))
    return FALSE;
  ::ShellExecuteA(owner, "open", address, NULL, NULL, SW_SHOW);
  return TRUE;
}

BOOL IsBrowserErrorHost(const CString& hostName) {
  CString host = hostName;
  host.MakeUpper();
  if (host == "IEFRAME.DLL")
    return TRUE;
  char system[MAX_PATH] = {0};
  // An empty folder text would be found in every host name, so a failed call has to end here.
  if (!::GetSystemDirectoryA(system, MAX_PATH) || !system[0])
    return FALSE;
  CString folder = system;
  folder.MakeUpper();
  return host.Find(folder) >= 0;
}

CString GetUrlParam(const CString& url, const CString& key) {
  int start = url.Find(key);
  if (start < 0)
    return CString();
  // With key "&ID=", "p?a=1&ID=7&b=2" gives "7": the key is at 5, the value starts at 9 and the
  // next "&" is at 10.
  start += key.GetLength();
  int end = url.Find('&', start);
  return end < 0 ? CString() : url.Mid(start, end - start);
}

// On FALSE, id and name keep the caller's values. On TRUE the name is in upper case and may be
// empty.
BOOL ParseProductChoice(const CString& url, int& id, CString& name) {
  CString upper = url;
  upper.MakeUpper();
  CString idText = GetUrlParam(upper, "&CATEGORYID=");
  if (idText.IsEmpty())
    idText = GetUrlParam(upper, "&MACHINEID=");
  // An id without leading digits would choose product 0, which is no product.
  if (idText.IsEmpty() || idText[0] < '0' || idText[0] > '9')
    return FALSE;
  // atoi stops at the first character that is no digit: "12A" chooses 12.
  id = atoi(idText);
  name = GetUrlParam(upper, "&CODENAME=");
  if (name.IsEmpty())
    name = GetUrlParam(upper, "&TYPENAME=");
  return TRUE;
}

BOOL IsAcceptedSerialLength(const CString& serial) {
  int n = serial.GetLength();
  return n == 10 || n == 14 || n == 18;
}
