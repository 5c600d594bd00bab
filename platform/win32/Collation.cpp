// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Collation.h"

#include "platform/win32/Native.h"

namespace platform {

// The system's own collation for Russian, with the digits compared as numbers.
struct RussianCollator::Private {
};

RussianCollator::RussianCollator()
    : m_private(std::make_unique<Private>())
{
}

RussianCollator::~RussianCollator() = default;

int RussianCollator::Compare(std::string_view a, std::string_view b) const
{
    const std::wstring left = Wide(a);
    const std::wstring right = Wide(b);
    const int order = CompareStringEx(L"ru-RU", SORT_DIGITSASNUMBERS, left.data(), static_cast<int>(left.size()),
        right.data(), static_cast<int>(right.size()), nullptr, nullptr, 0);
    if (order == CSTR_LESS_THAN)
        return -1;
    if (order == CSTR_GREATER_THAN)
        return 1;
    if (order == CSTR_EQUAL)
        return 0;
    // The system could not compare them: the order of their code points decides.
    return left < right ? -1 : (right < left ? 1 : 0);
}

}
