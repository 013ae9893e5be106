// Addresses of the pages the driver manager shows or opens, and the checks made on addresses
// that come from pages: which links may be handed to the user's browser, which hosts are the
// browser's own error pages, which product a product-tree link chooses.
#pragma once

#include <afxwin.h>

// Percent-encodes a value for a query: ASCII letters, digits and "-_.~" stay as they are
// (letter case kept); every other byte of the text becomes "%XX".
CString EncodeQueryValue(const CString& value);

// The driver-detail page for an identification text: a product-tree choice ("VIVA_<id>"),
// a 14- or 18-character serial number, or any other serial number.
CString DriverPageAddress(const CString& identification, const CString& machineType, int osTypeXXX, int osType,
                          const CString& updateBase);
// The warranty offer of the shop for a host number (none: the general offer).
CString WarrantyShopAddress(const CString& identification, const CString& shopBase);

// Opens an http or https address (IsWebAddress of the message centre's store) in the user's
// browser (verb "open", shown); anything else opens nothing. TRUE when it was handed to the
// shell.
BOOL OpenWebAddress(HWND owner, const CString& address);

// TRUE when a document's host name is one of the browser's own error pages: "IEFRAME.DLL",
// or a host that holds the system folder (both compared in upper case).
BOOL IsBrowserErrorHost(const CString& hostName);

// The value after the first occurrence of key up to the next "&"; empty when the key is
// missing or no "&" follows the value.
CString GetUrlParam(const CString& url, const CString& key);

// The product a product-tree navigation chooses: the id of "&CATEGORYID=" (else
// "&MACHINEID="), the name of "&CODENAME=" (else "&TYPENAME="), both from the address in upper
// case. FALSE when the address carries no id, or an id that starts without a digit.
BOOL ParseProductChoice(const CString& url, int& id, CString& name);

// The identification page accepts serial numbers of 10, 14 or 18 characters (ANSI bytes).
BOOL IsAcceptedSerialLength(const CString& serial);
