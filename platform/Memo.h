// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

enum class TScrollStyle {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
};

// A multi-line text control. Read-only, it still lets the user move the caret, select and copy.
// Enter is taken by the control (WantReturns), Tab moves the focus on (WantTabs off), and long
// lines wrap at a word boundary (WordWrap), so no horizontal scroll bar is needed.
class TMemo : public TControl {
public:
    TMemo();
    const char* ClassName() const override { return "TMemo"; }

    // The text as its lines, without line ends.
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle scrollBars);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool wantReturns) { m_wantReturns = wantReturns; }
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool wantTabs);

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void Loaded() override;
    void FirstShown() override;

private:
    // Gives the editor the text, its lines joined with LF.
    void SetText(std::string text);

    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
};

// Splits text into lines at LF; a final LF ends the last line and does not start another.
std::vector<std::string> SplitLines(const std::string& text);

}
