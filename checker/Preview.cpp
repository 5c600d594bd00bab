// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Preview.h"

#include "checker/Report.h"

#include "platform/FileSystem.h"
#include "src/Unit2.h"

#include <cerrno>
#include <cstdio>

namespace checker {

namespace {

// A picture's place taken by a folder is said in the picture's own words.
std::string SystemReason(int error)
{
    // EISDIR means a folder stands where the picture's file should go, so it gets its own wording;
    // every other errno is worded by WriteFailureReason.
    return error == EISDIR ? "на месте картинки лежит папка" : WriteFailureReason(error);
}

}

std::string PreviewName(int number)
{
    char name[32];
    // %02d pads to two digits, so 1 gives "question-01.png" and 15 gives "question-15.png"; a
    // larger number is written in full, and 32 bytes hold the name for any int.
    std::snprintf(name, sizeof name, "question-%02d.png", number);
    return name;
}

std::string WritePreview(TForm2& form, const std::vector<quiz::Question>& questions, const std::string& folder)
{
    platform::NewFilesFolder pictures;
    bool makingFailed = false;
    // Open returns a nonzero errno on failure and sets makingFailed when making the missing folder
    // was the step that failed; that flag picks which message is returned.
    if (const int error = pictures.Open(folder, makingFailed)) {
        if (makingFailed)
            return "не удалось создать папку: " + SystemReason(error);
        return error == ENOTDIR ? std::string("это не папка") : "не удалось открыть папку: " + SystemReason(error);
    }
    std::string failure;
    // The loop stops at the first failure, so no picture after it is drawn or written; n counts
    // from 1 to match the numbers in the file names.
    for (int n = 1; n <= static_cast<int>(questions.size()) && failure.empty(); ++n) {
        ShowOnTestPage(form, questions[n - 1], n);
        // An empty PNG is taken to mean the window could not be drawn.
        const std::string picture = form.ClientAreaPng();
        if (picture.empty())
            failure = PreviewName(n) + ": не удалось нарисовать окно";
        else if (const int error = pictures.Write(PreviewName(n), picture))
            failure = PreviewName(n) + ": " + SystemReason(error);
    }
    return failure;
}

}
