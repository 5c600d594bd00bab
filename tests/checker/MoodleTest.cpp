// SPDX-License-Identifier: GPL-3.0-or-later
// Moodle's GIFT and Aiken formats: what the readers take, leave out and skip, what the writers
// write and refuse, and the round trips from a question file through either format and back.

#include "checker/Aiken.h"
#include "checker/Measure.h"
#include "checker/Convert.h"
#include "checker/Gift.h"
#include "checker/QuestionBlock.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/checker/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using checker::ImportNote;
using checker::QuestionBlock;

using tests::ReadBytes;

// Fifteen GIFT questions of the plain kind, numbered, after the given text.
std::string FifteenGift(const std::string& first)
{
    std::string text = first + "\n\n";
    // Fourteen questions, numbered 2 to 15, each with the first option right and three options in
    // all. A taken first question therefore makes fifteen blocks, and a skipped one leaves
    // fourteen.
    for (int n = 2; n <= 15; ++n)
        text += "Вопрос " + std::to_string(n) + "? {=да ~нет ~не знаю}\n\n";
    return text;
}

std::string FifteenAiken(const std::string& first)
{
    std::string text = first + "\n\n";
    for (int n = 2; n <= 15; ++n)
        text += "Вопрос " + std::to_string(n) + "?\nA. да\nB. нет\nC. не знаю\nANSWER: A\n\n";
    return text;
}

// Every note is joined as "line: text" lines. A test can then search all notes for a phrase
// whatever line holds it, and a SCOPED_TRACE shows them all when an expectation fails.
std::string AllNotes(const checker::ImportResult& result)
{
    std::string all;
    for (const ImportNote& note : result.notes)
        all += std::to_string(note.line) + ": " + note.text + "\n";
    return all;
}

// One reader case: a name for the trace, the source of the first question, and what must become of
// that question.
struct ImportCase {
    const char* name;
    std::string input;
    // The first question when it is taken; otherwise empty text and the reason skipped.
    QuestionBlock taken;
    // The phrase is searched with find, so a part of the note is enough. A taken question's note
    // must be of kind LeftOut, a skipped one's of kind Skipped.
    std::string note; // a part of a note that must be given at line 1 ("" for none)
};

void ExpectFirstQuestion(const checker::ImportResult& result, const ImportCase& c)
{
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(AllNotes(result));
    // An empty expected text marks a skipped case, because every taken case has some text. The
    // text alone chooses the branch.
    if (!c.taken.text.empty()) {
        ASSERT_EQ(result.blocks.size(), 15u);
        EXPECT_TRUE(result.Complete());
        EXPECT_EQ(result.blocks[0].text, c.taken.text);
        EXPECT_EQ(result.blocks[0].options, c.taken.options);
        EXPECT_EQ(result.blocks[0].right, c.taken.right);
        EXPECT_EQ(result.blocks[0].line, 1);
    } else {
        ASSERT_EQ(result.blocks.size(), 14u);
        EXPECT_FALSE(result.Complete());
        EXPECT_NE(AllNotes(result).find("не хватает 1 вопроса"), std::string::npos);
    }
    bool found = c.note.empty();
    for (const ImportNote& note : result.notes) {
        if (note.line == 1 && !c.note.empty() && note.text.find(c.note) != std::string::npos) {
            found = true;
            // The kind follows the branch. For example, "name" is taken with «название вопроса
            // «Q1»», so that note must be LeftOut, while "true-false" is skipped, so its note must
            // be Skipped.
            EXPECT_EQ(note.kind, c.taken.text.empty() ? ImportNote::Kind::Skipped : ImportNote::Kind::LeftOut);
        }
    }
    EXPECT_TRUE(found) << "no note with: " << c.note;
}

TEST(MoodleGift, EveryKindOfQuestionIsTakenOrSkippedWithItsReason)
{
    // A default block has empty text, which marks a case as skipped.
    const QuestionBlock none;
    // Options keep the order they are written in, and right is the 1-based place of the '='
    // answer. For "answers on lines of their own", ~7 ~10 =8 gives options 7, 10, 8 and right 3.
    // In "missing word" the braces become "_____" in the text and =8, the second answer, gives
    // right 2.
    const std::vector<ImportCase> cases = {
        { "plain", "Сколько? {=8 ~7 ~10}", { "Сколько?", { "8", "7", "10" }, 1 }, "" },
        { "answers on lines of their own", "Сколько?\n{\n  ~7\n  ~10\n  =8\n}", { "Сколько?", { "7", "10", "8" }, 3 }, "" },
        { "text over two lines", "Сколько\nраз? {~7 =8 ~10}", { "Сколько раз?", { "7", "8", "10" }, 2 }, "" },
        { "name", "::Q1:: Сколько? {=8 ~7 ~10}", { "Сколько?", { "8", "7", "10" }, 1 }, "название вопроса «Q1»" },
        { "plain format", "::Q1::[plain]a <b>? {=8 ~7 ~10}", { "a <b>?", { "8", "7", "10" }, 1 }, "название" },
        { "html", "[html]<p>Сколько &lt;5?</p>{=<b>8</b> ~7 ~10}", { "Сколько <5?", { "8", "7", "10" }, 1 }, "разметка HTML" },
        { "moodle format strips tags", "Сколько<br>раз? {=8 ~7 ~10}", { "Сколько раз?", { "8", "7", "10" }, 1 }, "разметка HTML" },
        { "markdown", "[markdown]**Сколько**? {=8 ~7 ~10}", { "**Сколько**?", { "8", "7", "10" }, 1 }, "Markdown" },
        { "escapes", "a\\=b\\~c\\#d\\{e\\}f\\:g\\\\h? {=\\{1\\} ~x\\=2 ~y\\#3}",
            { "a=b~c#d{e}f:g\\h?", { "{1}", "x=2", "y#3" }, 1 }, "" },
        { "escaped line break", "Первая\\nвторая? {=8 ~7 ~10}", { "Первая вторая?", { "8", "7", "10" }, 1 }, "перевод строки" },
        { "feedback", "Сколько? {=8 #верно ~7 #нет ~10}", { "Сколько?", { "8", "7", "10" }, 1 }, "отзывы к ответам" },
        { "general feedback", "Сколько? {=8 ~7 ~10 ####см. теорию}", { "Сколько?", { "8", "7", "10" }, 1 }, "общий отзыв" },
        { "neutral weights", "Сколько? {~%100%8 ~%0%7 ~10}", { "Сколько?", { "8", "7", "10" }, 1 }, "веса ответов" },
        { "missing word", "Тело цикла {~7 =8 ~10} раз.", { "Тело цикла _____ раз.", { "7", "8", "10" }, 2 }, "пропуск" },
        { "comment inside", "Сколько?\n// пояснение\n{=8 ~7 ~10}", { "Сколько?", { "8", "7", "10" }, 1 }, "" },
        { "true-false", "Цикл for бесконечен. {F}", none, "верно или неверно" },
        { "true-false with feedback", "Цикл for бесконечен. {TRUE #нет}", none, "верно или неверно" },
        { "short answer", "Сколько? {=8 =восемь}", none, "кратким ответом" },
        { "matching", "Сопоставьте. {=a -> 1 =b -> 2 =c -> 3}", none, "соответствие" },
        { "numerical", "Сколько? {#8:1}", none, "числовой" },
        { "essay", "Опишите цикл. {}", none, "эссе" },
        { "description", "Далее вопросы о циклах.", none, "описание" },
        { "category", "$CATEGORY: циклы/for", none, "категории" },
        { "two options", "Сколько? {=8 ~7}", none, "2 варианта ответа" },
        { "four options", "Сколько? {=8 ~7 ~10 ~11}", none, "4 варианта ответа" },
        { "five options", "Сколько? {=8 ~7 ~10 ~11 ~12}", none, "5 вариантов ответа" },
        { "no right answer", "Сколько? {~%0%8 ~7 ~10}", none, "нет верного" },
        { "two right answers", "Сколько? {~%100%8 =7 ~10}", none, "верных ответов 2" },
        { "partial credit", "Сколько? {~%50%8 =7 ~10}", none, "частичная оценка" },
        { "a weight that is no number", "Сколько? {~%5\n0%8 =7 ~10}", none, "вес ответа «%5 0%» не число" },
        { "unclosed name", "::Q1 Сколько? {=8 ~7 ~10}", none, "не закрыто" },
        { "unclosed answers", "Сколько? {=8 ~7 ~10", none, "не закрыты" },
        { "empty option", "Сколько? {=8 ~ ~10}", none, "пустой вариант" },
        { "empty text", "{=8 ~7 ~10}", none, "пустой текст" },
    };
    // Each case is read as its own fifteen-question text, so one case cannot change another's
    // result.
    for (const ImportCase& c : cases)
        ExpectFirstQuestion(checker::ReadGift(FifteenGift(c.input)), c);
}

TEST(MoodleAiken, EveryKindOfQuestionIsTakenOrSkippedWithItsReason)
{
    const QuestionBlock none;
    // The letter after ANSWER picks the option: A gives 1, B gives 2, C gives 3. Cyrillic А, Б, В
    // only look like labels, so the reader finds no options and reports the answer line as
    // missing.
    const std::vector<ImportCase> cases = {
        { "dots", "Сколько?\nA. 8\nB. 7\nC. 10\nANSWER: A", { "Сколько?", { "8", "7", "10" }, 1 }, "" },
        { "brackets", "Сколько?\nA) 8\nB) 7\nC) 10\nANSWER: C", { "Сколько?", { "8", "7", "10" }, 3 }, "" },
        { "blanks around", "  Сколько?  \n\tA.  8 \nB.\t7\nC. 10\nANSWER:B", { "Сколько?", { "8", "7", "10" }, 2 }, "" },
        { "no special characters", "a{=b}~c#d?\nA. =1\nB. ~2\nC. #3\nANSWER: A", { "a{=b}~c#d?", { "=1", "~2", "#3" }, 1 }, "" },
        { "two options", "Сколько?\nA. 8\nB. 7\nANSWER: A", none, "2 варианта ответа" },
        { "four options", "Сколько?\nA. 8\nB. 7\nC. 10\nD. 11\nANSWER: D", none, "4 варианта ответа" },
        { "answer names no option", "Сколько?\nA. 8\nB. 7\nC. 10\nANSWER: D", none, "ни одного из вариантов" },
        { "answer in lower case", "Сколько?\nA. 8\nB. 7\nC. 10\nANSWER: a", none, "латинскую заглавную" },
        { "no answer line", "Сколько?\nA. 8\nB. 7\nC. 10", none, "нет строки «ANSWER" },
        { "Cyrillic letters are no labels", "Сколько?\nА. 8\nБ. 7\nВ. 10\nANSWER: A", none, "нет строки «ANSWER" },
    };
    for (const ImportCase& c : cases)
        ExpectFirstQuestion(checker::ReadAiken(FifteenAiken(c.input)), c);
}

TEST(MoodleImport, FifteenAreTakenAndTheMissingOnesAreCounted)
{
    struct Count {
        int questions;
        const char* missing; // a part of the error, or nullptr for a whole test
    };
    // The counts cover none, one, two short, one short, exactly fifteen and two over. The note's
    // wording is checked for each shortage, and the one-question case also states how many are
    // usable.
    for (const Count& c : std::vector<Count> { { 0, "не хватает 15 вопросов" }, { 1, "годных 1: не хватает 14 вопросов" },
             { 14, "не хватает 1 вопроса" }, { 13, "не хватает 2 вопросов" }, { 15, nullptr }, { 17, nullptr } }) {
        // The comment line and blank line that open the GIFT text must not stop fifteen questions
        // from reading as complete.
        std::string gift = "// тест\n\n";
        std::string aiken;
        for (int n = 1; n <= c.questions; ++n) {
            gift += "В" + std::to_string(n) + "? {=a ~b ~c}\n\n";
            aiken += "В" + std::to_string(n) + "?\nA. a\nB. b\nC. c\nANSWER: A\n\n";
        }
        // Both readers get the same questions, so every expectation below holds for each format
        // alike.
        for (const checker::ImportResult& result : { checker::ReadGift(gift), checker::ReadAiken(aiken) }) {
            SCOPED_TRACE(c.questions);
            // usable counts every good question, even past fifteen, while blocks stops at fifteen.
            // For 17 questions, usable is 17 and blocks holds 15.
            EXPECT_EQ(result.usable, c.questions);
            EXPECT_EQ(result.blocks.size(), std::min<std::size_t>(c.questions, 15));
            EXPECT_EQ(result.Complete(), c.missing == nullptr);
            if (c.missing) {
                EXPECT_NE(AllNotes(result).find(c.missing), std::string::npos) << AllNotes(result);
            }
            // Over fifteen, В15 is the last block kept, and a note counts the two left out.
            if (c.questions > 15) {
                EXPECT_EQ(result.blocks.back().text, "В15?");
                EXPECT_NE(AllNotes(result).find("первые 15 вопросов; не взяты этот и следующие: 2 вопроса"), std::string::npos)
                    << AllNotes(result);
            }
        }
    }
}

TEST(MoodleImport, NotesNameTheLineOfTheirQuestion)
{
    const std::string gift = "// тест\n\nВ1? {=a ~b ~c}\n\n\n::имя:: В2? {=a ~b ~c}\r\nВ3 продолжение? {T}\r\rВ4? {=a ~b ~c}\n";
    const checker::ImportResult result = checker::ReadGift(gift);
    // The line after the named question belongs to it, which then holds two pairs of braces: it
    // is skipped with that reason alone.
    ASSERT_EQ(result.notes.size(), 2u) << AllNotes(result);
    EXPECT_EQ(result.notes[0].line, 6);
    EXPECT_EQ(result.notes[0].kind, ImportNote::Kind::Skipped);
    EXPECT_NE(result.notes[0].text.find("больше одной пары"), std::string::npos);
    EXPECT_EQ(result.notes[1].line, 0);
    EXPECT_EQ(result.notes[1].kind, ImportNote::Kind::Error);
    EXPECT_EQ(result.usable, 2);
    EXPECT_EQ(result.blocks[1].line, 9);

    const checker::ImportResult aiken = checker::ReadAiken("\xEF\xBB\xBF" "A. b\nВ1?\nA. a\nB. b\nANSWER: A\n\nANSWER: B\n");
    ASSERT_EQ(aiken.notes.size(), 4u) << AllNotes(aiken);
    EXPECT_EQ(aiken.notes[0].line, 1);
    EXPECT_EQ(aiken.notes[1].line, 2);
    EXPECT_EQ(aiken.notes[2].line, 7);
}

TEST(MoodleImport, LinesNotInUtf8AreReadAsWindows1251AndNoted)
{
    std::string gift = FifteenGift("Первый? {=да ~нет ~не знаю}");
    gift = tests::ToCp1251(gift.substr(0, gift.find("Вопрос 3"))) + gift.substr(gift.find("Вопрос 3"));
    std::string aiken = FifteenAiken("Первый?\nA. да\nB. нет\nC. не знаю\nANSWER: A");
    // The Aiken text before «Вопрос 2» is question 1 alone. Its four Cyrillic lines are converted,
    // while «ANSWER: A» is ASCII and stays valid, hence «а 4 строки».
    aiken = tests::ToCp1251(aiken.substr(0, aiken.find("Вопрос 2"))) + aiken.substr(aiken.find("Вопрос 2"));
    for (const checker::ImportResult& result : { checker::ReadGift(gift), checker::ReadAiken(aiken) }) {
        SCOPED_TRACE(AllNotes(result));
        ASSERT_EQ(result.blocks.size(), 15u);
        // The converted lines must read back as the same letters, both in the text and in the
        // options.
        EXPECT_EQ(result.blocks[0].text, "Первый?");
        EXPECT_EQ(result.blocks[0].options[2], "не знаю");
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(result.notes[0].line, 1);
        EXPECT_NE(result.notes[0].text.find("(первая — эта) не в UTF-8"), std::string::npos);
    }
    EXPECT_NE(checker::ReadGift(gift).notes[0].text.find("а 2 строки"), std::string::npos);
    EXPECT_NE(checker::ReadAiken(aiken).notes[0].text.find("а 4 строки"), std::string::npos);
    // A single line outside UTF-8 gets the singular wording, «а эта строка».
    const checker::ImportResult one = checker::ReadAiken(tests::ToCp1251("Один?") + "\nA. a\nB. b\nC. c\nANSWER: A\n");
    ASSERT_FALSE(one.notes.empty());
    EXPECT_NE(one.notes[0].text.find("а эта строка не в UTF-8 и прочитана как Windows-1251"), std::string::npos);
}

QuestionBlock Block(std::string text, std::array<std::string, 3> options, int right)
{
    return { std::move(text), std::move(options), right, 0 };
}

TEST(MoodleGiftExport, EscapesExactlyMoodlesSpecialCharactersAndMarksThePlainFormat)
{
    const checker::ExportResult result = checker::WriteGift({
        Block("a~b=c#d{e}f:g\\h <b> [html] // * _x_ 100%?", { "=1", "~2", "#3 ->" }, 2),
        Block("Второй", { "x", "y", "z" }, 3),
    });
    EXPECT_TRUE(result.Usable());
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.text,
        "[plain]a\\~b\\=c\\#d\\{e\\}f\\:g\\\\h <b> [html] // * _x_ 100%?{\n\t~\\=1\n\t=\\~2\n\t~\\#3 ->\n}\n\n"
        "[plain]Второй{\n\t~x\n\t~y\n\t=z\n}\n\n");
}

TEST(MoodleGiftExport, AnOptionThatWouldReadAsAWeightKeepsAllOfItsText)
{
    // GIFT reads a «%...%» at the start of an answer as its weight and has no escape for it.
    const std::vector<QuestionBlock> blocks = {
        Block("Сколько процентов?", { "%0%10", "%50% и ещё", "100%" }, 2),
        Block("А так?", { "%100%", "x", "%" }, 1),
    };
    // An option that starts with %…% gets an explicit weight in front: %0% for a wrong one, %100%
    // for the right one. The reader then takes that pair as the weight and the rest as text.
    // "100%" does not start with %, so it is left alone.
    const checker::ExportResult written = checker::WriteGift(blocks);
    ASSERT_TRUE(written.Usable());
    EXPECT_NE(written.text.find("\t~%0%%0%10\n"), std::string::npos) << written.text;
    EXPECT_NE(written.text.find("\t=%100%%50% и ещё\n"), std::string::npos) << written.text;
    EXPECT_NE(written.text.find("\t~100%\n"), std::string::npos) << written.text;
    // Reading the written text back must give every option and right index unchanged.
    const checker::ImportResult again = checker::ReadGift(written.text);
    ASSERT_EQ(again.blocks.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(again.blocks[i].options, blocks[i].options) << i;
        EXPECT_EQ(again.blocks[i].right, blocks[i].right) << i;
    }
}

struct ExportCase {
    const char* name;
    QuestionBlock block;
    // 0 names the question itself, and 1 to 3 name an option. " 988" is the second option, so its
    // problem names 2.
    int option;      // the part the problem names
    bool error;      // whether it is an error
    const char* gift;  // a part of GIFT's problem, or nullptr for none
    const char* aiken; // a part of Aiken's problem, or nullptr for none
};

TEST(MoodleExport, WhatAFormatCannotHoldIsAnErrorAndWhatItLosesIsNoted)
{
    // Text that begins like an Aiken label («A. », «Z) ») or like the answer line is an error for
    // Aiken only. Blanks around text are notes in both formats and leave the result usable.
    // Label-like options give no problem in either format.
    const std::vector<ExportCase> cases = {
        { "no right option", Block("В?", { "a", "b", "c" }, 0), 0, true, "не отмечен «+»", "не отмечен «+»" },
        { "empty question", Block("", { "a", "b", "c" }, 1), 0, true, "пустой текст", "пустой текст" },
        { "empty option", Block("В?", { "a", " ", "c" }, 1), 2, true, "пустой вариант", "пустой вариант" },
        { "question read as an option", Block("A. Вопрос?", { "a", "b", "c" }, 1), 0, true, nullptr, "как вариант" },
        { "question with a bracket label", Block("Z) Вопрос?", { "a", "b", "c" }, 1), 0, true, nullptr, "как вариант" },
        { "question read as the answer line", Block("ANSWER: A", { "a", "b", "c" }, 1), 0, true, nullptr, "ANSWER" },
        { "blank after the marker", Block("В?", { "a", " 988", "c" }, 1), 2, false, "пробелы", "пробелы" },
        { "blank at the end of the question", Block("В? ", { "a", "b", "c" }, 1), 0, false, "пробелы", "пробелы" },
        { "a label-like option is fine", Block("В?", { "A. a", "ANSWER: B", "c" }, 1), 0, false, nullptr, nullptr },
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const checker::ExportResult gift = checker::WriteGift({ c.block });
        const checker::ExportResult aiken = checker::WriteAiken({ c.block });
        // Each result is paired with its expected phrase, where nullptr means no problem at all.
        for (const auto& [result, expected] : { std::pair(&gift, c.gift), std::pair(&aiken, c.aiken) }) {
            if (!expected) {
                // The message after EXPECT_TRUE is evaluated only when the expectation fails, so
                // front() is reached only when problems is not empty.
                EXPECT_TRUE(result->problems.empty()) << result->problems.front().text;
                EXPECT_TRUE(result->Usable());
                continue;
            }
            // One block is written, so its problem must name question 1.
            ASSERT_EQ(result->problems.size(), 1u);
            EXPECT_EQ(result->problems[0].question, 1);
            EXPECT_EQ(result->problems[0].option, c.option);
            EXPECT_EQ(result->problems[0].error, c.error);
            EXPECT_NE(result->problems[0].text.find(expected), std::string::npos) << result->problems[0].text;
            // Only an error makes a result unusable, while a note leaves it usable.
            EXPECT_EQ(result->Usable(), !c.error);
        }
    }
}

TEST(MoodleAikenExport, WritesTheLettersAndTheAnswerLine)
{
    const checker::ExportResult result = checker::WriteAiken({ Block("a{=b}:c?", { "x", "y", "z" }, 3) });
    EXPECT_TRUE(result.Usable());
    EXPECT_EQ(result.text, "a{=b}:c?\nA. x\nB. y\nC. z\nANSWER: C\n\n");
}

// A question file's fifteen blocks, as the program reads them, through GIFT and through Aiken and
// back into a question file, which the program then reads as the same fifteen questions. A block
// that a format cannot hold is left out with an error, and the others still come back the same.
// Gives whether every block could be written.
bool ExpectRoundTrips(const std::string& name, const std::string& bytes)
{
    SCOPED_TRACE(name);
    tests::ScratchFolder folder;
    folder.Write("original.txt", bytes);
    // The file is read into lines as the program reads it, whatever its encoding. BlocksOfTest
    // then splits those lines into question blocks.
    checker::FileLines lines;
    EXPECT_EQ(checker::ReadFileLines("original.txt", lines), 0);
    std::vector<std::string> texts;
    for (const checker::FileLine& line : lines.lines)
        texts.push_back(line.text);
    const std::vector<QuestionBlock> blocks = checker::BlocksOfTest(texts);
    std::vector<quiz::Question> original;
    EXPECT_EQ(checker::ReadShownQuestions("original.txt", original), 0);
    EXPECT_EQ(original.size(), 15u);
    // Blocks must agree with the questions the program shows. right is compared only where the
    // block has a marked answer, because 0 means none.
    for (std::size_t i = 0; i < blocks.size() && i < original.size(); ++i) {
        EXPECT_EQ(blocks[i].text, original[i].text);
        EXPECT_EQ(blocks[i].options, original[i].options);
        if (blocks[i].right != 0) {
            EXPECT_EQ(blocks[i].right, original[i].right);
        }
    }
    // A table of writer and reader, so that both formats go through the same steps.
    struct Format {
        const char* name;
        checker::ExportResult (*write)(const std::vector<QuestionBlock>&);
        checker::ImportResult (*read)(std::string_view);
    };
    bool whole = true;
    for (const Format& format : { Format { "GIFT", checker::WriteGift, checker::ReadGift },
             Format { "Aiken", checker::WriteAiken, checker::ReadAiken } }) {
        SCOPED_TRACE(format.name);
        const checker::ExportResult exported = format.write(blocks);
        std::vector<QuestionBlock> writable;
        // A block is dropped only when an error names its 1-based question, while notes keep it.
        // An error on question 4 drops blocks[3].
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            bool error = false;
            for (const checker::ExportProblem& problem : exported.problems)
                error = error || (problem.error && problem.question == static_cast<int>(i) + 1);
            if (!error)
                writable.push_back(blocks[i]);
        }
        // The export must be unusable exactly when some block was dropped.
        EXPECT_EQ(exported.Usable(), writable.size() == blocks.size());
        whole = whole && exported.Usable();
        // Only the writable blocks are written and read back. Counts are compared with writable,
        // not with fifteen, so a refused block shortens the list without failing the rest.
        const checker::ImportResult imported = format.read(format.write(writable).text);
        EXPECT_EQ(imported.usable, static_cast<int>(writable.size())) << AllNotes(imported);
        for (std::size_t i = 0; i < imported.blocks.size(); ++i) {
            EXPECT_EQ(imported.blocks[i].text, writable[i].text);
            EXPECT_EQ(imported.blocks[i].options, writable[i].options);
            EXPECT_EQ(imported.blocks[i].right, writable[i].right);
        }
        // A complete read and the way back to a question file apply only when all fifteen blocks
        // could be written.
        if (!exported.Usable())
            continue;
        EXPECT_TRUE(imported.Complete()) << AllNotes(imported);
        EXPECT_TRUE(imported.notes.empty()) << AllNotes(imported);
        // The file's bytes must equal the UTF-8 question text turned into Windows-1251. Read back
        // by the program, they must give the original questions, right answers included.
        const checker::CleanCopy file = checker::QuestionFileOf(imported.blocks, checker::OutputEncoding::Windows1251);
        EXPECT_TRUE(file.Usable());
        EXPECT_EQ(file.bytes, tests::ToCp1251(checker::QuestionFileText(imported.blocks)));
        folder.Write("back.txt", file.bytes);
        std::vector<quiz::Question> back;
        EXPECT_EQ(checker::ReadShownQuestions("back.txt", back), 0);
        for (std::size_t i = 0; i < back.size() && i < original.size(); ++i) {
            EXPECT_EQ(back[i].text, original[i].text);
            EXPECT_EQ(back[i].options, original[i].options);
            EXPECT_EQ(back[i].right, original[i].right);
        }
    }
    return whole;
}

TEST(MoodleRoundTrip, TheSampleTheFixturesAndTheFuzzCorpusComeBackTheSame)
{
    // The sample file and the fixtures, in UTF-8, Windows-1251, LF-only and UTF-16 with a
    // byte-order mark, must each be wholly writable in both formats.
    EXPECT_TRUE(ExpectRoundTrips("sample", ReadBytes(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt")));
    const std::string numbered = tests::QuestionFileText(tests::NumberedQuestions(tests::AnswerKey));
    EXPECT_TRUE(ExpectRoundTrips("numbered, UTF-8", numbered));
    EXPECT_TRUE(ExpectRoundTrips("numbered, Windows-1251", tests::ToCp1251(numbered)));
    std::vector<tests::Question> sample = tests::SampleQuestions();
    EXPECT_TRUE(ExpectRoundTrips("sample, UTF-8 with LF", tests::QuestionFileText(sample, "\n")));
    EXPECT_TRUE(ExpectRoundTrips("sample, UTF-16", tests::ToUtf16WithMark(tests::QuestionFileText(sample), true)));
    // The corpus holds short and broken files as well; the whole ones must come back whole.
    int whole = 0;
    // Each corpus file runs through the same round trip, and each one that is wholly writable adds
    // 1. At least three must be.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/fuzz/corpus/question_file"))
        whole += ExpectRoundTrips(entry.path().filename().string(), ReadBytes(entry.path().string())) ? 1 : 0;
    EXPECT_GE(whole, 3);
}

}
