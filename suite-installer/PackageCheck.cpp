#include "PackageCheck.h"

#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include "FileHandle.h"

namespace {

class CryptProvider {
public:
    CryptProvider() {
        if (!CryptAcquireContextW(&m_prov, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) m_prov = 0;
    }
    ~CryptProvider() {
        if (m_prov) CryptReleaseContext(m_prov, 0);
    }
    HCRYPTPROV Get() const { return m_prov; }

private:
    HCRYPTPROV m_prov = 0;
};

class CryptHash {
public:
    explicit CryptHash(HCRYPTPROV prov) {
        if (!prov || !CryptCreateHash(prov, CALG_SHA_256, 0, 0, &m_hash)) m_hash = 0;
    }
    ~CryptHash() {
        if (m_hash) CryptDestroyHash(m_hash);
    }
    HCRYPTHASH Get() const { return m_hash; }

private:
    HCRYPTHASH m_hash = 0;
};

bool HasValidSignature(LPCWSTR path) {
    WINTRUST_FILE_INFO file = {sizeof file};
    file.pcwszFilePath = path;
    WINTRUST_DATA data = {sizeof data};
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    return status == ERROR_SUCCESS;
}

}  // namespace

std::wstring FileSha256(LPCWSTR path) {
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    if (!file.IsValid()) return std::wstring();
    CryptProvider prov;
    CryptHash hash(prov.Get());
    if (!hash.Get()) return std::wstring();
    BYTE buf[65536];
    DWORD n = 0;
    while (ReadFile(file.Get(), buf, sizeof buf, &n, NULL) && n > 0) {
        if (!CryptHashData(hash.Get(), buf, n, 0)) return std::wstring();
    }
    BYTE digest[32];
    DWORD len = sizeof digest;
    if (!CryptGetHashParam(hash.Get(), HP_HASHVAL, digest, &len, 0) || len != 32) return std::wstring();
    static const wchar_t hex[] = L"0123456789abcdef";
    std::wstring out;
    for (BYTE b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

bool IsPackageTrusted(LPCWSTR path, const std::wstring& expectedSha256) {
    if (!expectedSha256.empty()) {
        std::wstring actual = FileSha256(path);
        return !actual.empty() && lstrcmpiW(actual.c_str(), expectedSha256.c_str()) == 0;
    }
    return HasValidSignature(path);
}
