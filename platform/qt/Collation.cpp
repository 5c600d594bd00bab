// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace platform {

struct RussianCollator::Private {
    QCollator collator { QLocale(QLocale::Russian, QLocale::Russia) };
};

RussianCollator::RussianCollator()
    : m_private(std::make_unique<Private>())
{
    // Case sensitive, so strings that differ only in case do not compare equal. Numeric mode
    // orders "2" before "10".
    m_private->collator.setCaseSensitivity(Qt::CaseSensitive);
    m_private->collator.setNumericMode(true);
}

// Defined here, where Private is complete, since the unique_ptr has to destroy it.
RussianCollator::~RussianCollator() = default;

int RussianCollator::Compare(std::string_view a, std::string_view b) const
{
    const QString left = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString right = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    // The result is negative, zero or positive as a sorts before, with or after b.
    return m_private->collator.compare(left, right);
}

}
