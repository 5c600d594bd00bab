// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InOutError.h"

namespace platform {

namespace {

const InOutCodeText* TextOf(int code)
{
    for (const InOutCodeText& text : kInOutCodeTexts) {
        if (text.code == code)
            return &text;
    }
    return nullptr;
}

}

std::string InOutErrorMessage(int code)
{
    const InOutCodeText* text = TextOf(code);
    if (text != nullptr && text->message != nullptr)
        return text->message;
    return "I/O error " + std::to_string(code);
}

std::string InOutErrorReason(int code)
{
    const InOutCodeText* text = TextOf(code);
    if (text != nullptr && text->reason != nullptr)
        return text->reason;
    return "не удалось прочитать файл (ошибка ввода-вывода " + std::to_string(code) + ")";
}

EInOutError::EInOutError(int code)
    : Exception(InOutErrorMessage(code))
    , m_code(code)
{
}

}
