// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Html.h"

#include "platform/LocalTime.h"
#include "platform/Plural.h"
#include "results/Report.h"
#include "results/Text.h"

#include <cmath>
#include <cstdio>

namespace results {

namespace {

// The page's own style: on screen, a readable page; printed on A4, small enough type that a class
// of 30 fits the first page, and each part after it on a page of its own, no row cut in two.
const char* const kStyle = R"(
body { font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; font-size: 11pt; margin: 1.5em; color: #000; }
h1 { font-size: 15pt; margin: 0 0 0.3em 0; }
h2 { font-size: 13pt; margin: 0.8em 0 0.3em 0; }
p.note { margin: 0.2em 0; font-size: 9.5pt; }
table { border-collapse: collapse; }
th, td { border: 1px solid #555; padding: 1px 5px; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
td.number, th.number { text-align: right; }
table.grid td, table.grid th { text-align: center; padding: 1px 3px; min-width: 1.4em; }
table.grid td.name, table.grid th.name { text-align: left; }
td.right { background: #d8f0d8; }
td.wrong { background: #f6d6d6; font-weight: bold; }
td.none { background: #f3ecd0; }
td.not-shown { color: #777; }
div.question { margin: 0.5em 0 0.8em 0; break-inside: avoid; page-break-inside: avoid; }
div.option { display: flex; align-items: center; margin: 1px 0; }
div.option span.label { width: 22em; }
div.option span.bar { display: inline-block; height: 0.9em; border: 1px solid #000; background: #999; margin-right: 0.4em; }
div.option.right span.bar { background: #2a7a2a; }
div.option.right span.label { font-weight: bold; }
ul.verdicts { margin: 0.2em 0 0 1.2em; padding: 0; }
tr { break-inside: avoid; page-break-inside: avoid; }
@page { size: A4; margin: 10mm; }
@media print {
  body { margin: 0; font-size: 9pt; }
  h1 { font-size: 12pt; }
  h2 { font-size: 11pt; margin-top: 0; }
  section.sheet th, section.sheet td { padding: 0 4px; line-height: 1.25; }
  section.grid, section.questions, section.remarks { break-before: page; page-break-before: always; }
  td.right, td.wrong, td.none, th { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  div.option span.bar { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

std::string GradeText(const JournalEntry* entry)
{
    // Shows a dash both when there is no entry and when its grade is 0, as for a test broken off.
    return entry && entry->grade ? std::to_string(entry->grade) : "—";
}

std::string DurationText(const quiz::JournalRecord& record)
{
    platform::LocalTimeStamp a;
    platform::LocalTimeStamp b;
    // If either time cannot be parsed, or the end comes before the start, the duration is shown as
    // a dash.
    if (!platform::ParseLocalIso8601(record.start, a) || !platform::ParseLocalIso8601(record.end, b))
        return "—";
    const long long seconds = platform::SecondsSinceEpoch(b) - platform::SecondsSinceEpoch(a);
    if (seconds < 0)
        return "—";
    char text[32];
    // Writes whole minutes and then seconds, with no hours. For example, 754 seconds gives
    // "12:34", and 3700 seconds gives "61:40".
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string Cell(const std::string& text, const char* type = nullptr)
{
    // The text is always escaped through HtmlText. The optional type becomes the cell's CSS class,
    // such as "number" or "wrong".
    return std::string("<td") + (type ? std::string(" class=\"") + type + "\"" : std::string()) + ">" + HtmlText(text)
        + "</td>";
}

std::string Sheet(const std::vector<Student>& students)
{
    std::string html = "<section class=\"sheet\"><h1>Результаты теста по классам</h1>\n";
    // With no students, the section ends after a single sentence and no table is drawn.
    if (students.empty())
        return html + "<p>В папке нет ни одной записи о тесте.</p></section>\n";
    html += "<table id=\"sheet\"><thead><tr><th>Класс</th><th>Фамилия и имя</th><th class=\"number\">Лучшая оценка</th>"
            "<th class=\"number\">Последняя оценка</th><th class=\"number\">Баллы</th><th>Дата</th><th>Время</th>"
            "<th class=\"number\">Тестов</th></tr></thead><tbody>\n";
    for (const Student& s : students) {
        const JournalEntry* last = s.last;
        // Marks the name with "(!)" when the student is flagged. The score, date and duration all
        // come from the same last entry, and the test count is the size of the student's list of
        // tests.
        html += "<tr>" + Cell(s.className) + Cell(s.name + (s.flagged ? " (!)" : "")) + Cell(GradeText(s.best), "number")
            + Cell(GradeText(last), "number") + Cell(last ? std::to_string(last->score) + " из 15" : "—", "number")
            + Cell(last ? RussianDateTime(last->record.end, false) : "—")
            + Cell(last ? DurationText(last->record) : "—") + Cell(std::to_string(s.tests.size()), "number") + "</tr>\n";
    }
    html += "</tbody></table>\n<p class=\"note\">Оценки — по ответам, пересчитанным по файлу вопросов; последняя и "
            "лучшая — из законченных тестов; баллы, дата и время — последнего из них. «(!)» — к записям ученика есть "
            "замечания (в конце).</p></section>\n";
    return html;
}

std::string Grid(const std::vector<Student>& students, const Analysis& analysis)
{
    std::string html = "<section class=\"grid\"><h2>Ответы каждого теста</h2>\n";
    html += "<table class=\"grid\" id=\"grid\"><thead><tr><th class=\"name\">Класс</th><th class=\"name\">Фамилия и имя</th>"
            "<th class=\"name\">Дата</th>";
    for (int q = 1; q <= quiz::QuestionsPerTest; ++q)
        html += "<th>" + std::to_string(q) + "</th>";
    html += "<th>Баллы</th></tr></thead><tbody>\n";
    for (const Student& s : students) {
        // Gives one row per test, grouped under each student in the order Students produced.
        for (const JournalEntry* entry : s.tests) {
            const quiz::JournalRecord& r = entry->record;
            const int shown = ShownQuestions(r);
            html += "<tr>" + Cell(s.className, "name") + Cell(s.name, "name")
                + Cell(RussianDateTime(r.end, false) + (r.finished ? "" : " (прерван)"), "name");
            for (int q = 0; q < quiz::QuestionsPerTest; ++q) {
                // Where the entry's sameQuestion flag for this question is set, the right option
                // comes from the teacher's file through the analysis. Otherwise it comes from the
                // record itself.
                const int right = entry->sameQuestion[q] ? analysis.questions[q].right : r.answers[q].right;
                const int chosen = r.answers[q].chosen;
                // The checks run in this order. A question past the shown count is "·" whatever is
                // stored, and an unanswered one is "0". If no option is marked right (right is 0),
                // any choice falls through to the wrong branch.
                if (q >= shown)
                    html += Cell("·", "not-shown");
                else if (chosen == 0)
                    html += Cell("0", "none");
                else if (right != 0 && chosen == right)
                    html += Cell("+", "right");
                else
                    html += Cell(std::to_string(chosen), "wrong");
            }
            html += Cell(std::to_string(entry->score), "number") + "</tr>\n";
        }
    }
    html += "</tbody></table>\n<p class=\"note\">«+» — верно; цифра — выбран этот неверный вариант; «0» — ответа нет; "
            "«·» — вопрос не показан (тест прерван раньше).</p></section>\n";
    return html;
}

std::string Questions(const Analysis& analysis)
{
    std::string html = "<section class=\"questions\"><h2>Вопросы</h2>\n";
    // With no analysed tests, the section holds only this sentence.
    if (analysis.tests == 0)
        return html + "<p>Анализа вопросов нет: нет ни одного законченного теста по этому файлу вопросов.</p></section>\n";
    html += "<p class=\"note\">По " + platform::RussianCount(analysis.tests, "законченному тесту", "законченным тестам",
        "законченным тестам") + " с этим файлом вопросов. Различение — связь ответа на вопрос с баллами за остальные 14 "
        "вопросов (от −1 до +1).";
    // Below kTestsForVerdict tests, the note says that only figures are shown.
    if (analysis.tests < kTestsForVerdict)
        html += " Выводы о вопросах делаются, когда законченных тестов не меньше " + std::to_string(kTestsForVerdict)
            + ", а их " + std::to_string(analysis.tests) + ": пока показаны только цифры.";
    html += "</p>\n";
    for (const QuestionFigures& q : analysis.questions) {
        html += "<div class=\"question\" id=\"q" + std::to_string(q.number) + "\" data-share=\"" + Percent(q.shareRight)
            + "\"><b>Вопрос " + std::to_string(q.number) + ".</b> " + HtmlText(q.text) + "<br>Верно: "
            + Percent(q.shareRight) + ", различение: " + (q.hasDiscrimination ? Signed(q.discrimination) : "—") + "\n";
        for (int option = 1; option <= 3; ++option) {
            const int count = q.chosen[option];
            // The bar is 150 px for an option every test chose, scaled linearly. For example, 7
            // choices out of 20 tests gives 52.5, which lround makes 53 px. The check on q.tests
            // avoids a division by zero.
            const int width = q.tests ? static_cast<int>(std::lround(150.0 * count / q.tests)) : 0;
            const bool right = option == q.right;
            html += "<div class=\"option" + std::string(right ? " right" : "") + "\"><span class=\"label\">"
                + std::to_string(option) + ". " + HtmlText(q.options[option - 1]) + (right ? " ✓ верный" : "")
                + "</span><span class=\"bar\" style=\"width:" + std::to_string(width) + "px\"></span>"
                + std::to_string(count) + "</div>\n";
        }
        // The no-answer line has no bar and appears only when at least one test left the question
        // unanswered.
        if (q.chosen[0])
            html += "<div class=\"option\"><span class=\"label\">без ответа</span>" + std::to_string(q.chosen[0]) + "</div>\n";
        // Explains that the figures count only the q.tests tests that saw the question in its
        // current wording.
        if (q.changedIn > 0)
            html += "<p class=\"note\">Вопрос изменён после " + platform::RussianCount(q.changedIn, "законченного теста",
                "законченных тестов", "законченных тестов") + ": цифры — по " + platform::RussianCount(q.tests,
                "тесту", "тестам", "тестам") + " с ним в нынешнем виде.</p>\n";
        if (!q.remarks.empty()) {
            html += "<ul class=\"verdicts\">";
            for (const std::string& remark : q.remarks)
                html += "<li>" + HtmlText(remark) + ".</li>";
            html += "</ul>\n";
        }
        html += "</div>\n";
    }
    return html + "</section>\n";
}

std::string Remarks(const Journal& journal, const std::vector<const JournalEntry*>& records)
{
    std::string html = "<section class=\"remarks\"><h2>Замечания</h2>\n<pre id=\"remarks\">";
    // Lists the findings on the files first, then any merged spellings of names. The merged
    // spellings are added only when MergedSpellings returns text.
    html += HtmlText(FindingsText(journal));
    const std::string merged = MergedSpellings(records);
    if (!merged.empty())
        html += HtmlText(merged);
    return html + "</pre></section>\n";
}

}

std::string HtmlText(std::string_view text)
{
    // Escaping comes after VisibleText, so that whatever VisibleText puts in is escaped too.
    // Escaping both quote characters lets the result sit inside an attribute value as well as in
    // element text.
    const std::string visible = VisibleText(text);
    std::string out;
    out.reserve(visible.size());
    for (const char c : visible) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlReport(const Journal& journal, const Analysis& analysis)
{
    // The records are sorted once, and the same list feeds both the student sheet and the remarks.
    const std::vector<const JournalEntry*> records = SortedRecords(journal);
    const std::vector<Student> students = Students(records);
    // The Content-Security-Policy with default-src 'none' blocks every script and every outside
    // resource. Only the inline style block below is allowed.
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
                       "<title>Журнал класса: результаты теста</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n";
    // Adds the sections in the order the print style expects. The sheet comes first, and the grid,
    // questions and remarks each start a new printed page.
    html += Sheet(students);
    html += Grid(students, analysis);
    html += Questions(analysis);
    html += Remarks(journal, records);
    html += "</body>\n</html>\n";
    return html;
}

}
