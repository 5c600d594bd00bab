// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The names of students and classes as the program, the teacher's checker and the reader of the
// class journal compare and show them: the one place that says when two spellings are one.
namespace quiz {

// A text from the folder or from a record (a file name, a name, a class, a computer) made safe to
// show: every control character (C0, DEL, C1) and every character that turns the direction of
// the text (the bidirectional embeddings, overrides and isolates, the direction marks) is written
// as a visible code, «\x1b» or «\u202e», as is every format character that takes no room (U+200B
// and its kin), and a byte that is not UTF-8 as «\xff», so that no text
// of a student's reaches a terminal, a page or a spreadsheet as anything but text.
std::string VisibleText(std::string_view text);

// The form in which two spellings of one class are equal: spaces trimmed and collapsed, the
// space between the number and the letter dropped, format characters (U+200B and its kin)
// removed, Latin letters that look like Cyrillic ones read as those, the case and ё/е ignored.
// "9А", "9а", "9 А" and "9A" (with a Latin A) all give "9а".
std::string ClassKey(std::string_view className);

// The same for a student's name: trimmed, spaces collapsed, format characters removed, case and
// ё/е ignored; in a word that holds Cyrillic letters, the Latin look-alikes are read as Cyrillic.
std::string NameKey(std::string_view name);

// A class as it is shown for all its spellings: the key with its letters in capitals, "9А".
std::string ClassShown(std::string_view className);

// The Latin letters of a text that ClassKey (`always`) or NameKey reads as Cyrillic, each once.
std::string LatinLookAlikes(std::string_view text, bool always);

}
