// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include "platform/win32/Native.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {

// Both the forward slash and the backslash separate folders in a Windows path.
const char* const kFolderSeparators = "/\\";
namespace {

// The system's error of a used-up disk quota, which the tool chain's headers do not name.
constexpr DWORD kDiskQuotaExceeded = 1295;

}

// Windows' errno has no value for a used-up quota: this one lies above all it has.
const int kQuotaExceeded = 1000 + static_cast<int>(kDiskQuotaExceeded);

namespace {

// The errno value that says what a system error code says, for the checker's wording of it.
int ErrnoOf(DWORD error)
{
    // A file held open or locked by another program counts as denied access (EACCES), as a refusal
    // does; any code not named here becomes EIO.
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    // No errno value exists for this code, so it maps to kQuotaExceeded, 1000 + 1295 = 2295, which
    // lies above every errno value the system has.
    case kDiskQuotaExceeded:
        return kQuotaExceeded;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    // A path longer than the system allows, or one that overflows a buffer, counts as a name too
    // long.
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return EINVAL;
    default:
        return EIO;
    }
}

// Reads GetLastError, so it must be called right after the failed call, before any other system
// call can overwrite the code.
int LastErrno()
{
    return ErrnoOf(GetLastError());
}

// Closes its handle when it leaves scope. A caller that closes the handle itself sets it back to
// INVALID_HANDLE_VALUE so that the destructor does not close it a second time. CreateFileW's
// failure value is the same INVALID_HANDLE_VALUE, so a failed open is never closed.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// An empty folder gives the name alone, relative to the current folder; "out" and "a.txt" give
// "out\a.txt".
std::wstring PathIn(const std::string& folder, const std::string& name)
{
    return Wide(folder.empty() ? name : folder + "\\" + name);
}

// Writes all bytes to an open file; 0 or the errno value of the failure.
int WriteAll(HANDLE file, std::string_view bytes)
{
    // WriteFile takes a DWORD count, so the bytes go in pieces of at most 1 GiB (1 << 30): 3 GiB
    // takes three calls. A short write moves done forward only by what was written, and the loop
    // asks for the rest.
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return LastErrno();
        done += written;
    }
    return 0;
}

// Writes all bytes to a file just opened and closes it: 0, or the errno value of the first step
// that failed, the close's included. The handle is closed either way, by its owner on a failed write.
int WriteAndClose(OwnedHandle& file, std::string_view bytes)
{
    // On a failed write the handle stays set, and the caller's OwnedHandle closes it.
    if (const int error = WriteAll(file.handle, bytes))
        return error;
    const BOOL closed = CloseHandle(file.handle);
    // Reset before the result is looked at, so that even a failed close is never repeated by the
    // destructor.
    file.handle = INVALID_HANDLE_VALUE;
    return closed ? 0 : LastErrno();
}

// Whether two names are the same file: the same volume and the same file index.
bool SameFile(const std::wstring& first, const std::wstring& second)
{
    // Each name is opened with no access rights, sharing everything, so that a file another
    // program holds still opens; FILE_FLAG_BACKUP_SEMANTICS lets a folder open too. If either name
    // cannot be opened or queried, the answer is false, so a missing file never matches.
    BY_HANDLE_FILE_INFORMATION info[2] {};
    const std::wstring* names[2] = { &first, &second };
    for (int i = 0; i < 2; ++i) {
        OwnedHandle file;
        file.handle = CreateFileW(names[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.handle, &info[i]))
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber
        && info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

}

NameKind KindOf(const std::string& name)
{
    // An embedded NUL would cut the wide string short at c_str, so another name would be looked
    // up: such a name counts as missing.
    if (name.empty() || name.find('\0') != std::string::npos)
        return NameKind::Missing;
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return NameKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return NameKind::Folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? NameKind::Other : NameKind::RegularFile;
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found {};
    // An empty folder name searches the current folder. The list is in the system's order and
    // includes "." and ".." where the system returns them; a failed search gives an empty list,
    // the same as a folder with no names.
    HANDLE search = FindFirstFileW(PathIn(folder.empty() ? "." : folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(Utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    OwnedHandle file;
    // The file is shared with writers, so one that another program is writing can still be read.
    // bytes is cleared only after the open succeeds, and a failed read leaves what was read so far
    // in it.
    file.handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &count, nullptr))
            return false;
        if (count == 0)
            return true;
        bytes.append(buffer, count);
    }
}

ReadableFolder::~ReadableFolder() = default;

int ReadableFolder::Open(const std::string& folder)
{
    // An empty name means the current folder; path_ is set only once the name is known to be a
    // folder.
    const std::string name = folder.empty() ? "." : folder;
    if (name.find('\0') != std::string::npos)
        return ENOENT;
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastErrno();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ENOTDIR;
    path_ = name;
    return 0;
}

namespace {

// The account that owns a file, as "DOMAIN\name", or as its SID where no account has it.
std::string OwnerOf(const std::wstring& path, std::map<std::wstring, std::string>& known)
{
    // Any failure to read the file's security information gives an empty owner. owner points into
    // descriptor, which is freed only after the last use of owner.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
            nullptr, &descriptor)
        != ERROR_SUCCESS)
        return {};
    std::string account;
    LPWSTR text = nullptr;
    std::wstring key;
    // The SID's text is the key of the cache. Where no text comes of it, the key stays empty and
    // the lookup result is not kept.
    if (owner != nullptr && ConvertSidToStringSidW(owner, &text)) {
        key = text;
        LocalFree(text);
    }
    if (const auto found = known.find(key); !key.empty() && found != known.end()) {
        account = found->second;
    } else if (owner != nullptr) {
        wchar_t name[256];
        wchar_t domain[256];
        DWORD nameSize = 256;
        DWORD domainSize = 256;
        SID_NAME_USE use {};
        // Where the domain is empty, the account is the name alone. Where the SID names no
        // account, its text stands in its place.
        if (LookupAccountSidW(nullptr, owner, name, &nameSize, domain, &domainSize, &use))
            account = domainSize > 0 ? Utf8(domain) + "\\" + Utf8(name) : Utf8(name);
        else
            account = Utf8(key);
        if (!key.empty())
            known.emplace(key, account);
    }
    LocalFree(descriptor);
    return account;
}

}

int ReadableFolder::List(std::vector<FolderEntry>& entries, bool owners) const
{
    entries.clear();
    WIN32_FIND_DATAW found {};
    // FindExInfoBasic skips the short 8.3 names. A folder with no matching entries reports
    // ERROR_FILE_NOT_FOUND, which gives 0 and an empty list.
    HANDLE search = FindFirstFileExW(PathIn(path_, "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
        nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : ErrnoOf(error);
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        FolderEntry entry;
        entry.name = Utf8(name);
        const DWORD attributes = found.dwFileAttributes;
        // The reparse point is tested first, so a link to a folder is listed as a link and not as
        // a folder.
        entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Link
            : (attributes & FILE_ATTRIBUTE_DIRECTORY)            ? EntryKind::Folder
            : (attributes & FILE_ATTRIBUTE_DEVICE)               ? EntryKind::Other
                                                                 : EntryKind::RegularFile;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    // The loop ends on FindNextFileW's failure. Its code is read before FindClose can change it,
    // and only ERROR_NO_MORE_FILES means the listing is complete.
    const DWORD ended = GetLastError();
    FindClose(search);
    if (ended != ERROR_NO_MORE_FILES)
        return ErrnoOf(ended);
    // Names sort by their UTF-8 bytes, so the order is case-sensitive: "Zeta" comes before
    // "alpha".
    std::sort(entries.begin(), entries.end(),
        [](const FolderEntry& first, const FolderEntry& second) { return first.name < second.name; });
    // Owners are looked up only on request. The map lasts for this one call, so each distinct SID
    // is resolved once per listing.
    if (owners) {
        std::map<std::wstring, std::string> accounts;
        for (FolderEntry& entry : entries)
            entry.owner = OwnerOf(PathIn(path_, entry.name), accounts);
    }
    return 0;
}

int ReadableFolder::ReadFile(const std::string& name, std::size_t limit, std::string& bytes) const
{
    bytes.clear();
    // The entry itself is opened, a link never followed; what is no file on a disk is not read.
    OwnedHandle file;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, whose attributes then show the reparse
    // point and give ELOOP.
    file.handle = CreateFileW(PathIn(path_, name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE)
        return LastErrno();
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file.handle, &info))
        return LastErrno();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ELOOP;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    if (GetFileType(file.handle) != FILE_TYPE_DISK)
        return EACCES;
    char buffer[65536];
    // Reads go in 64 KiB blocks for as long as no more than limit bytes are held, so a longer file
    // comes back with more than limit bytes. With limit 100, the first block of up to 65536 bytes
    // ends the loop.
    while (bytes.size() <= limit) {
        DWORD count = 0;
        if (!::ReadFile(file.handle, buffer, sizeof buffer, &count, nullptr))
            return LastErrno();
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    return 0;
}

SafeWriteOutcome WriteFileSafely(const std::string& folder, const std::string& name, std::string_view bytes,
    const std::string& input, bool replace)
{
    const DWORD folderAttributes = GetFileAttributesW(Wide(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES)
        return { SafeWriteStatus::Failed, LastErrno() };
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return { SafeWriteStatus::Failed, ENOTDIR };

    const std::wstring path = PathIn(folder, name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return { SafeWriteStatus::OutputIsLink, 0 };
        // The input and the output are compared by volume and file index, so another spelling of
        // the same file is caught, such as a different case or a relative name.
        if (!input.empty() && SameFile(Wide(input), path))
            return { SafeWriteStatus::OutputIsInput, 0 };
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
            return { SafeWriteStatus::OutputNotAFile, 0 };
        if (!replace)
            return { SafeWriteStatus::OutputExists, 0 };
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return { SafeWriteStatus::Failed, ErrnoOf(error) };
    }

    // The temporary file, beside the output so that renaming it never crosses a volume.
    std::random_device random;
    std::wstring temporary;
    OwnedHandle file;
    for (int attempt = 0; attempt < 100 && file.handle == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[16];
        // Temporary names look like ".out.txt.1a2b3c4d.tmp". A name that is already taken draws a
        // new suffix, up to 100 tries; any other failure to create ends the write at once.
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = PathIn(folder, "." + name + "." + suffix + ".tmp");
        // No sharing, so nothing else opens the temporary file while it is written.
        file.handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return { SafeWriteStatus::Failed, LastErrno() };
    }
    if (file.handle == INVALID_HANDLE_VALUE)
        return { SafeWriteStatus::Failed, EEXIST };

    // Closes the temporary file if it is still open and deletes it, so a failed write leaves only
    // the old output, or none.
    auto fail = [&](int error) {
        if (file.handle != INVALID_HANDLE_VALUE) {
            CloseHandle(file.handle);
            file.handle = INVALID_HANDLE_VALUE;
        }
        DeleteFileW(temporary.c_str());
        return SafeWriteOutcome { SafeWriteStatus::Failed, error };
    };
    if (const int error = WriteAll(file.handle, bytes))
        return fail(error);
    if (!FlushFileBuffers(file.handle))
        return fail(LastErrno());
    const BOOL closed = CloseHandle(file.handle);
    file.handle = INVALID_HANDLE_VALUE;
    if (!closed)
        return fail(LastErrno());

    // Replacing puts the new file in the old one's place at once; without it, a file that
    // appeared meanwhile is not replaced.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(temporary.c_str(), path.c_str(), flags)) {
        const DWORD error = GetLastError();
        // Without the replace flag, a file that took the name after the check makes the rename
        // fail. That case is reported as OutputExists, and the temporary file is removed.
        if (!exists && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            DeleteFileW(temporary.c_str());
            return { SafeWriteStatus::OutputExists, 0 };
        }
        return fail(ErrnoOf(error));
    }
    return { SafeWriteStatus::Written, 0 };
}

NewFilesFolder::~NewFilesFolder() = default;

int NewFilesFolder::Open(const std::string& folder, bool& makingFailed)
{
    makingFailed = false;
    const std::wstring wide = Wide(folder);
    // Only the last folder of the path is made, so a missing parent fails here and sets
    // makingFailed. ERROR_ALREADY_EXISTS is also returned for a file of that name, which the
    // attribute check then refuses with ENOTDIR.
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        makingFailed = true;
        return LastErrno();
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastErrno();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ENOTDIR;
    path_ = folder;
    return 0;
}

int NewFilesFolder::Write(const std::string& name, std::string_view bytes)
{
    // Whatever has the name now goes first: an old picture, or a link, which is removed itself and
    // never followed, so that the new file is made in the folder and nowhere else.
    const std::wstring path = PathIn(path_, name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A real folder is refused. A link to a folder carries both attributes and goes on to be
    // removed.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return EISDIR;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // RemoveDirectoryW on a folder link removes the link and not its target.
        // ERROR_FILE_NOT_FOUND is let pass because the name may have gone in the meantime.
        const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
        if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND)
            return LastErrno();
    }
    OwnedHandle file;
    // CREATE_NEW fails if something took the name again after the removal; ErrnoOf then reports
    // EEXIST.
    file.handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE)
        return LastErrno();
    return WriteAndClose(file, bytes);
}

}
