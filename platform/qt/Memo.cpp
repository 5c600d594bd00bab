// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memo.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <string>
#include <utility>

namespace platform {

namespace {

class MemoWidget : public Delivered<QPlainTextEdit> {
public:
    explicit MemoWidget(TMemo* owner)
        : m_owner(owner)
    {
    }

    // Until the control's window is first shown its text is only kept here: laying out a long
    // text and loading its font cost milliseconds at start-up for a window that nobody sees
    // yet. The text, the font and the tab stops go into the editor when the form tells its
    // controls that it is first shown (the controls of every page, shown or not).
    // The text, its lines joined with LF, is kept as it comes: even its conversion for the editor
    // waits for the showing.
    void SetText(std::string text)
    {
        if (m_shown) {
            setPlainText(QString::fromStdString(text));
            return;
        }
        m_pendingText = std::move(text);
        m_textPending = true;
    }

    // The text that waits for the first showing, if any.
    const std::string* PendingText() const { return m_textPending ? &m_pendingText : nullptr; }

    // Tab stops every eight average characters, as a classic multi-line edit control has them,
    // are set with the text.
    void SetTabStopsWhenShown()
    {
        if (m_shown)
            SetTabStops();
        else
            m_tabStopsWanted = true;
    }

    void BecomeShown()
    {
        if (m_shown)
            return;
        m_shown = true;
        if (m_fontPending) {
            m_fontPending = false;
            document()->setDefaultFont(font());
        }
        if (m_textPending) {
            m_textPending = false;
            setPlainText(QString::fromStdString(m_pendingText));
            std::string().swap(m_pendingText);
        }
        if (m_tabStopsWanted) {
            m_tabStopsWanted = false;
            SetTabStops();
        }
    }

protected:
    bool Receive(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange && !m_shown) {
            // A new font makes the editor lay its text out again at once, which loads the font;
            // until the first showing the font is only noted, and the editor takes it with the
            // text.
            m_fontPending = true;
            QAbstractScrollArea::changeEvent(event);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // Enter belongs to the control: it never reaches the window's default button. In a
            // read-only control it changes nothing.
            auto* key = static_cast<QKeyEvent*>(event);
            bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && m_owner->WantReturns()) {
                event->accept();
                if (!isReadOnly())
                    QPlainTextEdit::keyPressEvent(key);
                return true;
            }
        }
        return false;
    }

private:
    void SetTabStops() { setTabStopDistance(8 * QFontMetrics(font()).averageCharWidth()); }

    TMemo* m_owner;
    bool m_shown = false;
    bool m_fontPending = false;
    bool m_textPending = false;
    std::string m_pendingText;
    bool m_tabStopsWanted = false;
};

}

TMemo::TMemo()
    : TControl(new MemoWidget(this))
{
    auto* edit = static_cast<QPlainTextEdit*>(QtWidget(this));
    edit->setTabChangesFocus(true);
    edit->setWordWrapMode(QTextOption::WordWrap);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetScrollBars(TScrollStyle::ssNone);
}

std::vector<std::string> TMemo::Lines() const
{
    // A text still waiting for the first showing has the lines it was given; once in the
    // editor, every paragraph is a line.
    std::vector<std::string> lines;
    const auto* edit = static_cast<const MemoWidget*>(QtWidget(this));
    if (const std::string* pending = edit->PendingText()) {
        if (!pending->empty())
            lines = SplitLines(*pending + '\n');
        return lines;
    }
    const QTextDocument* document = edit->document();
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}

void TMemo::SetText(std::string text)
{
    static_cast<MemoWidget*>(QtWidget(this))->SetText(std::move(text));
}

bool TMemo::ReadOnly() const
{
    return static_cast<QPlainTextEdit*>(QtWidget(this))->isReadOnly();
}

void TMemo::SetReadOnly(bool readOnly)
{
    auto* edit = static_cast<QPlainTextEdit*>(QtWidget(this));
    edit->setReadOnly(readOnly);
    // A read-only text still has a caret that the keyboard moves and selects with.
    if (readOnly)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    m_scrollBars = scrollBars;
    auto* edit = static_cast<QPlainTextEdit*>(QtWidget(this));
    bool vertical = scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
    bool horizontal = scrollBars == TScrollStyle::ssHorizontal || scrollBars == TScrollStyle::ssBoth;
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    static_cast<QPlainTextEdit*>(QtWidget(this))->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetWantTabs(bool wantTabs)
{
    m_wantTabs = wantTabs;
    static_cast<QPlainTextEdit*>(QtWidget(this))->setTabChangesFocus(!wantTabs);
}

void TMemo::FirstShown()
{
    static_cast<MemoWidget*>(QtWidget(this))->BecomeShown();
}

void TMemo::Loaded()
{
    TControl::Loaded();
    static_cast<MemoWidget*>(QtWidget(this))->SetTabStopsWhenShown();
}

}
