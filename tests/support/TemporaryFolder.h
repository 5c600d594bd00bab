// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests need of the file system on Linux and on Windows alike: a fresh folder of their
// own, and paths made from UTF-8 names, which on Windows are not the system's narrow code page.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace tests {

// A path from a UTF-8 name, to open files and folders with.
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A UTF-8 name from a path.
inline std::string Utf8Of(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// Creates a new folder, named `prefix` and six random characters, in `base`, and returns its
// UTF-8 name; it is never a folder that was there before.
inline std::string MakeTemporaryFolder(const std::string& base, const std::string& prefix)
{
#ifndef _WIN32
    std::string pattern = base + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder can be made in " + base);
    return pattern;
#else
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const std::string path = base + "\\" + name;
        std::error_code error;
        // create_directory says false for a folder that was already there.
        if (std::filesystem::create_directory(PathOf(path), error))
            return path;
    }
    throw std::runtime_error("no temporary folder can be made in " + base);
#endif
}

// The system's folder for temporary files, in UTF-8.
inline std::string TemporaryBase()
{
    return Utf8Of(std::filesystem::temp_directory_path());
}

}
