// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Button.h"
#include "platform/Definition.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// A form of the tests' own, built from definition text given by each test.
class TTestForm : public TForm {
public:
    // The name given to TForm is the class that a definition's top object must name: a definition
    // of TOtherForm is refused with "not of TTestForm".
    TTestForm()
        : TForm("TTestForm")
    {
    }
    int clicks = 0;
    // Handlers the definition may name in its On events; OnClick = ButtonClick finds the lambda
    // here, and any other handler name is refused with "has no handler".
    Handlers handlers { { "ButtonClick", [this] { ++clicks; } } };
};

// The error that reading the text gives, or "no error".
std::string ParseFailureOf(const std::string& text)
{
    // Only reads the text into objects, so it finds faults of the text itself but none of classes,
    // properties or handlers, which only building checks.
    try {
        ParseDefinition(text, "Test.form");
    } catch (const EDefinitionError& error) {
        return error.Message();
    }
    return "no error";
}

std::string FailureOf(const std::string& text)
{
    try {
        // The form lives only inside the try, so it is destroyed, throw or not, before the message
        // is returned; the leak test counts widgets after this point.
        TTestForm form;
        form.ApplyDefinition(text, "Test.form", form.handlers);
    } catch (const EDefinitionError& error) {
        return error.Message();
    }
    return "no error";
}

}

TEST(Definition, ReadsValuesOfEveryKindAndNestedObjects)
{
    // The child's lines end in CR LF and the others in LF, so both endings must be read; the
    // comment line is skipped but still counts as a line.
    DefinitionObject top = ParseDefinition("object Form1: TForm1\n"
                                           "  // A comment line.\n"
                                           "  Caption = 'It''s #1'#13#10'Привет'\n"
                                           "  Left = -12\n"
                                           "  Font.Style = [fsBold, fsItalic]\n"
                                           "  Empty = []\n"
                                           "  Position = poDesktopCenter\n"
                                           "  object Button1: TButton\r\n"
                                           "    Caption = ''\r\n"
                                           "  end\r\n"
                                           "end",
        "Test.form");
    EXPECT_EQ(top.name, "Form1");
    EXPECT_EQ(top.className, "TForm1");
    // Five, because the comment line gives no property and the child object is kept apart in
    // children.
    ASSERT_EQ(top.properties.size(), 5u);
    // Inside quotes a doubled quote is one quote and #1 is plain text; outside them #13#10 are
    // character codes that join the quoted parts around them.
    EXPECT_EQ(top.properties[0].value.AsString(), "It's #1\r\nПривет");
    EXPECT_EQ(top.properties[0].value.line, 3);
    EXPECT_EQ(top.properties[1].value.AsInt(), -12);
    EXPECT_EQ(top.properties[2].name, "Font.Style");
    EXPECT_EQ(top.properties[2].value.AsSet(), (std::vector<std::string> { "fsBold", "fsItalic" }));
    EXPECT_TRUE(top.properties[3].value.AsSet().empty());
    EXPECT_EQ(top.properties[4].value.AsIdentifier(), "poDesktopCenter");
    ASSERT_EQ(top.children.size(), 1u);
    EXPECT_EQ(top.children[0].name, "Button1");
    EXPECT_EQ(top.children[0].line, 8);
    EXPECT_EQ(top.children[0].properties[0].value.AsString(), "");
}

TEST(Definition, RejectsMalformedTextNamingTheFileAndLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "", "Test.form(1): the definition is empty" },
        { "  \n// only a comment\n", "Test.form(3): the definition is empty" },
        { "objekt Form1: TForm1\nend\n", "Test.form(1): 'object' is expected" },
        { "object Form1 TForm1\nend\n", "Test.form(1): ':' is expected" },
        { "object Form1: TForm1\n  Caption = 'open\nend\n", "Test.form(2): the string is not closed on its line" },
        { "object Form1: TForm1\n  Caption =\nend\n", "Test.form(2): a value is expected" },
        { "object Form1: TForm1\n  Left = 12 13\nend\n", "Test.form(2): unexpected text after the value" },
        { "object Form1: TForm1\n  Style = [a, ]\nend\n", "Test.form(2): a name is expected" },
        { "object Form1: TForm1\n  Style = [a b]\nend\n", "Test.form(2): ']' is expected" },
        { "object Form1: TForm1\n  Caption = #0\nend\n", "Test.form(2): #0 is not a character" },
        { "object Form1: TForm1\n  Left = 99999999999999999999\nend\n", "Test.form(2): the number is too large" },
        { "object Form1: TForm1\n  object Button1: TButton\nend\n", "Test.form(4): 'end' is missing for object Form1" },
        { "object Form1: TForm1\nend\nobject Form2: TForm2\nend\n", "Test.form(3): text after the end of the definition" },
        { "object Form1: TForm1\n  = 3\nend\n", "Test.form(2): a name is expected" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFailureOf(c.text), c.error) << c.text;
}

TEST(Definition, DeepNestingIsAnErrorNotACrash)
{
    std::string text;
    // 200 objects opened and none closed; the reader must stop at a depth limit before its nesting
    // exhausts the stack, and only the words are checked, not the limit.
    for (int i = 0; i < 200; ++i)
        text += "object G" + std::to_string(i) + ": TGroupBox\n";
    EXPECT_NE(FailureOf(text).find("nested too deeply"), std::string::npos);
}

TEST(Definition, BuildsControlsSetsPropertiesAndBindsHandlersByName)
{
    TTestForm form;
    form.ApplyDefinition("object TestForm: TTestForm\n"
                         "  ClientWidth = 300\n"
                         "  ClientHeight = 200\n"
                         "  BorderStyle = bsSingle\n"
                         "  object Button1: TButton\n"
                         "    Left = 10\n"
                         "    Top = 20\n"
                         "    Width = 80\n"
                         "    Height = 25\n"
                         "    Caption = 'Нажми'\n"
                         "    Default = True\n"
                         "    OnClick = ButtonClick\n"
                         "  end\n"
                         "end\n",
        "Test.form", form.handlers);
    EXPECT_EQ(form.Name(), "TestForm");
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    // dynamic_cast proves the definition's class TButton made a TButton, not only some component
    // with that name.
    auto* button = dynamic_cast<TButton*>(form.FindComponent("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), &form);
    EXPECT_EQ(button->Caption(), "Нажми");
    EXPECT_EQ(button->Left(), 10);
    EXPECT_EQ(button->Top(), 20);
    EXPECT_EQ(button->Width(), 80);
    EXPECT_EQ(button->Height(), 25);
    // Default = True makes this button the form's default, the one that Enter presses.
    EXPECT_EQ(form.DefaultButton(), button);
    // Click runs the handler that OnClick = ButtonClick bound by name, so clicks goes from 0 to 1.
    button->Click();
    EXPECT_EQ(form.clicks, 1);
    EXPECT_TRUE(button->Visible());
    // The platform's Visible and the Qt widget's hidden flag must agree.
    EXPECT_FALSE(QtWidget(button)->isHidden());

    // A control that the definition hides stays hidden when its window is shown.
    TTestForm hidden;
    hidden.ApplyDefinition("object F: TTestForm\n  object L: TLabel\n    Visible = False\n  end\nend\n", "Test.form",
        hidden.handlers);
    // Checked after Show: Qt's isVisible is false for every widget of a hidden window, so before
    // Show it would prove nothing.
    hidden.Show();
    EXPECT_FALSE(hidden.FindComponent("L")->Visible());
    EXPECT_FALSE(QtWidget(hidden.FindComponent("L"))->isVisible());
    hidden.Hide();
}

TEST(Definition, UnknownClassesPropertiesHandlersAndBadValuesAreErrorsWithTheirLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "object X: TOtherForm\nend\n", "Test.form(1): the definition is of TOtherForm, not of TTestForm" },
        { "object X: TTestForm\n  object B: TSpinEdit\n  end\nend\n", "Test.form(2): unknown class TSpinEdit" },
        { "object X: TTestForm\n  Colour = clBtnFace\nend\n", "Test.form(2): TTestForm has no property Colour" },
        { "object X: TTestForm\n  object B: TButton\n    Checked = True\n  end\nend\n",
            "Test.form(3): TButton has no property Checked" },
        { "object X: TTestForm\n  object B: TButton\n    OnClick = NoSuchClick\n  end\nend\n",
            "Test.form(3): TTestForm has no handler NoSuchClick" },
        { "object X: TTestForm\n  object L: TLabel\n    OnClick = ButtonClick\n  end\nend\n",
            "Test.form(3): TLabel has no event OnClick" },
        { "object X: TTestForm\n  Left = 'ten'\nend\n", "Test.form(2): an integer is expected" },
        { "object X: TTestForm\n  Enabled = Yes\nend\n", "Test.form(2): True or False is expected" },
        { "object X: TTestForm\n  Font.Height = -2147483648\nend\n",
            "Test.form(2): Font.Height -2147483648 is too large: a character is at most 1000 pixels high" },
        { "object X: TTestForm\n  Font.Height = -1001\nend\n",
            "Test.form(2): Font.Height -1001 is too large: a character is at most 1000 pixels high" },
        { "object X: TTestForm\n  Font.Height = 11\nend\n",
            "Test.form(2): Font.Height must be negative: the character height in pixels" },
        { "object X: TTestForm\n  Font.Style = [fsBlink]\nend\n", "Test.form(2): unknown font style fsBlink" },
        // Every name-to-value table refuses a name it does not hold.
        { "object X: TTestForm\n  BorderStyle = bsDialog\nend\n", "Test.form(2): unknown border style bsDialog" },
        { "object X: TTestForm\n  BorderIcons = [biSystemMenu, biHelp]\nend\n", "Test.form(2): unknown border icon biHelp" },
        { "object X: TTestForm\n  Position = poScreenCenter\nend\n", "Test.form(2): unknown position poScreenCenter" },
        { "object X: TTestForm\n  Align = alTop\nend\n", "Test.form(2): unknown alignment alTop" },
        { "object X: TTestForm\n  Font.Charset = OEM_CHARSET\nend\n", "Test.form(2): unknown character set OEM_CHARSET" },
        { "object X: TTestForm\n  Color = clRed\nend\n", "Test.form(2): unknown colour clRed" },
        { "object X: TTestForm\n  Font.Color = clRed\nend\n", "Test.form(2): unknown colour clRed" },
        { "object X: TTestForm\n  object M: TMemo\n    ScrollBars = ssAuto\n  end\nend\n",
            "Test.form(3): unknown scroll bar style ssAuto" },
        // A value that names something the windows would not show is refused, not taken silently.
        { "object X: TTestForm\n  Color = clWindow\nend\n", "Test.form(2): Color clWindow cannot be shown: a form is clBtnFace" },
        { "object X: TTestForm\n  object L: TLabel\n    Font.Color = clBtnText\n  end\nend\n",
            "Test.form(3): Font.Color clBtnText cannot be shown: a font is clWindowText, clBlack or clWhite" },
        { "object X: TTestForm\n  object A: TButton\n    TabOrder = 1\n  end\nend\n",
            "Test.form(3): TabOrder 1 disagrees with the order of the definition, which makes it 0" },
        { "object X: TTestForm\n  object A: TButton\n    TabOrder = 0\n  end\n  object B: TButton\n    TabOrder = 0\n  end\nend\n",
            "Test.form(6): TabOrder 0 disagrees with the order of the definition, which makes it 1" },
        { "object X: TTestForm\n  object A: TButton\n    TabOrder = -1\n  end\nend\n",
            "Test.form(3): TabOrder -1 disagrees with the order of the definition, which makes it 0" },
        { "object X: TTestForm\n  object A: TButton\n  end\n  object A: TLabel\n  end\nend\n",
            "Test.form(4): the name A is used twice" },
        { "object X: TTestForm\n  object P: TPageControl\n    object B: TButton\n    end\n  end\nend\n",
            "Test.form(3): A page control holds only pages, not TButton" },
        { "object X: TTestForm\n  object P: TPageControl\n    ActivePage = Nowhere\n  end\nend\n",
            "Test.form(1): The page control P has no page Nowhere" },
        { "object X: TTestForm\n  object M: TMemo\n    Lines.Resource = 'missing.txt'\n  end\nend\n",
            "Test.form(3): the resource :/missing.txt does not exist" },
        // Control characters in a quoted name are shown as the definition text writes them, so
        // that the message stays on one line.
        { "object X: TTestForm\n  object I: TImage\n    Picture.Resource = 'bac\rkground.jpg'\n  end\nend\n",
            "Test.form(3): the resource :/bac#13kground.jpg does not exist" },
        { "object X: TTestForm\n  object M: TMemo\n    Lines.Resource = 'a'#10'b'#9#127'c'#133'.txt'\n  end\nend\n",
            "Test.form(3): the resource :/a#10b#9#127c#133.txt does not exist" },
    };
    // Each case builds a fresh form, so one case's error cannot come from another case's controls.
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(c.text), c.error) << c.text;
}

namespace {

// A form whose class expects a label named Title and a button named Ok.
class TBindingForm : public TForm {
public:
    // The empty handler table makes any On event in the text an error; Bind runs only after the
    // whole definition is built.
    explicit TBindingForm(const std::string& text)
        : TForm("TBindingForm")
    {
        ApplyDefinition(text, "Binding.form", {});
        Bind("Title", Title);
        Bind("Ok", Ok);
    }
    TLabel* Title = nullptr;
    TButton* Ok = nullptr;
};

}

TEST(Definition, NamedValuesAreAppliedAndTabOrdersThatFollowTheDefinitionAreTaken)
{
    TTestForm form;
    // Tab orders count within each parent in the order of the definition: A is 0 and B is 1 inside
    // G, as the label L between them takes no tab order, while G is 0 and C is 1 on the form.
    form.ApplyDefinition("object F: TTestForm\n"
                         "  BorderStyle = bsSingle\n"
                         "  Position = poDesktopCenter\n"
                         "  Color = clBtnFace\n"
                         "  object G: TGroupBox\n"
                         "    TabOrder = 0\n"
                         "    object A: TButton\n"
                         "      TabOrder = 0\n"
                         "    end\n"
                         "    object L: TLabel\n"
                         "      Font.Style = [fsItalic, fsUnderline]\n"
                         "      Font.Charset = RUSSIAN_CHARSET\n"
                         "      Font.Color = clWhite\n"
                         "    end\n"
                         "    object B: TButton\n"
                         "      TabOrder = 1\n"
                         "    end\n"
                         "  end\n"
                         "  object C: TButton\n"
                         "    Align = alClient\n"
                         "    TabOrder = 1\n"
                         "  end\n"
                         "end\n",
        "Test.form", form.handlers);
    EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_EQ(form.Position(), TPosition::poDesktopCenter);
    const TFont& font = form.FindComponent("L")->Font();
    // Bold is false because Font.Style sets exactly the styles it lists.
    EXPECT_FALSE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_TRUE(font.Underline);
    // The character set is kept as the name the definition gives.
    EXPECT_EQ(font.Charset, "RUSSIAN_CHARSET");
    EXPECT_EQ(font.Color, TColor::clWhite);
    EXPECT_EQ(form.FindComponent("C")->Align(), TAlign::alClient);
    // A control that names no Align keeps alNone.
    EXPECT_EQ(form.FindComponent("A")->Align(), TAlign::alNone);
}

TEST(Definition, AFormClassFindsItsControlsByNameAndClass)
{
    TBindingForm good("object F: TBindingForm\n  object Title: TLabel\n  end\n  object Ok: TButton\n  end\nend\n");
    EXPECT_EQ(good.Title, good.FindComponent("Title"));
    EXPECT_EQ(good.Ok, good.FindComponent("Ok"));
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "object F: TBindingForm\n  object Title: TLabel\n  end\nend\n", "Binding.form(0): TBindingForm needs a control named Ok" },
        { "object F: TBindingForm\n  object Title: TButton\n  end\n  object Ok: TButton\n  end\nend\n",
            "Binding.form(0): TBindingForm expects Title to be of another class than TButton" },
    };
    for (const auto& c : cases) {
        try {
            // The constructor must throw; if it returns, the bad definition was accepted.
            TBindingForm form(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EDefinitionError& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
    }
}

namespace {

// A single-byte Cyrillic locale compiled from the system's locale sources into a folder of the
// test's own, in force for LC_CTYPE while the object lives. Empty when it cannot be made.
class Cp1251Locale {
public:
    Cp1251Locale()
    {
        // mkdtemp replaces the X's inside this array, so it must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/pascal-loops-locale-XXXXXX";
        // With no folder, m_active stays false and the destructor has no folder to remove.
        if (!mkdtemp(pattern))
            return;
        m_folder = pattern;
        // Copied into a string, as the C library may overwrite the text that setlocale returns on
        // a later call.
        m_previous = std::setlocale(LC_CTYPE, nullptr);
        // -c makes localedef write the locale even when it warns; its output is discarded.
        const std::string command = "localedef -c -i ru_RU -f CP1251 " + m_folder + "/ru_RU.CP1251 >/dev/null 2>&1";
        // The status is not checked: whether setlocale accepts the name below decides if the
        // locale works.
        [[maybe_unused]] int status = std::system(command.c_str());
        // Kept so that the destructor can put back the caller's LOCPATH, or remove it if there was
        // none.
        if (const char* path = std::getenv("LOCPATH"))
            m_previousPath = path;
        // glibc looks for locales in the folders that LOCPATH names, which makes the compiled
        // locale findable by its name.
        setenv("LOCPATH", m_folder.c_str(), 1);
        m_active = std::setlocale(LC_CTYPE, "ru_RU.CP1251") != nullptr;
    }
    ~Cp1251Locale()
    {
        // The locale is restored before LOCPATH changes and the folder is removed, while its files
        // still exist.
        std::setlocale(LC_CTYPE, m_previous.c_str());
        if (m_previousPath.empty())
            unsetenv("LOCPATH");
        else
            setenv("LOCPATH", m_previousPath.c_str(), 1);
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    bool Active() const { return m_active; }

private:
    std::string m_folder;
    std::string m_previous;
    std::string m_previousPath;
    bool m_active = false;
};

}

TEST(Definition, NamesAndNumbersAreAsciiWhateverTheLocale)
{
    Cp1251Locale locale;
    if (!locale.Active())
        GTEST_SKIP() << "localedef could not make a CP1251 locale (the locales package is missing)";
    // The two bytes of "К" in UTF-8, 0xD0 0x9A, are the letters "Р" and "љ" of Windows-1251.
    ASSERT_TRUE(std::isalpha(0xD0) && std::isalpha(0x9A)) << "the locale is not in force";
    // Each name and value starts with a Cyrillic letter that isalpha now accepts; the reader must
    // still refuse it, as it takes only ASCII letters and digits.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "object Кнопка: TButton\nend\n", "Test.form(1): a name is expected" },
        { "object F: TForm1\n  Имя = 1\nend\n", "Test.form(2): a name is expected" },
        { "object F: TForm1\n  Left = Ж\nend\n", "Test.form(2): a value is expected" },
    };
    // ParseFailureOf, because these faults are found while the text is read, before any class is
    // looked up.
    for (const auto& c : cases)
        EXPECT_EQ(ParseFailureOf(c.text), c.error) << c.text;
}

TEST(Definition, TheLargestFontHeightIsTakenAsItsPixelSize)
{
    TTestForm form;
    form.ApplyDefinition("object X: TTestForm\n  Font.Height = -1000\n  object L: TLabel\n  end\nend\n", "Test.form",
        form.handlers);
    // The form keeps the height as written, -1000, the largest a character may be; -1001 is
    // refused elsewhere.
    EXPECT_EQ(form.Font().Height, -1000);
    // The Qt font takes the negated height as its pixel size: -1000 becomes 1000.
    EXPECT_EQ(QtWidget(form.FindComponent("L"))->font().pixelSize(), 1000);
}

TEST(Definition, AFailedBuildLeavesNoWidgetBehind)
{
    // Failures before a child is placed, while it is placed, after it is placed, and in binding.
    const char* failing[] = {
        "object X: TTestForm\n  object A: TButton\n  end\n  object A: TGroupBox\n  end\nend\n",
        "object X: TTestForm\n  object P: TPageControl\n    object B: TGroupBox\n    end\n  end\nend\n",
        "object X: TTestForm\n  object P: TPageControl\n    object S: TTabSheet\n      object M: TMemo\n"
        "        Colour = 1\n      end\n    end\n  end\nend\n",
        "object X: TTestForm\n  object I: TImage\n    Picture.Resource = 'missing.jpg'\n  end\nend\n",
    };
    // Counts every Qt widget of the application; any widget left by a failed build would raise the
    // count.
    const qsizetype before = QApplication::allWidgets().size();
    // Fifty rounds, so that a leak of even one widget per failure adds at least fifty to the
    // count.
    for (int round = 0; round < 50; ++round) {
        for (const char* text : failing)
            ASSERT_NE(FailureOf(text), "no error") << text;
    }
    try {
        // The build succeeds and Bind throws in the constructor's body; C++ then runs the
        // destructor of the TForm base, which must remove the widgets already built.
        TBindingForm form("object F: TBindingForm\n  object Title: TButton\n  end\nend\n");
        ADD_FAILURE() << "the binding did not fail";
    } catch (const EDefinitionError&) {
    }
    // Every failure above, in the text, in the placing of a child, after it or in binding, must
    // leave the widget count as it was.
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}
