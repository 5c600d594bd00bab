// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QEvent>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

using namespace platform;

namespace {

QString Text(QWidget* widget, QAccessible::Text which)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // A marker string stands in when Qt gives no interface, so a failed comparison shows why
    // instead of an empty text.
    return iface ? iface->text(which) : QStringLiteral("<no accessible interface>");
}

std::string Name(TControl* control) { return Text(QtWidget(control), QAccessible::Name).toStdString(); }
std::string Description(TControl* control) { return Text(QtWidget(control), QAccessible::Description).toStdString(); }

std::string Trimmed(const std::string& text)
{
    // Removes whitespace at both ends; question captions begin with a space, while descriptions
    // and notifications carry the text without it.
    return QString::fromStdString(text).trimmed().toStdString();
}

// Records the notifications that are shown, with the text they carry when they are shown: what
// the accessibility bridge reports to a screen reader, which the offscreen platform does not have.
class ShownNotifications : public QObject {
public:
    // Installed on the application, so it sees the Show events of every widget; the destructor
    // removes it, so it lives only as long as the test's local object.
    ShownNotifications() { qApp->installEventFilter(this); }
    ~ShownNotifications() override { qApp->removeEventFilter(this); }
    const std::vector<std::string>& Texts() const { return m_texts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
            // The name is read at the moment of showing, because the widget's text may change
            // later.
            if (iface && iface->role() == QAccessible::Notification)
                m_texts.push_back(iface->text(QAccessible::Name).toStdString());
        }
        // Returning false lets every event go on to its widget; the filter only watches.
        return false;
    }

private:
    std::vector<std::string> m_texts;
};

}

// The program's two windows, built afresh for each test.
class Accessibility : public ProgramWindows {};

TEST_F(Accessibility, ScreenReadersKnowTheCourseWindowByItsPageInFrontWhileItsTitleBarStaysEmpty)
{
    EXPECT_EQ(Name(Form1), "Обучаяющая программа");
    const char* captions[] = { "Теоретическая часть", "Практическая часть", "Тестирование" };
    // Page 2 comes first and again last, so the name follows each change of page rather than only
    // the first one.
    for (int index : { 2, 0, 1, 2 }) {
        Form2->PageControl1->SetPageIndex(index);
        EXPECT_EQ(Name(Form2), captions[index]) << "page " << index;
        EXPECT_TRUE(QtWidget(Form2)->windowTitle().isEmpty()) << "page " << index;
        EXPECT_EQ(Form2->Caption(), "");
    }
}

TEST_F(Accessibility, TheOptionsAreOneGroupNamedByTheQuestionEachWithItsPosition)
{
    Form2->PageControl1->SetPageIndex(2);
    std::vector<std::string> groupNames, windowDescriptions, questionLines;
    // The lambda is registered before ShowModal and ends by closing Form2; its results are checked
    // once ShowModal returns.
    WhenShown([&] {
        for (int n = 1; n <= 2; ++n) {
            questionLines.push_back(Form2->Label1->Caption());
            groupNames.push_back(Name(Form2->GroupBox1));
            windowDescriptions.push_back(Description(Form2));
            // Button2 moves to the next question, so the second pass records a different question.
            ClickOn(QtWidget(Form2->Button2));
        }
        // The text pages have no labels: the window describes nothing there.
        Form2->PageControl1->SetPageIndex(0);
        windowDescriptions.push_back(Description(Form2));
        Form2->PageControl1->SetPageIndex(2);
        Form2->Close();
    });
    Form2->ShowModal();
    ASSERT_EQ(questionLines.size(), 2u);
    for (size_t i = 0; i < questionLines.size(); ++i) {
        // The group keeps the caption with its leading space, while the window's description is
        // trimmed.
        EXPECT_EQ(questionLines[i].substr(0, 1), " ");
        EXPECT_EQ(groupNames[i], questionLines[i]);
        EXPECT_EQ(windowDescriptions[i], Trimmed(questionLines[i]));
    }
    EXPECT_EQ(windowDescriptions.back(), "");
    // The group box shows no caption of its own.
    EXPECT_EQ(Form2->GroupBox1->Caption(), "");
    // Each option is described by its position as "N из 3".
    EXPECT_EQ(Description(Form2->RadioButton1), "1 из 3");
    EXPECT_EQ(Description(Form2->RadioButton2), "2 из 3");
    EXPECT_EQ(Description(Form2->RadioButton3), "3 из 3");
    // The options keep their captions as their names.
    EXPECT_EQ(Name(Form2->RadioButton1), Form2->RadioButton1->Caption());
}

TEST_F(Accessibility, TextsThatAppearInTheActiveWindowAreShownAsANotificationThatTakesNoRoom)
{
    Form2->PageControl1->SetPageIndex(2);
    ShownNotifications notifications;
    std::vector<std::string> lines;
    std::vector<QWidget*> notificationWidgets;
    bool active = false;
    WhenShown([&] {
        // The notifications follow texts in the active window, so the test waits for Form2 to
        // become active first.
        active = WaitFor([] { return QtWidget(Form2)->isActiveWindow(); });
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            ClickOn(QtWidget(Form2->Button2));
            // Waits until the n-th notification exists, so each recorded text is compared with the
            // one shown after that click.
            WaitFor([&] { return notifications.Texts().size() >= static_cast<size_t>(n); });
            // After the last click the result shows in Label2 and Label3, joined here by a space,
            // in place of a question.
            lines.push_back(n < quiz::QuestionsPerTest ? Form2->Label1->Caption()
                                                 : Form2->Label2->Caption() + " " + Form2->Label3->Caption());
        }
        // Turning to a page speaks what it shows; a text page shows no labels. (The page's name
        // the screen reader says itself, from its tab.)
        Form2->PageControl1->SetPageIndex(0);
        // Lets page 0 be shown before turning back, so the return to page 2 is a real change of
        // page.
        QTest::qWait(50);
        Form2->PageControl1->SetPageIndex(2);
        // Turning back to page 2 must add exactly one more notification.
        WaitFor([&] { return notifications.Texts().size() >= quiz::QuestionsPerTest + 1u; });
        for (QWidget* child : QtWidget(Form2)->findChildren<QWidget*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
            if (iface && iface->role() == QAccessible::Notification)
                notificationWidgets.push_back(child);
        }
        Form2->Close();
    });
    Form2->ShowModal();
    ASSERT_TRUE(active) << "the course window never became active";
    ASSERT_EQ(notifications.Texts().size(), quiz::QuestionsPerTest + 1u);
    for (int n = 0; n < quiz::QuestionsPerTest; ++n)
        EXPECT_EQ(notifications.Texts()[n], Trimmed(lines[n])) << "after 'Дальше' number " << n + 1;
    // The notification after the last click carries the result, starting with "Вы набрали ".
    EXPECT_EQ(notifications.Texts()[quiz::QuestionsPerTest - 1].rfind("Вы набрали ", 0), 0u);
    // The notification for the page carries all three labels, joined by spaces.
    EXPECT_EQ(notifications.Texts()[quiz::QuestionsPerTest],
        Trimmed(Form2->Label1->Caption()) + " " + Form2->Label2->Caption() + " " + Form2->Label3->Caption());
    // One notification for the window, of no size, hidden again once it has been heard of.
    ASSERT_EQ(notificationWidgets.size(), 1u);
    // Zero size, no focus and hidden afterwards: the notification takes no room and cannot be
    // tabbed to.
    EXPECT_TRUE(notificationWidgets[0]->size().isEmpty());
    EXPECT_FALSE(notificationWidgets[0]->isVisible());
    EXPECT_EQ(notificationWidgets[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Accessibility, TextsShownWhileTheWindowIsHiddenAreNotAnnouncedButDescribeTheWindow)
{
    ShownNotifications notifications;
    Form2->PageControl1->SetPageIndex(2);
    std::string description;
    WhenShown([&] {
        description = Description(Form2);
        Form2->Close();
    });
    Form2->ShowModal();
    // Texts shown while the window is not yet visible produce no notification, yet the description
    // still carries the question.
    EXPECT_TRUE(notifications.Texts().empty());
    EXPECT_EQ(description, Trimmed(Form2->Label1->Caption()));
    EXPECT_NE(description, "");
}
