// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Plural.h"
#include "checker/Advice.h"

#include "checker/Report.h"

#include "platform/Utf8.h"

#include <array>

namespace checker {

namespace {

// The text for comparing: blanks at the ends gone, runs of blanks made one, letters small (Latin
// and Cyrillic), «ё» taken as «е».
std::u32string Folded(const std::string& text)
{
    // Folds each character in one pass: a blank only sets a flag, and one space is written just
    // before the next non-blank character if something is already written. So leading and trailing
    // blanks vanish and runs shrink to one, e.g. "  Да \t нет " gives "да нет".
    std::u32string out;
    bool blank = false;
    for (char32_t c : platform::CodePoints(text)) {
        if (c == U' ' || c == U'\t' || c == U'\u00A0') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += U' ';
        blank = false;
        // Latin A–Z and Cyrillic А–Я sit 0x20 below their small letters, while the block from Ѐ to
        // Џ sits 0x50 below its small forms, so Ё becomes ё first.
        if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я'))
            c += 0x20;
        else if (c >= U'Ѐ' && c <= U'Џ')
            c += 0x50;
        // Runs after the case step so that both Ё and ё end up as е.
        if (c == U'ё')
            c = U'е';
        out += c;
    }
    return out;
}

// The phrases of options that tell nothing of the matter, folded as above.
constexpr const char32_t* kEmptyPhrases[] = {
    U"все ответы верн", U"все ответы правильн", U"все ответы неверн", U"все варианты верн", U"все варианты правильн",
    U"все перечисленн", U"все вышеперечисленн", U"все приведенн", U"верны все", U"все верны", U"ни один из ответов",
    U"ни один из вариантов", U"ни один из перечисленн", U"ни одно из перечисленн", U"ничего из перечисленн",
    U"ни то, ни другое", U"нет верного ответа", U"нет правильного ответа", U"оба варианта", U"оба ответа",
};

// Joins the numbers with commas, e.g. {2, 5, 7} gives "2, 5, 7"; an empty list gives "".
std::string QuestionList(const std::vector<int>& questions)
{
    std::string list;
    for (std::size_t i = 0; i < questions.size(); ++i)
        list += (i ? ", " : "") + std::to_string(questions[i]);
    return list;
}

// Counts four lines per question, the question and then its three options; option 0 is the
// question line itself. E.g. question 3, option 2 gives (3−1)·4+1+2 = 11.
int LineOf(int question, int option = 0)
{
    return (question - 1) * 4 + 1 + option;
}

// Indexed by the place of the right option minus one, 0 to 2.
const char* const kPlaceNames[] = { "первым", "вторым", "третьим" };
const char* const kPlaceAdjectives[] = { "первый", "второй", "третий" };

}

std::vector<AdviceNote> AdviseOnTest(const std::vector<QuestionBlock>& blocks)
{
    std::vector<AdviceNote> whole;
    std::vector<AdviceNote> questions;
    std::vector<int> longest;
    std::array<std::vector<int>, 3> places;
    int counted = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const QuestionBlock& block = blocks[index];
        const int number = static_cast<int>(index) + 1;
        // Blocks with no right option in 1..3 or with a blank question are left out of every
        // count, yet they still use up their number, so the numbers in notes match the block
        // order.
        if (block.right < 1 || block.right > 3 || Folded(block.text).empty())
            continue;
        ++counted;
        places[block.right - 1].push_back(number);
        std::array<std::u32string, 3> folded;
        std::array<std::size_t, 3> lengths {};
        for (int i = 0; i < 3; ++i) {
            folded[i] = Folded(block.options[i]);
            lengths[i] = folded[i].size();
        }
        // Ties count. The right option is "longest" when no option's folded length exceeds it, so
        // three equal options mark the question too.
        bool isLongest = true;
        for (int i = 0; i < 3; ++i)
            isLongest = isLongest && lengths[i] <= lengths[block.right - 1];
        if (isLongest)
            longest.push_back(number);

        const std::u32string question = Folded(block.text);
        for (int i = 0; i < 3; ++i) {
            if (folded[i].empty())
                continue;
            if (folded[i] == question)
                questions.push_back({ LineOf(number, i + 1),
                    "вариант " + std::to_string(i + 1) + " вопроса " + std::to_string(number)
                        + " повторяет сам вопрос: такой вариант подсказывает или сбивает, но ничего не проверяет" });
            // Only folded equals whose trimmed raw texts differ are reported, i.e. they differ in
            // case, inner blanks or ё. Each option gets at most one such note, naming the first
            // earlier match.
            for (int earlier = 0; earlier < i; ++earlier) {
                if (folded[earlier] == folded[i] && TrimBlanks(block.options[earlier]) != TrimBlanks(block.options[i])) {
                    questions.push_back({ LineOf(number, i + 1),
                        "варианты " + std::to_string(earlier + 1) + " и " + std::to_string(i + 1) + " вопроса "
                            + std::to_string(number) + " различаются только большими и малыми буквами или пробелами: "
                            + "для ученика это один ответ"});
                    break;
                }
            }
            // Substring match on folded text; the break keeps it to one note per option, even if
            // several phrases match.
            for (const char32_t* phrase : kEmptyPhrases) {
                if (folded[i].find(phrase) != std::u32string::npos) {
                    questions.push_back({ LineOf(number, i + 1),
                        "вариант " + std::to_string(i + 1) + " вопроса " + std::to_string(number) + " "
                            + Quoted(TrimBlanks(block.options[i])) + " говорит о других вариантах, а не о деле: "
                            + "такой ответ легко угадать, и в Moodle, где варианты перемешиваются, он теряет смысл; "
                            + "замените его ответом по существу" });
                    break;
                }
            }
        }
    }
    // Needs a strict majority: with 5 counted questions, 3 longest gives 6 > 5 and a note, while 2
    // gives none.
    if (counted > 0 && 2 * static_cast<int>(longest.size()) > counted)
        whole.push_back({ 0,
            "верный вариант — самый длинный (или не короче других) в " + std::to_string(longest.size()) + " "
                + platform::RussianPlural(static_cast<long long>(longest.size()), "вопросе", "вопросах", "вопросах") + " из "
                + std::to_string(counted) + " (" + platform::RussianPlural(static_cast<long long>(longest.size()), "вопрос", "вопросы", "вопросы")
                + " " + QuestionList(longest) + "): ученик, который всегда выбирает самый длинный ответ, наберёт "
                + platform::RussianCount(static_cast<long long>(longest.size()), "балл", "балла", "баллов")
                + ", ничего не зная. Сделайте неверные варианты такими же подробными, как верные" });
    // Skipped below three counted questions. Each place gets either a majority note or, when it
    // never holds the right option, a note that it is unused. With 4 counted and 2 at a place, 4 >
    // 4 fails and nothing is said.
    for (int place = 0; place < 3 && counted >= 3; ++place) {
        const std::size_t count = places[place].size();
        if (2 * static_cast<int>(count) > counted)
            whole.push_back({ 0,
                "верный вариант стоит " + std::string(kPlaceNames[place]) + " в " + std::to_string(count) + " "
                    + platform::RussianPlural(static_cast<long long>(count), "вопросе", "вопросах", "вопросах") + " из "
                    + std::to_string(counted) + ": ученик, который всегда выбирает " + kPlaceAdjectives[place]
                    + " вариант, наберёт " + platform::RussianCount(static_cast<long long>(count), "балл", "балла", "баллов")
                    + ". Расставьте верные ответы по разным местам поровну" });
        else if (count == 0)
            whole.push_back({ 0,
                "верный вариант ни в одном вопросе не стоит " + std::string(kPlaceNames[place])
                    + ": ученик, заметивший это, выбирает из двух вариантов, а не из трёх. Поставьте "
                    + kPlaceNames[place] + " верный ответ в нескольких вопросах" });
    }
    for (AdviceNote& note : questions)
        whole.push_back(std::move(note));
    return whole;
}

}
