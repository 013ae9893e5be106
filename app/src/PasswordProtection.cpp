/*
 * Turns a password into base64 text of a block encrypted by the Windows data protection API, and
 * back. The encryption is tied to the current Windows user, and prompts are forbidden, so a call
 * that would need one fails. ProtectPassword answers a failure with an empty string.
 */
#include "PasswordProtection.h"

#include <wincrypt.h>

#include <vector>

namespace {

// Every protected blob starts with the same version and provider bytes; in base64 they read so.
const char kProtectedPrefix[] = "AQAAANCMnd8";

// Owns the buffer the API allocates, which must be released with LocalFree on each way out.
class CLocalBlob {
 public:
  CLocalBlob() { m_blob.cbData = 0, m_blob.pbData = NULL; }
  ~CLocalBlob() {
    if (m_blob.pbData)
      ::LocalFree(m_blob.pbData);
  }
  DATA_BLOB* Out() { return &m_blob; }
  const DATA_BLOB& Get() const { return m_blob; }

 private:
  DATA_BLOB m_blob;
};

}  // namespace

CString ProtectPassword(const CString& password) {
  DATA_BLOB in = {(DWORD)password.GetLength(), (BYTE*)(LPCTSTR)password};
  CLocalBlob out;
  if (!::CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, out.Out()))
    return CString();
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!::CryptBinaryToStringA(out.Get().pbData, out.Get().cbData, flags, NULL, &length))
    return CString();
  std::vector<char> text(length + 1);
  if (!::CryptBinaryToStringA(out.Get().pbData, out.Get().cbData, flags, text.data(), &length))
    return CString();
  return CString(text.data());
}

CString UnprotectPassword(const CString& stored) {
  if (stored.IsEmpty())
    return stored;
  DWORD size = 0;
  if (::CryptStringToBinaryA(stored, stored.GetLength(), CRYPT_STRING_BASE64, NULL, &size, NULL, NULL) && size) {
    std::vector<BYTE> bytes(size);
    if (::CryptStringToBinaryA(stored, stored.GetLength(), CRYPT_STRING_BASE64, bytes.data(), &size, NULL, NULL)) {
      DATA_BLOB in = {size, bytes.data()};
      CLocalBlob out;
      if (::CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, out.Out()))
        return CString((const char*)out.Get().pbData, (int)out.Get().cbData);
    }
  }
  // A value that starts like a protected block but could not be decrypted gives an empty password,
  // not the encoded text. Another value, such as "abcd", which is valid base64 but no block, is
  // returned unchanged.
  if (stored.Find(kProtectedPrefix) == 0)
    return CString();
  return stored;
}
