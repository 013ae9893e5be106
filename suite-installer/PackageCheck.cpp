/*
 * Decides whether a package file may be installed. If the settings hold a SHA-256, the file's hash
 * must match it; otherwise the file needs a valid Authenticode signature whose certificate has the
 * expected thumbprint. Small owner classes hold the crypto handles and the verification state, so
 * every early return releases them. A failure on the way yields an empty text or false, which the
 * callers treat as a refusal.
 */
#include "PackageCheck.h"

#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include "FileHandle.h"

namespace {

class CryptProvider {
public:
    CryptProvider() {
        // PROV_RSA_AES is a provider type that offers SHA-256, and CRYPT_VERIFYCONTEXT avoids a
        // stored key container, which hashing does not need.
        if (!CryptAcquireContextW(&m_prov, NULL, NULL, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) m_prov = 0;
    }
    ~CryptProvider() {
        if (m_prov) CryptReleaseContext(m_prov, 0);
    }
    HCRYPTPROV Get() const { return m_prov; }

private:
    HCRYPTPROV m_prov = 0;
};

// Must be destroyed before its provider; FileSha256 ensures this by declaring the provider first.
// A zero handle stands for failure.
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

// Thumbprints are compared as Windows shows them, whatever their case and blanks.
std::wstring NormalThumbprint(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L' ') continue;
        // Turns "ab 12 cD" into "AB12CD", the upper-case form that CertificateThumbprint produces.
        out += (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
    }
    return out;
}

std::wstring CertificateThumbprint(PCCERT_CONTEXT cert) {
    BYTE sha1[20];
    DWORD len = sizeof sha1;
    if (!CertGetCertificateContextProperty(cert, CERT_SHA1_HASH_PROP_ID, sha1, &len) || len != 20) {
        return std::wstring();
    }
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring out;
    for (BYTE b : sha1) {
        // High half first: the byte 0xA7 becomes "A7".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Ends the trust provider's verification state however the check leaves.
class TrustVerification {
public:
    explicit TrustVerification(LPCWSTR path) {
        m_file.pcwszFilePath = path;
        m_data.dwUIChoice = WTD_UI_NONE;
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        // This action keeps the state open after the call so that Signer can read it; the
        // destructor must pass the same structure again with the close action to free it.
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        m_status = WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &m_action, &m_data);
    }
    ~TrustVerification() {
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &m_action, &m_data);
    }
    // A copy would close the same verification state twice.
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    bool Valid() const { return m_status == ERROR_SUCCESS; }
    // The certificate that made the file's (first) signature; valid until this object ends.
    PCCERT_CONTEXT Signer() const {
        // Any link of this chain may be missing; the resulting NULL makes IsSignedBy refuse the
        // file.
        CRYPT_PROVIDER_DATA* prov = WTHelperProvDataFromStateData(m_data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = prov ? WTHelperGetProvSignerFromChain(prov, 0, FALSE, 0) : NULL;
        CRYPT_PROVIDER_CERT* cert = signer ? WTHelperGetProvCertFromChain(signer, 0) : NULL;
        return cert ? cert->pCert : NULL;
    }

private:
    GUID m_action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // Only the size member is given; the remaining members start as zero.
    WINTRUST_FILE_INFO m_file = {sizeof m_file};
    WINTRUST_DATA m_data = {sizeof m_data};
    LONG m_status = 0;
};

}  // namespace

std::wstring FileSha256(LPCWSTR path) {
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL));
    if (!file.IsValid()) return std::wstring();
    CryptProvider prov;
    CryptHash hash(prov.Get());
    if (!hash.Get()) return std::wstring();
    BYTE buf[65536];
    DWORD n = 0;
    // Feeds the hash piece by piece: 150000 bytes arrive as 65536, 65536 and 18928.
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

bool IsSignedBy(LPCWSTR path, const std::wstring& thumbprint) {
    std::wstring expected = NormalThumbprint(thumbprint);
    // Without this test an unreadable thumbprint, which is also empty, would equal an empty
    // expectation.
    if (expected.empty()) return false;
    TrustVerification trust(path);
    if (!trust.Valid()) return false;
    PCCERT_CONTEXT signer = trust.Signer();
    return signer != NULL && CertificateThumbprint(signer) == expected;
}

bool IsPackageTrusted(LPCWSTR path, const SuiteSettings& settings) {
    // A given hash decides alone: a mismatch does not fall back to the signature. The comparison
    // ignores case, so an upper-case setting matches too.
    if (!settings.packageSha256.empty()) {
        std::wstring actual = FileSha256(path);
        return !actual.empty() && lstrcmpiW(actual.c_str(), settings.packageSha256.c_str()) == 0;
    }
    return IsSignedBy(path, settings.publisherThumbprint);
}
