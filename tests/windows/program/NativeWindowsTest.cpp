// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two windows on the Win32 back end, read back through the Windows API itself: the
// windows' frames and places, the classes and styles of the system's controls they are made of,
// their texts and fonts, the modal show of the course window and its keyboard, and what a screen
// reader hears of the test through the system's events and objects of accessibility. The windows are
// the real ones of the program, built from its definitions, in a folder with the sample question
// file.
#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/PageControl.h"
#include "platform/win32/Delivery.h"
#include "src/Unit1.h"
#include "src/Unit2.h"
#include "tests/support/QuestionFileFixtures.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using platform::Handle;

namespace {

LONG_PTR Style(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

std::string ClassOf(HWND window)
{
    wchar_t name[64] {};
    GetClassNameW(window, name, 64);
    return platform::Utf8(name);
}

// Where a control stands in its parent's client area, and its size.
RECT PlaceInParent(HWND control)
{
    RECT place {};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font {};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr) << "the control has no font of its own";
    if (handle)
        GetObjectW(handle, sizeof font, &font);
    return font;
}

struct FontCase {
    const char* face;
    LONG height;
};

void ExpectFont(HWND control, const FontCase& expected)
{
    const LOGFONTW font = FontOf(control);
    EXPECT_EQ(platform::Utf8(font.lfFaceName), expected.face);
    EXPECT_EQ(font.lfHeight, expected.height);
    // Every font of the program is asked for with the Cyrillic character set, so that Windows
    // picks the Cyrillic part of the face even on a system whose code page is not Russian.
    EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
}

// A window with a fixed single border and a minimise box, and no maximise box: it cannot be
// resized or maximised.
void ExpectFixedFrame(HWND window)
{
    const LONG_PTR style = Style(window);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

void ExpectCentredOnTheDesktop(HWND window)
{
    RECT frame {};
    GetWindowRect(window, &frame);
    const int desktopLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int desktopTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int desktopHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_NEAR((frame.left + frame.right) / 2.0, desktopLeft + desktopWidth / 2.0, 1.0);
    EXPECT_NEAR((frame.top + frame.bottom) / 2.0, desktopTop + desktopHeight / 2.0, 1.0);
}

// A window of the program on the screen: its title, its fixed frame, its client size and its place
// in the middle of the desktop.
void ExpectShownWindow(HWND window, const char* title, int width, int height)
{
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(platform::WindowText(window), title);
    ExpectFixedFrame(window);
    RECT client {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    ExpectCentredOnTheDesktop(window);
}

// A control stands at the place in its parent's client area, at the size, that its definition gives.
void ExpectPlace(HWND control, const RECT& expected)
{
    const RECT place = PlaceInParent(control);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
}

// Runs the steps from the event loop, which is inside the modal show that the caller starts next,
// and then closes the course window, so that a test whose steps fail cannot hang.
void WhenShown(std::function<void()> steps, bool& ran)
{
    ran = false;
    ASSERT_TRUE(platform::RunWhenIdle([steps = std::move(steps), &ran] {
        ran = true;
        steps();
        if (Form2->Modal())
            Form2->Close();
    }));
}

// Presses a key on the window with the keyboard focus, with Ctrl and Shift held or not: the key's
// messages are posted as the keyboard delivers them and go through the program's own message
// loop, the dialog manager included, before it returns.
void PressKey(WPARAM key, bool control = false, bool shift = false)
{
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "no window has the keyboard focus";
    BYTE keys[256] {};
    GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(held));
    held[VK_CONTROL] = control ? 0x80 : 0;
    held[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(held);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    MSG message {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        platform::ProcessMessage(message);
    SetKeyboardState(keys);
}

// The windows of a control's children stand in the order of the definition, which is the order
// of the Tab key, each in its parent's window; a picture stands behind them all. The pages of a
// page control are brought to the front as they are turned, so only their parent is checked.
void ExpectChildrenInTheOrderOfTheDefinition(const platform::TControl* control)
{
    SCOPED_TRACE(control->Name());
    HWND window = Handle(control);
    std::vector<HWND> expected;
    for (const platform::TControl* child : control->Controls()) {
        if (!dynamic_cast<const platform::TImage*>(child))
            expected.push_back(Handle(child));
    }
    for (const platform::TControl* child : control->Controls()) {
        if (dynamic_cast<const platform::TImage*>(child))
            expected.push_back(Handle(child));
    }
    for (HWND child : expected)
        EXPECT_EQ(GetParent(child), window);
    if (!dynamic_cast<const platform::TPageControl*>(control)) {
        std::vector<HWND> standing;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            standing.push_back(child);
        EXPECT_EQ(standing, expected);
    }
    for (const platform::TControl* child : control->Controls())
        ExpectChildrenInTheOrderOfTheDefinition(child);
}

// The program's own top-level windows, shown or not, that its thread has made.
int FormWindowsMade()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM counted) {
            if (ClassOf(window) == platform::Utf8(platform::kFormClass))
                ++*reinterpret_cast<int*>(counted);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

class NativeWindows : public testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream sample(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
        folder.Write("Zyx_vopr.txt", std::string(std::istreambuf_iterator<char>(sample), {}));
        platform::Application->OnException = [this](const std::string& text) { errors.push_back(text); };
        platform::Application->CreateForm(Form1);
        platform::Application->CreateForm(Form2);
        Form1->Show();
    }

    void TearDown() override
    {
        platform::Application->DestroyForms();
        platform::Application->OnException = nullptr;
        EXPECT_EQ(errors, std::vector<std::string>()) << "the error box would have opened";
    }

    tests::ScratchFolder folder;
    std::vector<std::string> errors;
};

TEST_F(NativeWindows, TheMainWindowIsFixedCentredAndHoldsThePictureBehindFourButtons)
{
    HWND window = Handle(Form1);
    ASSERT_NE(window, nullptr);
    ExpectShownWindow(window, "Обучаяющая программа", 550, 450);

    HWND picture = Handle(Form1->Image1);
    EXPECT_EQ(ClassOf(picture), platform::Utf8(platform::kImageClass));
    ExpectPlace(picture, { 0, 0, 550, 450 });
    EXPECT_EQ(GetWindow(picture, GW_HWNDNEXT), nullptr) << "the picture must be the lowest of the window's children";
    // The picture is decoded when it is first painted.
    RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(Form1->Image1->Decoded()) << "the picture was not decoded when it was painted";

    const struct {
        platform::TButton* button;
        const char* caption;
        RECT place;
        FontCase font;
    } buttons[] = {
        { Form1->Button1, "Теоретическая часть", { 24, 192, 24 + 177, 192 + 33 }, { "Times New Roman", -19 } },
        { Form1->Button2, "Практическая часть", { 168, 264, 168 + 177, 264 + 33 }, { "Times New Roman", -19 } },
        { Form1->Button3, "Тестирование", { 328, 320, 328 + 169, 320 + 33 }, { "Times New Roman", -19 } },
        { Form1->Button4, "Выход", { 192, 392, 192 + 177, 392 + 33 }, { "Times New Roman", -24 } },
    };
    for (const auto& expected : buttons) {
        SCOPED_TRACE(expected.caption);
        HWND button = Handle(expected.button);
        EXPECT_EQ(GetParent(button), window);
        EXPECT_EQ(ClassOf(button), "Button");
        EXPECT_EQ(Style(button) & BS_TYPEMASK, BS_PUSHBUTTON);
        EXPECT_TRUE(Style(button) & WS_TABSTOP);
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_EQ(platform::WindowText(button), expected.caption);
        ExpectPlace(button, expected.place);
        ExpectFont(button, expected.font);
    }
}

TEST_F(NativeWindows, AHiddenFormsWindowsAreMadeAtItsFirstShowingInTheOrderOfItsDefinition)
{
    // The course window is built, but none of its windows is made before it is shown: the main
    // window is the program's only one.
    EXPECT_EQ(FormWindowsMade(), 1);
    EXPECT_FALSE(Form2->Showing());
    EXPECT_FALSE(Form2->Minimized());
    EXPECT_FALSE(Form2->IsActiveWindow());
    EXPECT_EQ(Form2->PageControl1->PageCount(), 3);
    EXPECT_EQ(Form2->PageControl1->PageIndex(), 0);
    EXPECT_EQ(Form2->Button1->Caption(), "Назад");
    EXPECT_TRUE(Form2->RadioButton1->Checked());
    EXPECT_FALSE(Form2->RadioButton2->Checked());
    EXPECT_EQ(FormWindowsMade(), 1) << "asking the kept state of a hidden form made its windows";
    ExpectChildrenInTheOrderOfTheDefinition(Form1);
    bool ran = false;
    WhenShown([] {
        EXPECT_EQ(FormWindowsMade(), 2);
        ExpectChildrenInTheOrderOfTheDefinition(Form2);
        // Only the checked option is a tab stop, and the page in front is the only one shown.
        EXPECT_TRUE(Style(Handle(Form2->RadioButton1)) & WS_TABSTOP);
        EXPECT_FALSE(Style(Handle(Form2->RadioButton2)) & WS_TABSTOP);
        EXPECT_TRUE(IsWindowVisible(Handle(Form2->TabSheet1)));
        EXPECT_FALSE(IsWindowVisible(Handle(Form2->TabSheet2)));
        EXPECT_FALSE(IsWindowVisible(Handle(Form2->TabSheet3)));
    }, ran);
    Form1->Button1->Click();
    EXPECT_TRUE(ran);
}

TEST_F(NativeWindows, TheCourseWindowIsMadeOfTheSystemsControls)
{
    bool ran = false;
    WhenShown([] {
        ExpectShownWindow(Handle(Form2), "", 659, 474);

        // A tab control with the three pages, the theory's in front.
        HWND tabs = Handle(Form2->PageControl1);
        EXPECT_EQ(ClassOf(tabs), "SysTabControl32");
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        const char* const pageNames[] = { "Теоретическая часть", "Практическая часть", "Тестирование" };
        for (int page = 0; page < 3; ++page) {
            wchar_t text[64] {};
            TCITEMW item {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item)));
            EXPECT_EQ(platform::Utf8(text), pageNames[page]);
        }
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

        // The theory: a multi-line read-only edit control with a vertical scroll bar, in the
        // definition's own font; the practice: the same without the scroll bar, in the window's.
        HWND theory = Handle(Form2->Memo1);
        EXPECT_EQ(ClassOf(theory), "Edit");
        EXPECT_TRUE(Style(theory) & ES_MULTILINE);
        EXPECT_TRUE(Style(theory) & ES_READONLY);
        EXPECT_TRUE(Style(theory) & WS_VSCROLL);
        EXPECT_TRUE(IsWindowVisible(theory));
        EXPECT_EQ(platform::WindowText(theory).rfind("Алгебраические и трансцендентные уравнения", 0), 0u);
        ExpectFont(theory, { "Times New Roman", -15 });
        HWND practice = Handle(Form2->Memo2);
        EXPECT_EQ(ClassOf(practice), "Edit");
        EXPECT_TRUE(Style(practice) & ES_MULTILINE);
        EXPECT_TRUE(Style(practice) & ES_READONLY);
        EXPECT_FALSE(Style(practice) & WS_VSCROLL);
        EXPECT_FALSE(IsWindowVisible(practice)) << "the practice's page is not in front";
        EXPECT_NE(platform::WindowText(practice).find("Задание"), std::string::npos);
        ExpectFont(practice, { "MS Sans Serif", -11 });

        // The test page: a group box, the options as radio buttons grouped in it, the first of
        // them beginning the group, and the question read from the sample question file.
        HWND group = Handle(Form2->GroupBox1);
        EXPECT_EQ(ClassOf(group), "Button");
        EXPECT_EQ(Style(group) & BS_TYPEMASK, BS_GROUPBOX);
        platform::TRadioButton* const options[] = { Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3 };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            HWND option = Handle(options[i]);
            EXPECT_EQ(GetParent(option), group);
            EXPECT_EQ(ClassOf(option), "Button");
            EXPECT_EQ(Style(option) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
            EXPECT_EQ((Style(option) & WS_GROUP) != 0, i == 0);
            EXPECT_EQ(platform::WindowText(option), options[i]->Caption());
        }
        EXPECT_EQ(platform::WindowText(Handle(Form2->Label1)), Form2->Label1->Caption());
        EXPECT_FALSE(Form2->Label1->Caption().empty()) << "the first question was not read";
        EXPECT_EQ(ClassOf(Handle(Form2->Label1)), "Static");

        // «Назад» is the default button, «Дальше» an ordinary one.
        HWND back = Handle(Form2->Button1);
        EXPECT_EQ(platform::WindowText(back), "Назад");
        EXPECT_EQ(Style(back) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        HWND next = Handle(Form2->Button2);
        EXPECT_EQ(platform::WindowText(next), "Дальше");
        EXPECT_EQ(Style(next) & BS_TYPEMASK, BS_PUSHBUTTON);
    }, ran);
    Form1->Button1->Click();
    EXPECT_TRUE(ran);
}

TEST_F(NativeWindows, TheModalShowDisablesTheMainWindowAndGivesItBackEnabled)
{
    HWND main = Handle(Form1);
    EXPECT_TRUE(IsWindowEnabled(main));
    bool ran = false;
    WhenShown([main] {
        EXPECT_TRUE(Form2->Modal());
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window takes input behind the course window";
        EXPECT_TRUE(IsWindowEnabled(Handle(Form2)));
        EXPECT_EQ(GetForegroundWindow(), Handle(Form2));
        EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), Handle(Form2)) << "the keyboard focus is not in the course window";
    }, ran);
    Form1->Button3->Click();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form2->Modal());
    EXPECT_FALSE(IsWindowVisible(Handle(Form2)));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowVisible(main));
}

TEST_F(NativeWindows, TabMovesTheFocusAndEnterPressesTheDefaultButton)
{
    bool ran = false;
    WhenShown([] {
        HWND before = GetFocus();
        ASSERT_NE(before, nullptr) << "no window has the keyboard focus";
        EXPECT_EQ(GetAncestor(before, GA_ROOT), Handle(Form2));
        PressKey(VK_TAB);
        HWND after = GetFocus();
        EXPECT_NE(after, before) << "Tab did not move the focus";
        EXPECT_EQ(GetAncestor(after, GA_ROOT), Handle(Form2)) << "Tab took the focus out of the course window";
        // Enter on a control that is no push button presses the window's default button,
        // «Назад», which closes the window.
        ASSERT_EQ(Form2->ModalResult(), platform::mrNone);
        SetFocus(Handle(Form2->PageControl1));
        PressKey(VK_RETURN);
        EXPECT_EQ(Form2->ModalResult(), platform::mrCancel) << "Enter did not press «Назад»";
    }, ran);
    Form1->Button3->Click();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form2->Modal());
}

TEST_F(NativeWindows, CtrlTabTurnsThePagesWhereTheFocusIsInThePageControl)
{
    std::vector<int> pages;
    bool ran = false;
    WhenShown([&pages] {
        SetFocus(Handle(Form2->Memo1));
        PressKey(VK_TAB, true);
        pages.push_back(Form2->PageControl1->PageIndex());
        PressKey(VK_TAB, true);
        pages.push_back(Form2->PageControl1->PageIndex());
        PressKey(VK_TAB, true, true);
        pages.push_back(Form2->PageControl1->PageIndex());
        // Outside the page control, on «Назад», the keys do not turn the pages.
        SetFocus(Handle(Form2->Button1));
        PressKey(VK_TAB, true);
        pages.push_back(Form2->PageControl1->PageIndex());
        EXPECT_EQ(SendMessageW(Handle(Form2->PageControl1), TCM_GETCURSEL, 0, 0), Form2->PageControl1->PageIndex());
    }, ran);
    Form1->Button1->Click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(pages, (std::vector<int> { 1, 2, 1, 1 }));
}

TEST_F(NativeWindows, EscapeDoesNothing)
{
    // The window has no cancel button; a multi-line edit control, which would close its window on
    // Escape in a dialog, does not close it either.
    bool ran = false;
    WhenShown([] {
        for (platform::TControl* control : std::vector<platform::TControl*> { Form2->Button1, Form2->RadioButton1, Form2->Button2 }) {
            SetFocus(Handle(control));
            PressKey(VK_ESCAPE);
        }
        Form2->PageControl1->SetPageIndex(0);
        SetFocus(Handle(Form2->Memo1));
        ASSERT_EQ(GetFocus(), Handle(Form2->Memo1));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(Form2->Modal());
        EXPECT_EQ(Form2->ModalResult(), platform::mrNone) << "Escape closed the course window";
        EXPECT_TRUE(IsWindowVisible(Handle(Form2)));
        EXPECT_TRUE(IsWindowVisible(Handle(Form2->Memo1))) << "Escape closed the theory's page";
        EXPECT_EQ(GetFocus(), Handle(Form2->Memo1));
    }, ran);
    Form1->Button3->Click();
    EXPECT_TRUE(ran);
}

namespace {

// What the question box showed, and how it is to be answered, for the timer that answers it from
// inside the box's own message loop.
struct QuestionReply {
    WPARAM key = 0;          // a key pressed on the focused button, or
    int click = 0;           // the button clicked
    std::wstring action, keep, text;
    int defaultId = 0;       // the button with the focus as the box opens
    bool seen = false;
};
QuestionReply* g_reply = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t name[16] {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerQuestion(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !g_reply)
        return;
    KillTimer(nullptr, timer);
    QuestionReply& reply = *g_reply;
    wchar_t text[512] {};
    GetDlgItemTextW(box, IDOK, text, 512);
    reply.action = text;
    GetDlgItemTextW(box, IDCANCEL, text, 512);
    reply.keep = text;
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    reply.text = text;
    // The button that Enter presses: the one with the focus as the box opens.
    reply.defaultId = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
    reply.seen = true;
    if (reply.click) {
        PostMessageW(GetDlgItem(box, reply.click), BM_CLICK, 0, 0);
    } else {
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : box, WM_KEYDOWN, reply.key, 1);
        PostMessageW(focus ? focus : box, WM_KEYUP, reply.key, 1 | (1u << 30) | (1u << 31));
    }
}

}

TEST_F(NativeWindows, TheQuestionBoxNamesItsTwoButtonsAndOnlyTheActionsButtonSaysYes)
{
    struct Case {
        const char* what;
        WPARAM key;
        int click;
        bool chosen;
    };
    const Case cases[] = {
        { "Escape", VK_ESCAPE, 0, false },
        { "Enter on the default button", VK_RETURN, 0, false },
        { "a click on «Продолжить»", 0, IDCANCEL, false },
        { "a click on «Прервать»", 0, IDOK, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestionReply reply;
        reply.key = c.key;
        reply.click = c.click;
        g_reply = &reply;
        Form1->Show();
        SetTimer(nullptr, 0, 20, AnswerQuestion);
        const bool chosen = platform::Application->AskQuestion("Тест не закончен: отвечено на 3 из 15 вопросов. "
                                                               "Прервать тест? Он будет записан как прерванный.",
            "Прервать", "Продолжить");
        g_reply = nullptr;
        Form1->Hide();
        ASSERT_TRUE(reply.seen);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_TRUE(reply.action == L"Прервать");
        EXPECT_TRUE(reply.keep == L"Продолжить");
        EXPECT_EQ(reply.defaultId, IDCANCEL);
        EXPECT_NE(reply.text.find(L"Прервать тест?"), std::wstring::npos);
    }
}
}

namespace {

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// One event that a screen reader hears: what it is, the window it names, and the name of that
// window's object as the reader reads it back through the system's accessibility (oleacc).
struct HeardEvent {
    DWORD event;
    HWND window;
    std::string name;
};

std::vector<HeardEvent>* g_heard = nullptr;

// The interface of an accessible object. The tool chain's IID_IAccessible is the data that
// oleacc.dll exports, which a program reaches only through the import's own pointer; the
// identifier is written out here instead.
const IID kAccessibleInterface = { 0x618736e0, 0x3c3d, 0x11cf, { 0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 } };

std::string AccessibleName(HWND window)
{
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kAccessibleInterface,
        reinterpret_cast<void**>(&accessible));
    if (found != S_OK || !accessible)
        return "(no accessible object)";
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string text;
    if (accessible->get_accName(self, &name) == S_OK && name)
        text = platform::Utf8(std::wstring_view(name, SysStringLen(name)));
    SysFreeString(name);
    accessible->Release();
    return text;
}

// The listener of a screen reader: the name changes and the live regions' changes of the
// program's client objects, as they come.
void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (!g_heard || object != OBJID_CLIENT || child != CHILDID_SELF || !window)
        return;
    g_heard->push_back({ event, window, AccessibleName(window) });
}

// The listener's hooks, for as long as the object lives.
class Listener {
public:
    explicit Listener(std::vector<HeardEvent>& heard)
    {
        g_heard = &heard;
        CoInitialize(nullptr);
        for (DWORD event : { static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE), EVENT_OBJECT_LIVEREGIONCHANGED }) {
            HWINEVENTHOOK hook
                = SetWinEventHook(event, event, nullptr, Listen, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
            EXPECT_NE(hook, nullptr) << "the system took no listener of the event " << event;
            m_hooks.push_back(hook);
        }
    }
    ~Listener()
    {
        for (HWINEVENTHOOK hook : m_hooks)
            UnhookWinEvent(hook);
        // The events the system still holds for the listener are handed over, and dropped.
        MSG message {};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            platform::ProcessMessage(message);
        g_heard = nullptr;
        CoUninitialize();
    }

private:
    std::vector<HWINEVENTHOOK> m_hooks;
};

// What the reader speaks: the names of the live regions' changes, each after the name change of
// the same window, as the reader hears of the new text.
std::vector<std::string> Utterances(const std::vector<HeardEvent>& heard)
{
    std::vector<std::string> spoken;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (heard[i].event != EVENT_OBJECT_LIVEREGIONCHANGED)
            continue;
        const bool named = i > 0 && heard[i - 1].event == EVENT_OBJECT_NAMECHANGE && heard[i - 1].window == heard[i].window;
        EXPECT_TRUE(named) << "the live region of «" << heard[i].name << "» changed without its name";
        spoken.push_back(heard[i].name);
    }
    return spoken;
}

}

// A student who cannot see the screen takes the test: the screen reader hears each question as it
// appears, the first as the window opens, then the score and the grade after the last «Дальше»,
// in the order the Linux program's screen reader speaks them.
TEST_F(NativeWindows, AScreenReaderHearsEveryQuestionAndTheResultInOrder)
{
    std::vector<HeardEvent> heard;
    std::vector<std::string> questions;
    std::string score, grade;
    bool ran = false;
    {
        Listener listener(heard);
        WhenShown([&] {
            for (int number = 1; number <= 15; ++number) {
                questions.push_back(Form2->Label1->Caption());
                // The events come to the listener as the loop takes the messages.
                MSG message {};
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                    platform::ProcessMessage(message);
                Form2->Button2->Click();
            }
            score = Form2->Label2->Caption();
            grade = Form2->Label3->Caption();
            MSG message {};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                platform::ProcessMessage(message);
        }, ran);
        Form1->Button3->Click();
        EXPECT_TRUE(ran);
    }
    ASSERT_EQ(questions.size(), 15u);
    for (int number = 1; number <= 15; ++number)
        EXPECT_EQ(questions[number - 1].rfind(" Вопрос №" + std::to_string(number) + ". ", 0), 0u) << questions[number - 1];
    EXPECT_EQ(score.rfind("Вы набрали ", 0), 0u) << score;
    EXPECT_EQ(grade.rfind("Ваша оценка ", 0), 0u) << grade;
    std::vector<std::string> expected = questions;
    expected.push_back(score);
    expected.push_back(grade);
    EXPECT_EQ(Utterances(heard), expected);
}

// The windows need the application object of the program, one for the process, as the program
// has; each test builds them and destroys them again.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::TApplication application(argc, argv);
    platform::Application->Initialize();
    return RUN_ALL_TESTS();
}
