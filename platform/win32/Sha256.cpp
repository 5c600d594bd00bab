// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sha256.h"

#include "platform/win32/Native.h"

#include <bcrypt.h>

#include <cerrno>

namespace platform {

namespace {

// A function of the loaded library, of its own type.
template<class Function>
bool Find(HMODULE library, const char* name, Function& function)
{
    // The address goes through a plain function pointer before the cast to the caller's type; a
    // missing name leaves function null and returns false.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
    return function != nullptr;
}

const SystemCryptography* LoadCryptography()
{
    // The library is named by its full path in the system's folder, never searched for.
    std::wstring path(MAX_PATH, L'\0');
    // The call gives the length without the terminating null, or the size it would need when the
    // buffer is too small, so a length of MAX_PATH or more means the path did not fit.
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    path.resize(length);
    HMODULE library = LoadLibraryW((path + L"\\bcrypt.dll").c_str());
    if (!library)
        return nullptr;
    // One static set of pointers into the loaded module; if any function is missing the result is
    // null, and no caller uses the set.
    static SystemCryptography functions {};
    if (!Find(library, "BCryptOpenAlgorithmProvider", functions.openAlgorithmProvider)
        || !Find(library, "BCryptCloseAlgorithmProvider", functions.closeAlgorithmProvider)
        || !Find(library, "BCryptCreateHash", functions.createHash) || !Find(library, "BCryptHashData", functions.hashData)
        || !Find(library, "BCryptFinishHash", functions.finishHash)
        || !Find(library, "BCryptDestroyHash", functions.destroyHash)
        || !Find(library, "BCryptGenRandom", functions.genRandom))
        return nullptr;
    return &functions;
}

}

const SystemCryptography* Cryptography()
{
    // Loaded on the first call only; a null result stays for the program's life, and every Digest
    // then throws.
    static const SystemCryptography* const functions = LoadCryptography();
    return functions;
}

namespace {

// One SHA-256 digest of the system's cryptographic provider.
class Digest {
public:
    Digest()
        : m_system(Cryptography())
    {
        // A negative status is a failure; the provider is opened first because the hash object is
        // made from it.
        if (!m_system || m_system->openAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0
            || m_system->createHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0) < 0)
            throw Exception("The system cannot compute a SHA-256 digest");
    }
    ~Digest()
    {
        // The hash is destroyed before the provider it was made from.
        if (m_hash)
            m_system->destroyHash(m_hash);
        if (m_algorithm)
            m_system->closeAlgorithmProvider(m_algorithm, 0);
    }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Add(const void* bytes, std::size_t size)
    {
        // hashData takes a non-const pointer; the bytes are only read.
        auto* data = static_cast<unsigned char*>(const_cast<void*>(bytes));
        while (size > 0) {
            // Data is fed in parts of at most 0x40000000 bytes so each size fits a ULONG: three
            // gibibytes take three calls.
            const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
            if (m_system->hashData(m_hash, data, part, 0) < 0)
                throw Exception("The system cannot compute a SHA-256 digest");
            data += part;
            size -= part;
        }
    }

    std::string Hex()
    {
        // The 32 digest bytes become 64 lowercase hex digits, high half first: the byte 0xA7 gives
        // "a7". Each Digest here calls this once, after all its Add calls.
        unsigned char digest[32] {};
        if (m_system->finishHash(m_hash, digest, sizeof digest, 0) < 0)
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
    const SystemCryptography* m_system;
    void* m_algorithm = nullptr;
    void* m_hash = nullptr;
};

// The errno value for a failure of the system's file calls.
int ErrnoOf(DWORD error)
{
    // Any error not listed becomes EIO.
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
    // hex stays empty whenever the function returns an error.
    hex.clear();
    // Other readers and writers may keep the file open while it is hashed.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ErrnoOf(GetLastError());
    // Closes the handle on every return, including an exception thrown by Digest.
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
        // A successful read of zero bytes is the end of the file.
        if (count == 0)
            break;
        digest.Add(buffer.data(), count);
    }
    hex = digest.Hex();
    return 0;
}

}
