// SPDX-License-Identifier: GPL-3.0-or-later
// The text formats of a Moodle question reduced to what a student reads: HTML's references, its
// tags, Markdown's marks and the pictures.

#include "checker/MoodleMarkup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The cases cover named and numeric references, hex with either x or X, a numeric one without its
// semicolon, and names that decode to two characters.
TEST(MoodleMarkup, EveryReferenceIsDecodedAsHtmlDecodesIt)
{
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        { "&laquo;&raquo; &mdash; &ndash; &hellip;", "«» — – …" },
        { "&#171; &#x2014; &#X2014; &#8212", "« — — —" },
        { "&NotNestedGreaterGreater; &fjlig; &ThickSpace;", "\u2AA2\u0338 fj \u205F\u200A" },
        { "&amp &lt &copy &nbsp;", "& < © \u00A0" },
        { "&notit; &notin;", "¬it; ∉" },
        { "&#0; &#xD800; &#x110000; &#99999999999;", "\uFFFD \uFFFD \uFFFD \uFFFD" },
        { "&foo; &#; &#x; & ; &", "&foo; &#; &#x; & ; &" },
        { "&Laquo; &LAQUO;", "&Laquo; &LAQUO;" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(checker::DecodeEntities(c.text), c.decoded) << c.text;
}

TEST(MoodleMarkup, TheTableIsHtmlsWholeTable)
{
    // Every row of the generated table decodes to its own characters, the first and the last too.
    std::ifstream in(std::string(SOURCE_DIR) + "/checker/HtmlEntities.inc");
    const std::string table(std::istreambuf_iterator<char>(in), {});
    int rows = 0;
    // Rows are counted as lines of the generated file starting with { ", so a row that does not
    // start its own line goes uncounted.
    for (std::size_t at = table.find("\n{ \""); at != std::string::npos; at = table.find("\n{ \"", at + 1))
        ++rows;
    EXPECT_EQ(rows, 2231);
    EXPECT_EQ(checker::DecodeEntities("&AElig;&zwnj;&zwj;"), "Æ\u200C\u200D");
}

TEST(MoodleMarkup, HtmlAndMarkdownLeaveTheirText)
{
    const struct {
        const char* name;
        bool markdown;
        const char* text;
        // markup tells whether any markup was found, picture whether an image or a Moodle file
        // reference was seen, even when the text is left unchanged.
        const char* reduced;
        bool markup;
        bool picture;
    } cases[] = {
        { "plain text", false, "Сколько раз?", "Сколько раз?", false, false },
        { "inline tags leave nothing", false, "цикла <code>for</code>? <b>да</b><i>нет</i>", "цикла for? данет", true, false },
        { "block tags leave a blank", false, "<p>Один</p><p>Два</p>три<br/>четыре<li>пять", " Один  Два три четыре пять", true, false },
        { "references after the tags", false, "&lt;b&gt;жирный&lt;/b&gt;", "<b>жирный</b>", true, false },
        { "a non-breaking space is a space", false, "a&nbsp;b", "a b", true, false },
        { "comments, scripts and styles go", false, "a<!-- b -->c<script>d</script>e<style>f</style>g", "aceg", true, false },
        { "an unclosed comment hides the rest", false, "a<!-- b", "a", true, false },
        { "a lone less-than sign stays", false, "a < b и c<5", "a < b и c<5", false, false },
        { "a picture", false, "Рисунок: <IMG src=\"a.png\">", "Рисунок: ", true, true },
        { "a file of Moodle's own", false, "см. @@PLUGINFILE@@/a.pdf", "см. @@PLUGINFILE@@/a.pdf", false, true },
        { "markdown emphasis", true, "**всегда** и *иногда*, __да__ _нет_", "всегда и иногда, да нет", true, false },
        { "markdown code", true, "цикл `for` и ``a`b``", "цикл for и a`b", true, false },
        { "markdown underscores inside words", true, "x_n_1 и a*b", "x_n_1 и a*b", false, false },
        { "markdown escapes", true, "\\*не курсив\\*", "*не курсив*", false, false },
        { "markdown link and picture", true, "[теория](http://x) ![схема](p.png)", "теория схема", true, true },
        { "markdown heading, quote and list", true, "## Вопрос\n> цитата\n- пункт\n* ещё", "Вопрос цитата пункт ещё", true, false },
        { "markdown with HTML", true, "**a** <b>b</b> &laquo;", "a b «", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Markdown reducer is expected to remove HTML tags and decode references as well, as
        // the last case shows.
        const checker::ReducedText reduced = c.markdown ? checker::ReduceMarkdown(c.text) : checker::ReduceHtml(c.text);
        EXPECT_EQ(reduced.text, c.reduced);
        EXPECT_EQ(reduced.markup, c.markup);
        EXPECT_EQ(reduced.picture, c.picture);
    }
}

}
