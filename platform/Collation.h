// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Comparison of UTF-8 texts as Russian sorts them (е before ё, digits as numbers, so that
// "9А" comes before "10А"), by the toolkit's collator over ICU. A collator is used from one
// thread at a time.
class RussianCollator {
public:
    RussianCollator();
    ~RussianCollator();

    RussianCollator(const RussianCollator&) = delete;
    RussianCollator& operator=(const RussianCollator&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

}
