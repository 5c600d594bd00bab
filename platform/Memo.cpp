// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memo.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace platform {

namespace {

class MemoWidget : public QPlainTextEdit {
public:
    explicit MemoWidget(TMemo* owner)
        : m_owner(owner)
    {
    }

    // Tab stops every eight average characters, as a classic multi-line edit control has them,
    // are set when the control is first polished, just before it is first shown: measuring the
    // font loads it, which costs milliseconds at start-up for a window that is not shown yet.
    void SetTabStopsWhenPolished()
    {
        if (testAttribute(Qt::WA_WState_Polished))
            SetTabStops();
        else
            m_tabStopsWanted = true;
    }

protected:
    bool event(QEvent* event) override
    {
        bool result = QPlainTextEdit::event(event);
        if (event->type() == QEvent::Polish && m_tabStopsWanted) {
            m_tabStopsWanted = false;
            SetTabStops();
        }
        return result;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter belongs to the control: it never reaches the window's default button. In a
        // read-only control it changes nothing.
        bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && m_owner->WantReturns()) {
            event->accept();
            if (!isReadOnly())
                QPlainTextEdit::keyPressEvent(event);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    void SetTabStops() { setTabStopDistance(8 * QFontMetrics(font()).averageCharWidth()); }

    TMemo* m_owner;
    bool m_tabStopsWanted = false;
};

}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TMemo::TMemo()
    : TControl(new MemoWidget(this))
{
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    edit->setTabChangesFocus(true);
    edit->setWordWrapMode(QTextOption::WordWrap);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetScrollBars(TScrollStyle::ssNone);
}

std::vector<std::string> TMemo::Lines() const
{
    std::vector<std::string> lines;
    const QTextDocument* document = static_cast<QPlainTextEdit*>(Widget())->document();
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    edit->setPlainText(QString::fromStdString(text));
}

bool TMemo::ReadOnly() const
{
    return static_cast<QPlainTextEdit*>(Widget())->isReadOnly();
}

void TMemo::SetReadOnly(bool readOnly)
{
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    edit->setReadOnly(readOnly);
    // A read-only text still has a caret that the keyboard moves and selects with.
    if (readOnly)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    m_scrollBars = scrollBars;
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    bool vertical = scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
    bool horizontal = scrollBars == TScrollStyle::ssHorizontal || scrollBars == TScrollStyle::ssBoth;
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    static_cast<QPlainTextEdit*>(Widget())->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetWantTabs(bool wantTabs)
{
    m_wantTabs = wantTabs;
    static_cast<QPlainTextEdit*>(Widget())->setTabChangesFocus(!wantTabs);
}

void TMemo::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const EnumName<TScrollStyle> scrollStyles[] = {
        { "ssNone", TScrollStyle::ssNone },
        { "ssVertical", TScrollStyle::ssVertical },
        { "ssHorizontal", TScrollStyle::ssHorizontal },
        { "ssBoth", TScrollStyle::ssBoth },
    };
    static const PropertySetter<TMemo> properties[] = {
        { "Lines.Resource",
            [](TMemo& c, const DefinitionValue& v) {
                c.SetLines(SplitLines(ReadResource(":/" + v.AsString(), v.file, v.line)));
            } },
        { "ReadOnly", [](TMemo& c, const DefinitionValue& v) { c.SetReadOnly(v.AsBool()); } },
        { "ScrollBars",
            [](TMemo& c, const DefinitionValue& v) {
                c.SetScrollBars(EnumValue(scrollStyles, v.AsIdentifier(), v, "scroll bar style"));
            } },
        { "WordWrap", [](TMemo& c, const DefinitionValue& v) { c.SetWordWrap(v.AsBool()); } },
        { "WantReturns", [](TMemo& c, const DefinitionValue& v) { c.SetWantReturns(v.AsBool()); } },
        { "WantTabs", [](TMemo& c, const DefinitionValue& v) { c.SetWantTabs(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

void TMemo::Loaded()
{
    TControl::Loaded();
    static_cast<MemoWidget*>(Widget())->SetTabStopsWhenPolished();
}

}
