// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tests {

// The program's own background picture, read from the source tree.
inline std::string ReadBackground()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/resources/background.jpg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Gives the first DC Huffman table a symbol that no DC table may hold. The header still reads,
// but the decoder fails as soon as it builds its tables.
inline std::string WithBadHuffmanTable(std::string jpeg)
{
    for (size_t at = jpeg.find("\xFF\xC4"); at != std::string::npos; at = jpeg.find("\xFF\xC4", at + 2)) {
        if (at + 21 < jpeg.size() && (static_cast<unsigned char>(jpeg[at + 4]) >> 4) == 0) {
            jpeg[at + 21] = 0x20;
            return jpeg;
        }
    }
    return {};
}

}
