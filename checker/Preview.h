// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/Measure.h"

#include <string>
#include <vector>

class TForm2;

namespace checker {

// The names of the pictures, question-01.png to question-15.png.
std::string PreviewName(int number);

// Draws each question on the course window's test page, as the test shows it with its right
// option selected, into question-01.png ... question-15.png in `folder`, which is made if it is
// missing (its parent must exist). Nothing else is written, and nothing outside the folder: a
// picture's old file, or a link of that name, is removed first and a new file made in its place.
// Returns an empty text, or the reason in Russian why the pictures could not be written.
std::string WritePreview(TForm2& form, const std::vector<quiz::Question>& questions, const std::string& folder);

}
