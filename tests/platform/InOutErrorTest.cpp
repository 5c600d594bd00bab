// SPDX-License-Identifier: GPL-3.0-or-later
// The input/output error codes: the one table of their codes with their messages and the reasons
// the checker gives, and the exception that carries a code.

#include "platform/Exception.h"
#include "platform/InOutError.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace platform;

namespace {

// Codes listed in the message table get their own text, and every other code falls back to "I/O
// error" followed by the number, so 32, 102 to 105 and 1234 all take the generic form.
TEST(InOutError, MessageIsChosenByTheCode)
{
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {1, "I/O error 1"},
        {32, "I/O error 32"},
        {102, "I/O error 102"},
        {103, "I/O error 103"},
        {104, "I/O error 104"},
        {105, "I/O error 105"},
        {1234, "I/O error 1234"},
    };
    // Each code is checked three ways: the free function, the code the exception keeps, and its
    // Message() and what(), which must give the same text.
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(InOutErrorMessage(code), message);
        const EInOutError error(code);
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.Message(), message);
        EXPECT_STREQ(error.what(), message);
    }
}

// Catching by reference to the base class must keep both the message and the derived type, as the
// dynamic_cast shows.
TEST(InOutError, IsCaughtAsTheBaseException)
{
    try {
        throw EInOutError(104);
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Message(), "I/O error 104");
        EXPECT_NE(dynamic_cast<const EInOutError*>(&error), nullptr);
    }
}

TEST(InOutError, EachCodeHasOneRowAndTheOthersTheGenericTexts)
{
    std::set<int> codes;
    // std::set::insert returns false as its second value for a code that is already present, which
    // flags a duplicate row.
    for (const InOutCodeText& row : kInOutCodeTexts)
        EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " is listed twice";

    // Message and reason are looked up on their own: kSharingViolation has a generic message but a
    // reason of its own, while kDiskFull has its own message and the generic reason naming 101.
    const struct {
        int code;
        const char* message;
        const char* reason;
    } cases[] = {
        { kFileNotFound, "File not found", "файл не найден" },
        { kPathNotFound, "Invalid filename", "папка файла не найдена или имя файла недопустимо" },
        { kAccessDenied, "File access denied", "нет прав на чтение файла" },
        { kSharingViolation, "I/O error 32",
            "файл заблокирован: другая программа держит его открытым для записи; закройте её и повторите проверку" },
        { kDiskFull, "Disk full", "не удалось прочитать файл (ошибка ввода-вывода 101)" },
        { kFileNotOpenForInput, "I/O error 104", "не удалось прочитать файл (ошибка ввода-вывода 104)" },
        { 21, "I/O error 21", "не удалось прочитать файл (ошибка ввода-вывода 21)" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InOutErrorMessage(c.code), c.message) << c.code;
        EXPECT_EQ(InOutErrorReason(c.code), c.reason) << c.code;
        EXPECT_EQ(EInOutError(c.code).Message(), c.message) << c.code;
    }
}

}
