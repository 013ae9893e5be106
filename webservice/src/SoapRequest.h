// One queued log request: the SOAP method, its elements in order and the client that sends it.
#pragma once
#include <afx.h>

#include <utility>
#include <vector>

class CSoapHelper;

typedef std::vector<std::pair<CString, CString> > SoapPairs;

struct SoapRequest {
    CString method;
    SoapPairs pairs;
    CSoapHelper* owner;
};
