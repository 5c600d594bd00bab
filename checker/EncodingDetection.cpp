// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/EncodingDetection.h"

#include "platform/Encoding.h"
#include "platform/Transcoding.h"

#include <array>
#include <limits>

namespace checker {

namespace {

// The frequencies of neighbouring letters in the course's own Russian texts.
constexpr int kClasses = 33;
constexpr short kLetterPairs[kClasses][kClasses] = {
#include "checker/RussianLetterPairs.inc"
};

// What a character costs besides its letter pair, in tenths of a natural logarithm.
constexpr long long kSignCost = 10;       // a sign that Russian texts use: « » — № …
constexpr long long kStrangeCost = 100;   // a character that no Russian text holds
constexpr long long kCapitalInsideCost = 60; // a capital right after a small letter
// What a change of encoding between lines costs: as much evidence as a few words give.
constexpr long long kSwitchCost = 150;

// The single-byte encodings a line that is no UTF-8 may be in, the program's own first.
constexpr std::array<TextEncoding, 5> kCandidates = {
    TextEncoding::Windows1251, TextEncoding::Koi8R, TextEncoding::Cp866, TextEncoding::Iso8859_5, TextEncoding::MacCyrillic,
};

platform::SingleByteEncoding SystemEncodingOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Koi8R: return platform::SingleByteEncoding::Koi8R;
    case TextEncoding::Cp866: return platform::SingleByteEncoding::Cp866;
    case TextEncoding::Iso8859_5: return platform::SingleByteEncoding::Iso8859_5;
    case TextEncoding::MacCyrillic: return platform::SingleByteEncoding::MacCyrillic;
    default: return platform::SingleByteEncoding::Windows1251;
    }
}

// The characters of the 128 upper bytes of each single-byte encoding, as the system's converter
// gives them one byte at a time; U+FFFD where the encoding has no character.
using UpperHalf = platform::UpperHalf;

const UpperHalf& UpperHalfOf(TextEncoding encoding)
{
    static const std::array<UpperHalf, kCandidates.size()> tables = [] {
        std::array<UpperHalf, kCandidates.size()> made;
        for (std::size_t i = 0; i < kCandidates.size(); ++i)
            made[i] = platform::UpperHalfOf(SystemEncodingOf(kCandidates[i]));
        return made;
    }();
    for (std::size_t i = 0; i < kCandidates.size(); ++i) {
        if (kCandidates[i] == encoding)
            return tables[i];
    }
    return tables[0];
}

// The signs that Russian texts use besides the letters, by where they stand next to a word.
enum class Sign {
    None,    // no sign of Russian text
    Opening, // « “ „ stand before a word
    Closing, // » ” … stand after one
    Apart,   // — – № ° ± × •, the no-break space and the single quotes ‘ ’, which Russian words
             // never touch, stand between words
};

Sign SignKind(char32_t c)
{
    switch (c) {
    case U'\u00AB': case U'\u201C': case U'\u201E':
        return Sign::Opening;
    case U'\u00BB': case U'\u201D': case U'\u2026':
        return Sign::Closing;
    case U'\u00A0': case U'\u00B0': case U'\u00B1': case U'\u00D7': case U'\u2013': case U'\u2014':
    case U'\u2018': case U'\u2019': case U'\u2022': case U'\u2116':
        return Sign::Apart;
    default:
        return Sign::None;
    }
}

bool IsCyrillicLetter(char32_t c)
{
    return (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451';
}

// A line's text as the program shows it: UTF-8 when it is valid UTF-8, else Windows-1251.
std::string AsTheProgramReads(std::string_view bytes)
{
    return platform::IsValidUtf8(bytes) ? std::string(bytes) : platform::Cp1251ToUtf8(bytes);
}

// The words of a line from its first word that reads differently in the encoding, at most four.
std::string_view WordsToQuote(std::string_view line, TextEncoding encoding)
{
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        const std::string_view word = line.substr(start, end - start);
        if (DecodeSingleByte(word, encoding) != AsTheProgramReads(word))
            break;
        start = end + 1;
    }
    if (start >= line.size())
        start = 0;
    std::size_t end = start;
    for (int words = 0; words < 4 && end < line.size(); ++words) {
        const std::size_t space = line.find(' ', end);
        end = space == std::string_view::npos ? line.size() : space + 1;
    }
    std::string_view quoted = line.substr(start, end - start);
    while (!quoted.empty() && quoted.back() == ' ')
        quoted.remove_suffix(1);
    return quoted;
}

bool HasUpperByte(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// A line as the program counts lines: its bytes without the LF and the CRs that end it.
struct RawLine {
    std::string_view bytes;
    bool ended = false; // an LF ended it
};

std::vector<RawLine> SplitAtLineFeeds(std::string_view text)
{
    std::vector<RawLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({ line, end != std::string_view::npos });
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// NUL bytes in one half of the byte pairs and none in the other, with the text then reading as
// UTF-16: a file saved as UTF-16 without its mark. Gives whether the NULs stand first (big-endian).
bool LooksLikeUtf16WithoutMark(std::string_view bytes, bool& bigEndian)
{
    if (bytes.size() < 4)
        return false;
    std::size_t nulls[2] = { 0, 0 };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++nulls[i % 2];
    }
    const std::size_t pairs = bytes.size() / 2;
    for (int half = 0; half < 2; ++half) {
        if (nulls[half] >= 2 && nulls[half] * 8 >= pairs && nulls[1 - half] * 50 <= nulls[half]) {
            bigEndian = half == 0;
            return true;
        }
    }
    return false;
}

// Judges the 8-bit lines together. `scores[i][k]` is how Russian line i reads in candidate k;
// gives each line's candidate by the best path, a change of candidate costing kSwitchCost and a
// start in another than Windows-1251 as well.
std::vector<std::size_t> BestPath(const std::vector<std::array<long long, kCandidates.size()>>& scores)
{
    const std::size_t n = scores.size();
    constexpr std::size_t k = kCandidates.size();
    std::vector<std::size_t> path(n, 0);
    if (n == 0)
        return path;
    std::vector<std::array<std::size_t, k>> from(n);
    std::array<long long, k> best;
    for (std::size_t c = 0; c < k; ++c)
        best[c] = scores[0][c] - (c == 0 ? 0 : kSwitchCost);
    for (std::size_t i = 1; i < n; ++i) {
        std::array<long long, k> next;
        for (std::size_t c = 0; c < k; ++c) {
            std::size_t chosen = c;
            long long value = best[c];
            for (std::size_t p = 0; p < k; ++p) {
                if (p != c && best[p] - kSwitchCost > value) {
                    value = best[p] - kSwitchCost;
                    chosen = p;
                }
            }
            next[c] = value + scores[i][c];
            from[i][c] = chosen;
        }
        best = next;
    }
    std::size_t state = 0;
    for (std::size_t c = 1; c < k; ++c) {
        if (best[c] > best[state])
            state = c;
    }
    for (std::size_t i = n; i-- > 0;) {
        path[i] = state;
        if (i > 0)
            state = from[i][state];
    }
    return path;
}

}

const char* EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ascii: return "ASCII";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Windows1251: return "Windows-1251";
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian: return "UTF-16";
    case TextEncoding::Koi8R: return "KOI8-R";
    case TextEncoding::Cp866: return "CP866";
    case TextEncoding::Iso8859_5: return "ISO 8859-5";
    case TextEncoding::MacCyrillic: return "Mac Cyrillic";
    }
    return "";
}

bool IsMisreadEncoding(TextEncoding encoding)
{
    return encoding == TextEncoding::Koi8R || encoding == TextEncoding::Cp866 || encoding == TextEncoding::Iso8859_5
        || encoding == TextEncoding::MacCyrillic;
}

std::string DecodeSingleByte(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1251 || encoding == TextEncoding::Ascii)
        return platform::Cp1251ToUtf8(bytes);
    const UpperHalf& table = UpperHalfOf(encoding);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            platform::AppendUtf8(table[byte - 0x80], out);
    }
    return out;
}

long long RussianScore(std::string_view utf8)
{
    const std::u32string characters = platform::CodePoints(utf8);
    long long cost = 0;
    int previous = 0;
    bool previousSmall = false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        int current = 0;
        bool small = false;
        bool capital = false;
        if (c >= U'\u0430' && c <= U'\u044F') {
            current = static_cast<int>(c - U'\u0430') + 1;
            small = true;
        } else if (c == U'\u0451') {
            current = 6;
            small = true;
        } else if (c >= U'\u0410' && c <= U'\u042F') {
            current = static_cast<int>(c - U'\u0410') + 1;
            capital = true;
        } else if (c == U'\u0401') {
            current = 6;
            capital = true;
        } else if (c >= 0x80) {
            // A sign costs little where Russian texts put it, and as much as a strange character
            // where it stands against a letter on the wrong side.
            const bool letterBefore = i > 0 && IsCyrillicLetter(characters[i - 1]);
            const bool letterAfter = i + 1 < characters.size() && IsCyrillicLetter(characters[i + 1]);
            switch (SignKind(c)) {
            case Sign::Opening: cost += letterBefore ? kStrangeCost : kSignCost; break;
            case Sign::Closing: cost += letterAfter ? kStrangeCost : kSignCost; break;
            case Sign::Apart: cost += letterBefore || letterAfter ? kStrangeCost : kSignCost; break;
            case Sign::None: cost += kStrangeCost; break;
            }
        }
        if (capital && previousSmall)
            cost += kCapitalInsideCost;
        if (current != 0 || previous != 0)
            cost += kLetterPairs[previous][current];
        previous = current;
        previousSmall = small;
    }
    if (previous != 0)
        cost += kLetterPairs[previous][0];
    return -cost;
}

FileEncoding RecogniseEncoding(std::string_view bytes)
{
    FileEncoding found;
    std::string decoded;
    std::string_view text = bytes;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        found.utf16WithMark = true;
        found.bigEndian = bytes[0] == '\xFE';
        decoded = platform::Utf16ToUtf8(bytes.substr(2), found.bigEndian);
        text = decoded;
    } else if (LooksLikeUtf16WithoutMark(bytes, found.bigEndian)) {
        found.utf16WithoutMark = true;
        decoded = platform::Utf16ToUtf8(bytes, found.bigEndian);
        text = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        found.utf8Mark = true;
        text.remove_prefix(3);
    }
    const bool utf16 = found.utf16WithMark || found.utf16WithoutMark;

    const std::vector<RawLine> lines = SplitAtLineFeeds(text);
    bool anyLineFeed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        anyLineFeed = anyLineFeed || lines[i].ended;
        std::size_t crs = 0;
        for (char c : lines[i].bytes)
            crs += c == '\r' ? 1 : 0;
        if (crs > 0 && found.firstCrOnlyLine == 0)
            found.firstCrOnlyLine = static_cast<int>(i) + 1;
        found.crOnlyCount += static_cast<long long>(crs);
    }
    // A CR that ends the file's last line ends it alone as well.
    const bool lastEndedByCr = !text.empty() && text.back() == '\r';
    if (lastEndedByCr && found.firstCrOnlyLine != 0)
        ++found.crOnlyCount;
    found.crOnlyThroughout = found.crOnlyCount > 0 && !anyLineFeed;

    found.lines.resize(lines.size(), TextEncoding::Ascii);
    if (utf16) {
        for (TextEncoding& line : found.lines)
            line = found.bigEndian ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
        return found;
    }

    // Every line with a byte above 0x7F is judged: in the first place as the program reads it
    // (UTF-8 when it is valid UTF-8, else Windows-1251), and then in each other encoding. A line
    // of another encoding may happen to be valid UTF-8 as well ("раз" in CP866 is), and then only
    // its neighbours and its reading tell it from UTF-8.
    std::vector<std::size_t> judged; // the lines judged, by index
    std::vector<std::array<long long, kCandidates.size()>> scores;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i].bytes;
        if (!HasUpperByte(line))
            continue;
        const bool utf8 = platform::IsValidUtf8(line);
        found.lines[i] = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1251;
        std::array<long long, kCandidates.size()> score;
        score[0] = RussianScore(utf8 ? std::string(line) : DecodeSingleByte(line, kCandidates[0]));
        for (std::size_t c = 1; c < kCandidates.size(); ++c)
            score[c] = RussianScore(DecodeSingleByte(line, kCandidates[c]));
        judged.push_back(i);
        scores.push_back(score);
    }
    const std::vector<std::size_t> path = BestPath(scores);
    for (std::size_t j = 0; j < judged.size(); ++j) {
        if (path[j] != 0)
            found.lines[judged[j]] = kCandidates[path[j]];
    }

    // The runs of misread lines, from the first line shown wrong to the last; a line that reads
    // the same either way neither begins nor ends a run, and a line in another encoding ends it.
    EncodingRun* run = nullptr;
    for (std::size_t j = 0; j < judged.size(); ++j) {
        const std::size_t i = judged[j];
        const TextEncoding encoding = found.lines[i];
        if (!IsMisreadEncoding(encoding)) {
            run = nullptr;
            continue;
        }
        if (run && run->encoding != encoding)
            run = nullptr;
        const std::string_view line = lines[i].bytes;
        if (DecodeSingleByte(line, encoding) == AsTheProgramReads(line))
            continue;
        if (!run) {
            EncodingRun fresh;
            fresh.firstLine = static_cast<int>(i) + 1;
            fresh.encoding = encoding;
            const std::string_view words = WordsToQuote(line, encoding);
            fresh.seen = AsTheProgramReads(words);
            fresh.meant = DecodeSingleByte(words, encoding);
            found.misread.push_back(std::move(fresh));
            run = &found.misread.back();
        }
        run->lastLine = static_cast<int>(i) + 1;
    }
    return found;
}

std::vector<std::string> LinesAsWritten(std::string_view bytes, const FileEncoding& encoding, bool& endsWithLineEnd)
{
    std::string decoded;
    std::string_view text = bytes;
    if (encoding.utf16WithMark || encoding.utf16WithoutMark) {
        decoded = platform::Utf16ToUtf8(bytes.substr(encoding.utf16WithMark ? 2 : 0), encoding.bigEndian);
        text = decoded;
    } else if (encoding.utf8Mark) {
        text.remove_prefix(3);
    }
    std::vector<std::string> out;
    const std::vector<RawLine> lines = SplitAtLineFeeds(text);
    endsWithLineEnd = !lines.empty() && (lines.back().ended || (!text.empty() && text.back() == '\r'));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextEncoding lineEncoding = i < encoding.lines.size() ? encoding.lines[i] : TextEncoding::Ascii;
        std::string line;
        if (lineEncoding == TextEncoding::Utf8 || lineEncoding == TextEncoding::Utf16LittleEndian
            || lineEncoding == TextEncoding::Utf16BigEndian)
            line = std::string(lines[i].bytes);
        else
            line = DecodeSingleByte(lines[i].bytes, lineEncoding);
        // Each CR left inside the line ended a line of its own.
        std::size_t start = 0;
        for (std::size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', start)) {
            out.push_back(line.substr(start, cr - start));
            start = cr + 1;
        }
        out.push_back(line.substr(start));
    }
    return out;
}

}
