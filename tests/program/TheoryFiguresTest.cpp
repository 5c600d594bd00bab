// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure that the theory text shows, recomputed from the expression it comes from. A row of
// the table names the line, the figure as the text writes it, how the text presents it (rounded,
// cut off with "...", as a bound, as a count of steps) and the value computed here with <cmath>.
// A figure edited by hand, or an example changed without its figures, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TheoryLines()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/resources/theory.txt", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The equation of the examples, F(x) = sin 2x - ln x = 0, and the derivatives the text uses.
double F(double x) { return std::sin(2 * x) - std::log(x); }
double DF(double x) { return 2 * std::cos(2 * x) - 1 / x; }

// The second iteration form x = (pi - arcsin ln x)/2 and its derivative -1/(2x sqrt(1 - ln²x)).
double SecondForm(double x) { return (std::numbers::pi - std::asin(std::log(x))) / 2; }
double SecondFormSlope(double x) { return -1 / (2 * x * std::sqrt(1 - std::log(x) * std::log(x))); }
// The derivative of x sqrt(1 - ln²x), which tells why |f'| of the second form decreases.
double SecondFormDenominatorSlope(double x)
{
    double l = std::log(x);
    return (1 - l - l * l) / std::sqrt(1 - l * l);
}

// The third form x = x - m(sin 2x - ln x) with m = -0,37, that is (1.17), and its derivative.
double ThirdForm(double x) { return x + 0.37 * F(x); }
double ThirdFormSlope(double x) { return 1 + 0.37 * DF(x); }

// The largest and smallest value of a function on a segment, over a fine grid that holds the ends.
double MaxOn(double a, double b, const std::function<double(double)>& f)
{
    double best = f(a);
    for (int i = 1; i <= 20000; ++i)
        best = std::max(best, f(a + (b - a) * i / 20000));
    return best;
}
double MinOn(double a, double b, const std::function<double(double)>& f)
{
    return -MaxOn(a, b, [&](double x) { return -f(x); });
}

// A root of f on [a; b] by bisection; f changes sign there.
double Bisect(double a, double b, const std::function<double(double)>& f)
{
    for (int i = 0; i < 200; ++i) {
        double c = (a + b) / 2;
        if ((f(a) < 0) == (f(c) < 0))
            a = c;
        else
            b = c;
    }
    return (a + b) / 2;
}

// The first iteration form x = exp(sin 2x) moves away from the root, since its slope
// |f'(x*)| = |2x* cos 2x*| is greater than 1 there.
double FirstFormSlopeAtRoot()
{
    double root = Bisect(1.3, 1.5, F);
    return std::abs(2 * std::cos(2 * root) * std::exp(std::sin(2 * root)));
}

// The bisection program of the section on the loop statements: [1; 1,5] is halved while it is
// longer than 2eps, with eps = 10-6. Element n is the segment after n halvings.
std::vector<std::pair<double, double>> BisectionRun()
{
    std::vector<std::pair<double, double>> segments { { 1.0, 1.5 } };
    while (segments.back().second - segments.back().first > 2e-6) {
        auto [a, b] = segments.back();
        double c = (a + b) / 2;
        segments.push_back(F(a) * F(c) > 0 ? std::pair { c, b } : std::pair { a, c });
    }
    return segments;
}
// The number of halvings that the text's rule n >= log2((b - a)/(2eps)) asks for.
double HalvingsNeeded(double length, double eps) { return std::log2(length / (2 * eps)); }

// 7x4 + 12x3 + 2x2 - 4x - 5, the canonical form of the example with extraneous roots.
double Quartic(double x) { return (((7 * x + 12) * x + 2) * x - 4) * x - 5; }

// The number of steps that the estimate (1.12) asks for: n >= ln(eps(1 - q)/|x1 - x0|)/ln q,
// with eps = 10-4 and |x1 - x0| <= 0,2, the length of [1,3; 1,5].
double StepsNeeded(double q) { return std::log(1e-4 * (1 - q) / 0.2) / std::log(q); }

// The run of the program at the end of the text: (1.17) from x0 = 1,4 until
// |xn - xn-1| <= eps(1 - q)/q with eps = 10-6 and q = 0,1. Element n is xn.
std::vector<double> ProgramRun()
{
    std::vector<double> x { 1.4 };
    while (x.size() < 100) {
        x.push_back(ThirdForm(x.back()));
        if (std::abs(x.back() - x[x.size() - 2]) <= 1e-6 * (1 - 0.1) / 0.1)
            break;
    }
    return x;
}
double ProgramStep(size_t n) { return std::abs(ProgramRun()[n] - ProgramRun()[n - 1]); }

enum class Shown {
    Rounded, // the value rounded to the digits shown
    Leading, // the leading digits of the value, followed by "..."
    AtLeast, // the figure is a bound from above: the value does not exceed it
    AtMost, // the figure is a bound from below: the value is not below it
    Steps, // the smallest whole number not below the value
};

struct Figure {
    int line;
    std::string shown; // the text's own characters, ending with the figure
    Shown how;
    double value;
};

// The figure at the end of the shown characters: a sign written "-" or "- " just before it, the
// digits with a decimal comma, and "·10-k" for a power of ten.
struct Parsed {
    bool ok = false;
    long long digits = 0; // the figure's digits as a whole number, sign included
    int decimals = 0;
    int exponent = 0;
    double Value() const { return static_cast<double>(digits) * std::pow(10.0, exponent - decimals); }
};

Parsed Parse(const std::string& shown)
{
    static const std::regex figure(R"((?:^|[^0-9,])(- ?)?(\d+)(?:,(\d+))?(?:·10-(\d+))?$)");
    std::smatch match;
    Parsed parsed;
    if (!std::regex_search(shown, match, figure))
        return parsed;
    std::string fraction = match[3];
    parsed.digits = std::stoll(match[2].str() + fraction) * (match[1].matched ? -1 : 1);
    parsed.decimals = static_cast<int>(fraction.size());
    parsed.exponent = match[4].matched ? -std::stoi(match[4]) : 0;
    parsed.ok = true;
    return parsed;
}

const std::vector<Figure>& Figures()
{
    const double e = std::numbers::e;
    static const std::vector<Figure> figures = {
        // Constants of the opening sections.
        { 37, "приближённо -1,48", Shown::Rounded, Bisect(-2, -1, Quartic) },
        { 37, "-1,48 и 0,74", Shown::Rounded, Bisect(0, 1, Quartic) },
        { 80, "sin 3 < 0,15", Shown::AtLeast, MaxOn(1.5, e, [](double x) { return std::sin(2 * x); }) },
        { 80, "sin 3 < 0,15", Shown::AtMost, std::log(1.5) },
        { 91, "F(1) = 0,9092974", Shown::Rounded, F(1) },
        { 91, "F(1,5) = -0,2643451", Shown::Rounded, F(1.5) },
        { 265, "eps/9", Shown::Rounded, 0.9 / (1 - 0.9) },
        { 289, "|g'(x)| <= 0,21", Shown::AtLeast, MaxOn(1, 2, [](double x) { return 1 / (3 * std::cbrt((x + 1) * (x + 1))); }) },
        // Example 2, the first form: outside the segment, and moving away from the root.
        { 305, "f(1,3) = 1,674478", Shown::Rounded, std::exp(std::sin(2 * 1.3)) },
        { 306, "приближённо 2,64", Shown::Rounded, FirstFormSlopeAtRoot() },
        { 306, "приближённо 2,64", Shown::Rounded, std::abs(2 * Bisect(1.3, 1.5, F) * std::cos(2 * Bisect(1.3, 1.5, F))) },
        // The second form.
        { 314, "f(1,3) = 1,4380606", Shown::Rounded, SecondForm(1.3) },
        { 315, "f(1,5) = 1,3620525", Shown::Rounded, SecondForm(1.5) },
        { 318, "sqrt(1 - (ln x)2) > 0", Shown::AtMost, MinOn(1.3, 1.5, SecondFormDenominatorSlope) },
        { 319, "|f'(1,3)| = 0,3985780", Shown::Rounded, std::abs(SecondFormSlope(1.3)) },
        { 319, "|f'(1,3)| = 0,3985780", Shown::Rounded, MaxOn(1.3, 1.5, [](double x) { return std::abs(SecondFormSlope(x)); }) },
        { 320, "Примем q = 0,4", Shown::AtLeast, MaxOn(1.3, 1.5, [](double x) { return std::abs(SecondFormSlope(x)); }) },
        // The third form.
        { 332, "4sin 2,9 > 0,95", Shown::AtMost, 4 * std::sin(2.9) },
        { 332, "4sin 2,9 > 0,95", Shown::AtLeast, MaxOn(1.3, 1.45, [](double x) { return 1 / (x * x); }) },
        { 333, "4sin 3 > 0,56", Shown::AtMost, 4 * std::sin(3.0) },
        { 333, "4sin 3 > 0,56", Shown::AtLeast, MaxOn(1.45, 1.5, [](double x) { return 1 / (x * x); }) },
        { 336, "1,3 - m·0,253137", Shown::Rounded, F(1.3) },
        { 337, "1,5 + m·0,264345", Shown::Rounded, -F(1.5) },
        { 343, "= 2,6466517", Shown::Rounded, std::abs(DF(1.5)) },
        { 343, "= 2,6466517", Shown::Rounded, MaxOn(1.3, 1.5, [](double x) { return std::abs(DF(x)); }) },
        { 345, "|m| < 1/2,6466517", Shown::Rounded, std::abs(DF(1.5)) },
        { 345, "= 0,3778", Shown::Leading, 1 / std::abs(DF(1.5)) },
        { 349, "Возьмём m = -0,37", Shown::AtLeast, -1 / std::abs(DF(1.5)) },
        { 350, "= -1/2,6466517", Shown::Rounded, std::abs(DF(1.5)) },
        { 351, "f(1,3) = 1,39366", Shown::Leading, ThirdForm(1.3) },
        { 352, "f(1,5) = 1,40219", Shown::Leading, ThirdForm(1.5) },
        { 356, "от 0,0812869", Shown::Rounded, ThirdFormSlope(1.3) },
        { 356, "до 0,0207", Shown::Leading, ThirdFormSlope(1.5) },
        { 358, "= 0,0812869", Shown::Rounded, MaxOn(1.3, 1.5, [](double x) { return std::abs(ThirdFormSlope(x)); }) },
        { 358, "0,0812869 < 0,1", Shown::AtLeast, MaxOn(1.3, 1.5, [](double x) { return std::abs(ThirdFormSlope(x)); }) },
        { 360, "принять q = 0,1", Shown::AtLeast, MaxOn(1.3, 1.5, [](double x) { return std::abs(ThirdFormSlope(x)); }) },
        // The number of iterations the two forms need for 10-4.
        { 363, "|x1 - x0| <= 0,2", Shown::AtLeast, SecondForm(1.3) - SecondForm(1.5) },
        { 363, "|x1 - x0| <= 0,2", Shown::AtLeast, ThirdForm(1.5) - ThirdForm(1.3) },
        { 364, "достаточно 9", Shown::Steps, StepsNeeded(0.4) },
        { 364, "(n >= 8,85", Shown::Rounded, StepsNeeded(0.4) },
        { 364, "с третьей — 4", Shown::Steps, StepsNeeded(0.1) },
        { 364, "(n >= 3,35", Shown::Rounded, StepsNeeded(0.1) },
        // The resolution of reals near 1,4, which bounds the accuracy the programs accept, and the
        // difference of the first step as the program prints it.
        { 391, "отличаются на 2,2·10-16", Shown::Rounded, std::nextafter(1.4, 2.0) - 1.4 },
        { 504, "означает 5,49112·10-4", Shown::Rounded, ProgramStep(1) },
        { 504, "означает 5,49112", Shown::Rounded, ProgramStep(1) * 1e4 },
        // What the program prints for x0 = 1,4 and eps = 10-6.
        { 505, "x1 = 1,3994509", Shown::Rounded, ProgramRun()[1] },
        { 505, "x2 = 1,3994297", Shown::Rounded, ProgramRun()[2] },
        { 505, "x3 = 1,3994289", Shown::Rounded, ProgramRun()[3] },
        { 505, "(округлённо) 5,5·10-4", Shown::Rounded, ProgramStep(1) },
        { 505, "2,1·10-5", Shown::Rounded, ProgramStep(2) },
        { 506, "8,2·10-7", Shown::Rounded, ProgramStep(3) },
        { 506, "eps(1 - q)/q = 9·10-6", Shown::Rounded, 1e-6 * (1 - 0.1) / 0.1 },
        { 507, "итераций (n = 3", Shown::Rounded, static_cast<double>(ProgramRun().size() - 1) },
        { 507, "x = 1,399429", Shown::Rounded, Bisect(1.3, 1.5, F) },
        { 507, "x = 1,399429", Shown::Rounded, ProgramRun().back() },
        // The section on the loop statements: the halving of a length 1 while it is longer than
        // 0,01, the table of F(x) with step 0,05, and the bisection program's run.
        { 580, "После цикла n = 7", Shown::Steps, std::log2(1 / 0.01) },
        { 581, "1/64 = 0,0156", Shown::Leading, 1.0 / 64 },
        { 582, "1/128 = 0,0078", Shown::Leading, 1.0 / 128 },
        { 621, "F(1,35) = 0,127275", Shown::Rounded, F(1.35) },
        { 621, "F(1,4) = -0,001484", Shown::Rounded, F(1.4) },
        { 765, "[1,375", Shown::Rounded, BisectionRun()[2].first },
        { 766, "[1,375", Shown::Rounded, BisectionRun()[3].first },
        { 766, "1,375; 1,4375", Shown::Rounded, BisectionRun()[3].second },
        { 766, "[1,3994274", Shown::Rounded, BisectionRun().back().first },
        { 766, "; 1,3994293", Shown::Rounded, BisectionRun().back().second },
        { 766, "корень x = 1,399428", Shown::Rounded, (BisectionRun().back().first + BisectionRun().back().second) / 2 },
        { 766, "после n = 18", Shown::Steps, HalvingsNeeded(0.5, 1e-6) },
        { 766, "после n = 18", Shown::Rounded, static_cast<double>(BisectionRun().size() - 1) },
        { 767, "0,5/(2·10-6", Shown::Rounded, 2 * 1e-6 },
        { 767, "= 17,93", Shown::Leading, HalvingsNeeded(0.5, 1e-6) },
        { 768, "1,399429", Shown::Rounded, Bisect(1.3, 1.5, F) },
        { 768, "1,399429", Shown::Rounded, ProgramRun().back() },
    };
    return figures;
}

// Whether the value, presented as the row says, gives the figure shown.
bool Agrees(const Figure& row, const Parsed& figure)
{
    double scaled = row.value * std::pow(10.0, figure.decimals - figure.exponent);
    switch (row.how) {
    case Shown::Rounded:
        return std::llround(scaled) == figure.digits;
    case Shown::Leading:
        return static_cast<long long>(std::trunc(scaled)) == figure.digits;
    case Shown::AtLeast:
        return row.value <= figure.Value();
    case Shown::AtMost:
        return row.value >= figure.Value();
    case Shown::Steps:
        return figure.decimals == 0 && static_cast<long long>(std::ceil(row.value)) == figure.digits;
    }
    return false;
}

}

TEST(TheoryFigures, EveryFigureShownIsTheValueOfItsExpression)
{
    std::vector<std::string> lines = TheoryLines();
    ASSERT_FALSE(lines.empty());
    for (const Figure& row : Figures()) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": \"" + row.shown + "\"");
        ASSERT_LE(static_cast<size_t>(row.line), lines.size());
        const std::string& line = lines[row.line - 1];
        size_t at = line.find(row.shown);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the figure is not on its line, which reads: " << line;
            continue;
        }
        // The figure ends where the shown characters end: no further digit; "..." for leading digits.
        std::string after = line.substr(at + row.shown.size());
        EXPECT_TRUE(after.empty() || !std::isdigit(static_cast<unsigned char>(after[0]))) << after;
        EXPECT_EQ(after.starts_with("..."), row.how == Shown::Leading) << after;
        Parsed figure = Parse(row.shown);
        ASSERT_TRUE(figure.ok);
        EXPECT_TRUE(Agrees(row, figure)) << "computed " << std::setprecision(10) << row.value;
    }
}

// The table covers the text: every figure with three decimals or more, and every power of ten that
// is not the accuracy asked for, stands in a row of the table at its place.
TEST(TheoryFigures, TheTableHoldsEveryPreciseFigureOfTheText)
{
    std::vector<std::string> lines = TheoryLines();
    static const std::regex precise(R"(\d+,\d{3,}|\d+(,\d+)?·10-\d+)");
    int found = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        for (auto it = std::sregex_iterator(line.begin(), line.end(), precise); it != std::sregex_iterator(); ++it) {
            size_t begin = static_cast<size_t>(it->position()), end = begin + static_cast<size_t>(it->length());
            bool covered = false;
            for (const Figure& row : Figures()) {
                if (row.line != static_cast<int>(i + 1))
                    continue;
                for (size_t at = line.find(row.shown); at != std::string::npos; at = line.find(row.shown, at + 1))
                    covered = covered || (at + row.shown.size() == end && at <= begin);
            }
            EXPECT_TRUE(covered) << "line " << i + 1 << ": " << it->str() << " is in no row of the table";
            ++found;
        }
    }
    EXPECT_GT(found, 20);
}

// The reading of a figure itself: a sign, a decimal comma, a power of ten.
TEST(TheoryFigures, FiguresAreReadWithTheirSignCommaAndPowerOfTen)
{
    const struct {
        const char* shown;
        long long digits;
        int decimals, exponent;
    } cases[] = {
        { "F(1,5) = - 0,264345", -264345, 6, 0 },
        { "F(1,5) = -0,2643451", -2643451, 7, 0 },
        { "приближённо 2,64", 264, 2, 0 },
        { "m = -0,37", -37, 2, 0 },
        { "1,3 - m·0,253137", 253137, 6, 0 },
        { "-1/2,6466517", 26466517, 7, 0 },
        { "и 8,2·10-7", 82, 1, -7 },
        { "= 9·10-6", 9, 0, -6 },
        { "достаточно 9", 9, 0, 0 },
    };
    for (const auto& c : cases) {
        Parsed parsed = Parse(c.shown);
        ASSERT_TRUE(parsed.ok) << c.shown;
        EXPECT_EQ(parsed.digits, c.digits) << c.shown;
        EXPECT_EQ(parsed.decimals, c.decimals) << c.shown;
        EXPECT_EQ(parsed.exponent, c.exponent) << c.shown;
    }
    EXPECT_NEAR(Parse("и 8,2·10-7").Value(), 8.2e-7, 1e-20);
    EXPECT_FALSE(Parse("x = f(x)").ok);
}
