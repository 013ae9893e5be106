// MD5 message digest (RFC 1321), fed block by block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvil {

class Md5 {
public:
    Md5();
    void Update(const void* data, size_t length);
    // 32 lower-case hexadecimal digits; the object is spent afterwards.
    std::string HexDigest();

private:
    void Transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t bits_ = 0;
    uint8_t buffer_[64];
    size_t used_ = 0;
};

}  // namespace zarvil
