// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Recognising, from a question file's bytes, the encoding its Russian text was saved in, and the
// line ends and byte-order marks that the program would misread.
//
// The program reads each line as UTF-8 when it is valid UTF-8 and as Windows-1251 otherwise, and
// a file with a UTF-16 byte-order mark as UTF-16. A Russian text saved in KOI8-R, CP866, ISO 8859-5
// or Mac Cyrillic is read as Windows-1251 and shows the wrong letters. Each line that is neither
// plain ASCII nor UTF-8 is therefore decoded in every one of these encodings and weighed by how
// Russian it reads: by the frequencies of neighbouring letters in the course's own texts, by
// characters no Russian text holds, and by capitals inside words. The lines are then judged
// together: a change of encoding from one line to the next costs as much as a few words of
// evidence, so that a line too short to judge takes the encoding of its neighbours, a block in
// another encoding is found as one run, and a file whose evidence never outweighs that cost is
// taken to be in Windows-1251, as the program reads it.
namespace checker {

enum class TextEncoding {
    Ascii,
    Utf8,
    Windows1251,
    Utf16LittleEndian,
    Utf16BigEndian,
    Koi8R,
    Cp866,
    Iso8859_5,
    MacCyrillic,
};

// The encoding's name as editors show it: "Windows-1251", "UTF-8", "UTF-16", "KOI8-R", "CP866",
// "ISO 8859-5", "Mac Cyrillic"; "ASCII" for plain ASCII.
const char* EncodingName(TextEncoding encoding);

// True for the encodings whose Russian text the program shows with the wrong letters.
bool IsMisreadEncoding(TextEncoding encoding);

// Decodes bytes of one of the single-byte encodings (Windows-1251, KOI8-R, CP866, ISO 8859-5,
// Mac Cyrillic) to UTF-8, each byte by the system's converter. Windows-1251 is decoded exactly
// as the program decodes it; a byte an encoding leaves unassigned becomes U+FFFD.
std::string DecodeSingleByte(std::string_view bytes, TextEncoding encoding);

// A run of lines read in one encoding. Lines are counted from 1 as the program reads them
// (a line ends at LF).
struct EncodingRun {
    int firstLine = 0;
    int lastLine = 0;
    TextEncoding encoding = TextEncoding::Windows1251;
    std::string seen;  // the first few words of its first line as the program shows them, UTF-8
    std::string meant; // the same words as they were written, UTF-8
};

// What the recognition found in a file.
struct FileEncoding {
    // UTF-16 without a byte-order mark: NUL bytes stand in every other place, and the program
    // reads the file as bytes. `bigEndian` tells which half of each character came first.
    bool utf16WithoutMark = false;
    // UTF-16 with its mark, which the program reads right.
    bool utf16WithMark = false;
    bool bigEndian = false;
    // A UTF-8 byte-order mark at the start, which the program skips.
    bool utf8Mark = false;

    // The first line (as the program counts lines) that holds a line end of CR alone, or 0; the
    // program drops such a CR and joins the lines it ended.
    int firstCrOnlyLine = 0;
    // Every line end of the file is a CR alone: the program reads the whole file as one line.
    bool crOnlyThroughout = false;
    // How many line ends are a CR alone.
    long long crOnlyCount = 0;

    // The encoding of each line as the program counts lines, from line 1 on: Ascii, Utf8,
    // Windows1251, one of the misread encodings, or UTF-16 for a file in UTF-16.
    std::vector<TextEncoding> lines;
    // The runs of lines in one of the misread encodings, in the order of the file, each from its
    // first to its last line that the program shows wrong.
    std::vector<EncodingRun> misread;
};

// Recognises the encoding, the byte-order marks and the line ends of a file's bytes.
FileEncoding RecogniseEncoding(std::string_view bytes);

// The file's lines as they were written, in UTF-8: each line decoded in the encoding recognised
// for it, a UTF-16 file decoded as UTF-16 with or without its mark, the byte-order marks dropped,
// and each CR alone taken as a line end. `endsWithLineEnd` tells whether the last line was ended.
std::vector<std::string> LinesAsWritten(std::string_view bytes, const FileEncoding& encoding, bool& endsWithLineEnd);

// How Russian a UTF-8 text reads, as a sum of natural logarithms in tenths: the higher, the more.
// Texts of the same length in characters can be compared by it.
long long RussianScore(std::string_view utf8);

}
