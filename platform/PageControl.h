// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

namespace platform {

class TPageControl;

// One page of a page control; its caption is the text of its tab.
class TTabSheet : public TControl {
public:
    TTabSheet();
    const char* ClassName() const override { return "TTabSheet"; }

    std::string Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    TPageControl* PageControl() const;
    int PageIndex() const;

    void SetProperty(const std::string& name, const DefinitionValue& value) override;

private:
    std::string m_caption;
};

// A page control: a row of tabs over a stack of pages, one in front. The tabs stay clickable,
// and Ctrl+Tab and Ctrl+Shift+Tab move to the next and previous page while the focus is inside.
class TPageControl : public TControl {
public:
    TPageControl();
    const char* ClassName() const override { return "TPageControl"; }

    int PageCount() const;
    TTabSheet* Pages(int index) const;
    int PageIndex() const;
    void SetPageIndex(int index);
    TTabSheet* ActivePage() const;
    // Runs whenever another page comes to the front, by the user or by SetPageIndex.
    std::function<void()> OnChange;
    // Raises OnChange inside the dispatch, so that whatever it throws reaches the error box,
    // however the page came to the front: a click on a tab, the keyboard, SetPageIndex. The back
    // ends call it, and only it, when their tab control has brought another page to the front.
    void Changed();

    void SetProperty(const std::string& name, const DefinitionValue& value) override;
    void SetEvent(const std::string& name, std::function<void()> handler) override;
    void Loaded() override;

protected:
    void FirstShown() override;
    void PlaceChild(TControl* child) override;

private:
    // Brings the page that the definition's ActivePage names to the front, once the pages exist.
    void SelectActivePage();
    // The page named by the definition's ActivePage, set once all the pages exist.
    std::string m_activePageName;
};

}
