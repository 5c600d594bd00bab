// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <vector>

// Advice on the test as a test: what gives its answers away to a student who knows nothing, read
// as a teacher who did not write it would read it. Advice never makes a file unfit and never
// changes the checker's exit status.
namespace checker {

struct AdviceNote {
    int line = 0; // of the question file, counted from 1; 0 for the whole test
    std::string text; // Russian, one line
};

// The advice on a test's blocks, as the program reads them (question n at line 4n - 3), in the
// order of the lines, the whole test's first:
// - the right option is the longest (or as long as the longest) in more than half of the questions;
// - the right option stands in the same place in more than half of the questions, or never in
//   one of the three places;
// - two options of a question differ only in the case of their letters or in blanks, or an option
//   repeats its question (options that are the same letter for letter are the checks' own);
// - an option such as «все ответы верны» or «ни один из ответов», which tells nothing when the
//   options are shuffled and is easily guessed when they are not.
// Blocks without a right option or with an empty text take no part.
std::vector<AdviceNote> AdviseOnTest(const std::vector<QuestionBlock>& blocks);

}
