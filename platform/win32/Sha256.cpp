// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sha256.h"

#include "platform/win32/Native.h"

#include <bcrypt.h>

#include <cerrno>

namespace platform {

namespace {

// One SHA-256 digest of the system's cryptographic provider.
class Digest {
public:
    Digest()
    {
        if (BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0
            || BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0) < 0)
            throw Exception("The system cannot compute a SHA-256 digest");
    }
    ~Digest()
    {
        if (m_hash)
            BCryptDestroyHash(m_hash);
        if (m_algorithm)
            BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Add(const void* bytes, std::size_t size)
    {
        auto* data = static_cast<unsigned char*>(const_cast<void*>(bytes));
        while (size > 0) {
            const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
            if (BCryptHashData(m_hash, data, part, 0) < 0)
                throw Exception("The system cannot compute a SHA-256 digest");
            data += part;
            size -= part;
        }
    }

    std::string Hex()
    {
        unsigned char digest[32] {};
        if (BCryptFinishHash(m_hash, digest, sizeof digest, 0) < 0)
            throw Exception("The system cannot compute a SHA-256 digest");
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char byte : digest) {
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

// The errno value for a failure of the system's file calls.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    default:
        return EIO;
    }
}

}

std::string Sha256Hex(std::string_view bytes)
{
    Digest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

int Sha256OfFile(const std::string& path, std::string& hex)
{
    hex.clear();
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ErrnoOf(GetLastError());
    struct Closing {
        HANDLE file;
        ~Closing() { CloseHandle(file); }
    } closing { file };
    Digest digest;
    std::string buffer(65536, '\0');
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr))
            return ErrnoOf(GetLastError());
        if (count == 0)
            break;
        digest.Add(buffer.data(), count);
    }
    hex = digest.Hex();
    return 0;
}

}
