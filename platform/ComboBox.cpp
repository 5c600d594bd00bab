// SPDX-License-Identifier: GPL-3.0-or-later
// The part of an editable drop-down list that needs no window toolkit: its properties, its items
// and which of them a typed text offers; the back ends define the rest.
#include "platform/ComboBox.h"

#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/Encoding.h"
#include "platform/PropertyTable.h"
#include "platform/Utf8.h"

namespace platform {

namespace {

// A character as the matching compares it: Latin and Cyrillic capitals in lower case, ё as е.
char32_t Folded(char32_t c)
{
    // Latin A–Z and Cyrillic А–Я move 32 up to their lower case; the capitals at 0x0400–0x040F
    // move 80 up to 0x0450–0x045F. Then ё becomes е: Ё (0x0401) becomes 0x0451, then 0x0435.
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 32;
    if (c >= 0x0400 && c <= 0x040F)
        c += 80;
    return c == 0x0451 ? 0x0435 : c;
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0xA0;
}

// The words of a text, folded.
std::vector<std::u32string> FoldedWords(std::string_view text)
{
    std::vector<std::u32string> words;
    // A text that is not valid UTF-8 has no words, so it is offered only for a typed text with no
    // words.
    if (!IsValidUtf8(text))
        return words;
    std::u32string word;
    for (char32_t c : CodePoints(text)) {
        // Spaces, tabs and no-break spaces only separate words, so a run of them never yields an
        // empty word.
        if (IsSpace(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += Folded(c);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

}

bool TComboBox::ItemMatches(std::string_view item, std::string_view typed)
{
    // A typed text that is not valid UTF-8 offers nothing.
    if (!IsValidUtf8(typed))
        return false;
    const std::vector<std::u32string> typedWords = FoldedWords(typed);
    const std::vector<std::u32string> itemWords = FoldedWords(item);
    std::size_t next = 0;
    for (const std::u32string& typedWord : typedWords) {
        // Each typed word takes the first item word, at or after `next`, that it begins. `next`
        // then moves past that word, so the words match in order and no item word serves twice.
        // For "ив пе" against "Иванов Пётр", "ив" takes "иванов" and "пе" takes "петр", so the
        // item is offered; "пе ив" is not.
        while (next < itemWords.size() && !itemWords[next].starts_with(typedWord))
            ++next;
        if (next == itemWords.size())
            return false;
        ++next;
    }
    // With no typed words, as for an empty or all-space text, every item is offered.
    return true;
}

std::vector<std::string> TComboBox::MatchingItems(std::string_view typed) const
{
    std::vector<std::string> matching;
    for (const std::string& item : m_items) {
        if (ItemMatches(item, typed))
            matching.push_back(item);
    }
    return matching;
}

void TComboBox::SetItems(std::vector<std::string> items)
{
    m_items = std::move(items);
    // The whole list is shown without dropping it down, whatever the field holds.
    ShowItems(m_items, false);
}

void TComboBox::Typed()
{
    // The list is narrowed to what the current text offers, then OnChange is raised.
    ShowItems(MatchingItems(Text()), true);
    Changed();
}

void TComboBox::Changed()
{
    if (OnChange)
        Dispatch(OnChange);
}

void TComboBox::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TComboBox> properties[] = {
        { "Text", [](TComboBox& c, const DefinitionValue& v) { c.SetText(v.AsString()); } },
        { "MaxLength", [](TComboBox& c, const DefinitionValue& v) { c.SetMaxLength(MaxLengthValue(v)); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TComboBox::SetEvent(const std::string& name, std::function<void()> handler)
{
    if (name == "OnChange")
        OnChange = std::move(handler);
    else
        TControl::SetEvent(name, std::move(handler));
}

}
