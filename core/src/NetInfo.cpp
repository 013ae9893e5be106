// Network identity: Winsock for host name and address, NetBIOS for the adapter address.
#include <winsock2.h>
#include <windows.h>
#include <nb30.h>
#include <stdio.h>
#include <string.h>
#include "GlobalData.h"

namespace {

// The adapter address as "xx-xx-xx-xx-xx-xx"; empty when NetBIOS fails at any step.
CString QueryMacAddress()
{
    // The adapter list is read into a buffer of 255 bytes, which holds a LANA_ENUM whole.
    union {
        LANA_ENUM list;
        BYTE bytes[255];
    } adapters;
    memset(&adapters, 0, sizeof adapters);
    NCB ncb;
    memset(&ncb, 0, sizeof ncb);
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = adapters.bytes;
    ncb.ncb_length = sizeof adapters.bytes;
    if (Netbios(&ncb) != NRC_GOODRET)
        return CString();

    int reset = -1;
    for (int i = 0; i < adapters.list.length && i < MAX_LANA; ++i) {
        memset(&ncb, 0, sizeof ncb);
        ncb.ncb_command = NCBRESET;
        ncb.ncb_lana_num = adapters.list.lana[i];
        if (Netbios(&ncb) == NRC_GOODRET) {
            reset = i;
            break;
        }
    }
    if (reset < 0)
        return CString();

    BYTE status[600] = {0};
    memset(&ncb, 0, sizeof ncb);
    ncb.ncb_command = NCBASTAT;
    ncb.ncb_lana_num = adapters.list.lana[reset];
    memset(ncb.ncb_callname, ' ', NCBNAMSZ);
    ncb.ncb_callname[0] = '*';
    ncb.ncb_buffer = status;
    ncb.ncb_length = sizeof status;
    if (Netbios(&ncb) != NRC_GOODRET)
        return CString();
    const ADAPTER_STATUS* adapter = (const ADAPTER_STATUS*)status;
    const UCHAR* a = adapter->adapter_address;
    CString mac;
    mac.Format("%02x-%02x-%02x-%02x-%02x-%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    return mac;
}

}  // namespace

NETINFO::NETINFO()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    strMac = QueryMacAddress();
}

NETINFO::~NETINFO()
{
    WSACleanup();
}

void NETINFO::ReadHostAndAddress()
{
    char host[260] = {0};
    if (gethostname(host, sizeof host - 1) != 0)
        return;
    strHostName = host;
    hostent* entry = gethostbyname(host);
    if (entry == NULL || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == NULL)
        return;
    in_addr address;
    memcpy(&address, entry->h_addr_list[0], sizeof address);
    strIP = inet_ntoa(address);
}
