// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An editable drop-down list: a one-line text field with a list of Items under it. Typing
// narrows the list to the items that the letters typed so far begin a word of (ItemMatches), and
// shows the narrowed list under the field while the typing goes on; choosing an item puts it into
// the field. OnChange is raised when the user changes the text, by typing or by choosing, and not
// when the program sets it. As the one-line text field, its text is UTF-8, MaxLength counts UTF-16
// units, Enter is left to the form, and a screen reader names it by the label whose FocusControl
// it is.
class TComboBox : public TControl {
public:
    TComboBox();
    const char* ClassName() const override { return "TComboBox"; }

    std::string Text() const;
    void SetText(const std::string& text);
    std::size_t MaxLength() const { return m_maxLength; }
    void SetMaxLength(std::size_t length);
    void SelectAll();

    // The whole list, in its order; setting it shows it whole, whatever the field holds.
    const std::vector<std::string>& Items() const { return m_items; }
    void SetItems(std::vector<std::string> items);
    // The items that the list offers now: the whole list, or the items that the typed letters
    // narrowed it to, as the back end's list holds them.
    std::vector<std::string> ShownItems() const;
    // Whether the list is dropped down under the field.
    bool DroppedDown() const;

    // Whether an item is offered for a typed text: every word of the text begins a word of the
    // item (one word after another in the item's order), with case and ё/е ignored and the
    // spaces around and between the words aside. An empty text offers every item.
    static bool ItemMatches(std::string_view item, std::string_view typed);
    // The items of the list that the text offers, in the list's order.
    std::vector<std::string> MatchingItems(std::string_view typed) const;

    std::function<void()> OnChange;
    // The back ends call one of these, and only these, when the user has changed the text. Typed:
    // the list is narrowed to the items the new text offers and dropped down, then OnChange is
    // raised. Changed: OnChange is raised inside the dispatch (an item has been chosen).
    void Typed();
    void Changed();
    // Whether the list is being filled by the program (SetItems, or the narrowing as the user
    // types): a back end whose list tells of every change does not take those for the user's.
    bool Filling() const { return m_filling; }

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void SetEvent(const std::string& name, std::function<void()> handler) override;

private:
    // Gives the back end's list the items, the field keeping its text, its cursor and its
    // selection; the list drops down when asked to and there are items to show, and folds up when
    // there are none.
    void ShowItems(const std::vector<std::string>& items, bool dropDown);

    std::size_t m_maxLength = 0;
    std::vector<std::string> m_items;
    bool m_filling = false;
};

}
