/*
 * Tests the reader of form definition text and the building of forms from it. ParseDefinition is
 * checked alone for values, nesting, line numbers and its error messages. ApplyDefinition on a
 * TForm subclass is checked for creating controls, setting their properties, binding OnClick to
 * handlers by name, and rejecting unknown classes, properties and values with the file name and
 * line in the message. A form class's own Bind calls are checked for finding the controls it needs
 * by name and class, and one fixture test checks the program's two real windows as SetUp built
 * them.
 */
#include "platform/Button.h"
#include "platform/Definition.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "tests/WindowTestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A form of the tests' own, built from definition text given by each test.
class TTestForm : public TForm {
public:
    // The class name given here is the one a definition's top object must name, or ApplyDefinition
    // rejects it, as the first semantic error case shows.
    TTestForm()
        : TForm("TTestForm")
    {
    }
    // Counts calls of the ButtonClick handler, so a test can see that a Click reached the handler
    // bound by name.
    int clicks = 0;
    // Maps the handler name that OnClick values refer to onto a lambda that holds this, so the map
    // can only be used while this form lives.
    Handlers handlers { { "ButtonClick", [this] { ++clicks; } } };
};

// Returns the error message, or "no error" when the text is accepted, so a mismatch shows as a
// readable string comparison; the form is destroyed when the try block ends, before the catch
// handler returns.
std::string FailureOf(const std::string& text)
{
    try {
        TTestForm form;
        form.ApplyDefinition(text, "Test.form", form.handlers);
    } catch (const EDefinitionError& error) {
        return error.Message();
    }
    return "no error";
}

}

TEST(DefinitionReader, ReadsValuesOfEveryKindAndNestedObjects)
{
    // The text mixes LF and CR LF line ends and holds a comment line; both kinds of line end are
    // counted, and so is the comment line.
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
    // Five properties: neither the comment line nor the nested object counts as one.
    ASSERT_EQ(top.properties.size(), 5u);
    // Two quotes inside a string give one apostrophe, #13#10 gives CR LF, and quoted parts and
    // #codes that touch join into one string.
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

TEST(DefinitionReader, RejectsMalformedTextNamingTheFileAndLine)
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
    for (const auto& c : cases) {
        try {
            ParseDefinition(c.text, "Test.form");
            // ADD_FAILURE records the accepted case without stopping the loop, so every case is
            // tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EDefinitionError& error) {
            EXPECT_EQ(error.Message(), c.error) << c.text;
        }
    }
}

// 200 'object' lines with no 'end': the reader must stop at its depth limit before the text runs
// out, instead of reporting the missing 'end' or exhausting the stack.
TEST(DefinitionReader, DeepNestingIsAnErrorNotACrash)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "object G" + std::to_string(i) + ": TGroupBox\n";
    EXPECT_NE(FailureOf(text).find("nested too deeply"), std::string::npos);
}

TEST(DefinitionReader, BuildsControlsSetsPropertiesAndBindsHandlersByName)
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
    auto* button = dynamic_cast<TButton*>(form.FindComponent("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), &form);
    EXPECT_EQ(button->Caption(), "Нажми");
    EXPECT_EQ(button->Left(), 10);
    EXPECT_EQ(button->Top(), 20);
    EXPECT_EQ(button->Width(), 80);
    EXPECT_EQ(button->Height(), 25);
    // Default = True makes this button the form's default button.
    EXPECT_EQ(form.DefaultButton(), button);
    // Click runs the lambda that OnClick = ButtonClick found in form.handlers.
    button->Click();
    EXPECT_EQ(form.clicks, 1);
    // Both the control's own flag and its Qt widget are checked.
    EXPECT_TRUE(button->Visible());
    EXPECT_FALSE(button->Widget()->isHidden());

    // A control that the definition hides stays hidden when its window is shown.
    TTestForm hidden;
    hidden.ApplyDefinition("object F: TTestForm\n  object L: TLabel\n    Visible = False\n  end\nend\n", "Test.form",
        hidden.handlers);
    // Showing the window must not show the child that the definition hid.
    hidden.Show();
    EXPECT_FALSE(hidden.FindComponent("L")->Visible());
    EXPECT_FALSE(hidden.FindComponent("L")->Widget()->isVisible());
    // Hidden again so no window stays open after the test.
    hidden.Hide();
}

TEST(DefinitionReader, UnknownClassesPropertiesHandlersAndBadValuesAreErrorsWithTheirLine)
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
        { "object X: TTestForm\n  Font.Height = 11\nend\n",
            "Test.form(2): Font.Height must be negative: the character height in pixels" },
        { "object X: TTestForm\n  Font.Style = [fsBlink]\nend\n", "Test.form(2): unknown font style fsBlink" },
        { "object X: TTestForm\n  object A: TButton\n  end\n  object A: TLabel\n  end\nend\n",
            "Test.form(4): the name A is used twice" },
        { "object X: TTestForm\n  object P: TPageControl\n    object B: TButton\n    end\n  end\nend\n",
            "Test.form(3): A page control holds only pages, not TButton" },
        { "object X: TTestForm\n  object P: TPageControl\n    ActivePage = Nowhere\n  end\nend\n",
            "Test.form(1): The page control P has no page Nowhere" },
        { "object X: TTestForm\n  object M: TMemo\n    Lines.Resource = 'missing.txt'\n  end\nend\n",
            "Test.form(3): the resource :/missing.txt does not exist" },
    };
    // An accepted case yields "no error" and so fails against its expected message.
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(c.text), c.error) << c.text;
}

// SetUp has already built both forms; neither is shown yet, and errors is empty because
// OnException was never called.
TEST_F(ProgramWindows, BothWindowsAreBuiltFromTheirDefinitions)
{
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    // Form1, created first in SetUp, is expected to be the main form.
    EXPECT_EQ(platform::Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Form2->Name(), "Form2");
    EXPECT_FALSE(Form1->Showing());
    EXPECT_FALSE(Form2->Showing());
    EXPECT_TRUE(errors.empty());
}

namespace {

// A form whose class expects a label named Title and a button named Ok.
class TBindingForm : public TForm {
public:
    // Applies the definition with no handlers and then binds; a Bind that fails throws out of the
    // constructor, so the form never exists.
    explicit TBindingForm(const std::string& text)
        : TForm("TBindingForm")
    {
        ApplyDefinition(text, "Binding.form", {});
        Bind("Title", Title);
        Bind("Ok", Ok);
    }
    // Null until Bind fills them in the constructor.
    TLabel* Title = nullptr;
    TButton* Ok = nullptr;
};

}

TEST(DefinitionReader, AFormClassFindsItsControlsByNameAndClass)
{
    TBindingForm good("object F: TBindingForm\n  object Title: TLabel\n  end\n  object Ok: TButton\n  end\nend\n");
    // Bind stores the same pointer that FindComponent returns for that name.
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
        // Construction is expected to throw in every case; the first lacks Ok, the second gives
        // Title the wrong class.
        try {
            TBindingForm form(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EDefinitionError& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
    }
}
