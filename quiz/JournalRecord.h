// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/Test.h"

#include <array>
#include <string>
#include <string_view>

namespace quiz {

// A record of the class journal: one test that a student took, as one UTF-8 text file with one
// field a line, readable in any text editor. The first line names the format and its version;
// the last line closes the record, so that a file cut off anywhere is told from a whole one.
//
//   pascal-loops: запись журнала, формат 1
//   Версия программы: 1.0
//   Фамилия и имя: Иванов Иван
//   Класс: 9А
//   Учётная запись: ivanov
//   Компьютер: class-07
//   Начало: 2026-12-17T14:20:05+03:00
//   Конец: 2026-12-17T14:31:40+03:00
//   Пройден до конца: да
//   Файл вопросов: /srv/class/Zyx_vopr.txt
//   SHA-256 файла вопросов: <64 lowercase hexadecimal digits>
//   Вопрос 1: верный 2, выбран 3
//   ... one line for each of the 15 questions ...
//   Баллы: 11
//   Оценка: 4
//   Конец записи.
//
// Every line ends with LF. "верный" is the number of the option marked "+" as the program read
// the question (0: none was marked), "выбран" the option the student chose (0: none). A test that
// was broken off is "нет" and has the grade 0, since no grade was shown for it.

constexpr int kRecordFormatVersion = 1;
// The longest name and class a record holds, in characters.
constexpr std::size_t kRecordNameLength = 100;
constexpr std::size_t kRecordClassLength = 20;
// No record comes near this size; a larger file is refused before it is looked at.
constexpr std::size_t kRecordMaximumSize = 64 * 1024;

struct RecordAnswer {
    int right = 0;  // 0 to 3
    int chosen = 0; // 0 to 3
};

struct JournalRecord {
    std::string programVersion;
    std::string name;
    std::string className;
    std::string login;
    std::string computer;
    std::string start; // local time with its UTC offset, as LocalIso8601 writes it
    std::string end;
    bool finished = false;
    std::string questionFile;
    std::string questionSha256;
    std::array<RecordAnswer, QuestionsPerTest> answers {};
    int score = 0;
    int grade = 0; // 2 to 5 for a finished test, 0 for one broken off
};

// A text made fit for one field of a record: bytes that are not UTF-8 become U+FFFD, and every
// control character (a line end among them) a space, so that a field always stays on its line.
std::string RecordFieldText(std::string_view text);

// The record as the text of its file. Every text field is passed through RecordFieldText.
std::string FormatRecord(const JournalRecord& record);

// What reading a file as a record found.
enum class RecordProblem {
    None,       // a whole record
    NotARecord, // some line is not what a record has there
    CutOff,     // the file ends before the record does
};

struct RecordReading {
    RecordProblem problem = RecordProblem::None;
    int line = 0;       // the line, counted from 1, where the problem is; 0 for none
    std::string reason; // in Russian, for the teacher
    JournalRecord record;
};

// Reads a file's text as a record, strictly: every line must be exactly what FormatRecord writes
// there (the values within their ranges, the times real ones), and nothing may follow the last.
// A file that stops before its last line, or in the middle of a line, is cut off.
RecordReading ReadRecord(std::string_view text);

}
