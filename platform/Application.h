// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dispatch.h"
#include "platform/Form.h"
#include "platform/WindowList.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The application title: the executable's file name without its folder and without everything
// from the first dot of the name on, its first letter unchanged and the rest lower-cased.
std::string ApplicationTitleFromPath(const std::string& path);

// The text of the standard error box for a message: a full stop is appended when the message is
// not empty and its last character has a code above that of ".".
std::string WithFullStop(const std::string& message);

// The application object: it starts and ends the window system, creates the windows into its
// window list, which runs them, and shows the standard error box for every exception that no
// handler catches.
class TApplication : public FailureSink {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the window system, the fonts the windows name and the title.
    void Initialize();

    // Before Initialize: the windows are drawn off the screen, at 96 dots per inch and one
    // pixel per point of the definitions, whatever display or scaling the environment names,
    // so that a tool without a display can measure the windows and draw them into pictures.
    static void UseOffscreenPlatform();

    // Creates a form; the first form created becomes the main window. The reference is null while
    // the form is built, set once the form is recorded, and cleared when the form is destroyed.
    template<class T>
    void CreateForm(T*& reference)
    {
        reference = nullptr;
        auto form = std::make_unique<T>();
        T* created = form.get();
        // The reference is cleared through its own type, never through a TForm** alias of it.
        AddForm(std::move(form), [&reference] { reference = nullptr; });
        reference = created;
    }

    // Shows the main window and dispatches events until it has been closed; then every form is
    // destroyed.
    void Run() { m_windows->Run(); }
    // Asks the event loop to stop, which ends Run.
    void Terminate() { m_windows->Terminate(); }
    bool Terminated() const { return m_windows->Terminated(); }
    // Destroys every form, the last created first.
    void DestroyForms() { m_windows->DestroyForms(); }

    // The windows of the program; the rest of these ask it.
    TWindowList& Windows() const { return *m_windows; }
    TForm* MainForm() const { return m_windows->MainForm(); }
    std::vector<TForm*> Forms() const { return m_windows->Forms(); }
    TForm* ActiveForm() const { return m_windows->ActiveForm(); }
    TForm* OwnerForm(const TForm* opening = nullptr) const { return m_windows->OwnerForm(opening); }
    const std::string& Title() const { return m_title; }

    // Takes an exception that ended the program, one that escaped the building of a window at
    // start-up for instance: it is reported in one line on standard error and, where the window
    // system is up, in the standard error box. Returns the exit status for the program, 1.
    int HandleFatalException(std::exception_ptr error) noexcept;
    // Takes an exception that escaped a handler. With OnException set, that hook gets the text
    // the box would show; otherwise the standard error box shows it.
    void HandleException(std::exception_ptr error) override;
    // The standard error box: the text with its full stop, the application title, one OK button
    // and the stop icon, modal to the whole program.
    void ShowException(const std::string& message);
    // A warning box: the text with its full stop, the application title, one OK button and the
    // warning icon, modal to the whole program, over the active window.
    void ShowWarning(const std::string& message);
    // A question box: the text as it is, the application title, the warning icon and two
    // buttons, modal to the whole program, over the active window. True when `action` was
    // chosen; `keep` is the default button, and Escape and the close button choose it too.
    bool AskQuestion(const std::string& text, const std::string& action, const std::string& keep);
    std::function<void(const std::string& text)> OnException;

private:
    void AddForm(std::unique_ptr<TForm> form, std::function<void()> clearReference);

    int& m_argc;
    char** m_argv;
    // The window toolkit's side of the application, once Initialize has run: the back end's own,
    // which also ends it (ToolkitEnd, in the back end's Application.cpp).
    struct Toolkit;
    struct ToolkitEnd {
        void operator()(Toolkit* toolkit) const noexcept;
    };
    std::unique_ptr<Toolkit, ToolkitEnd> m_toolkit;
    // Goes before the window system does.
    std::unique_ptr<TWindowList> m_windows;
    std::string m_title;
};

// The one application object of the program, set while a TApplication exists.
extern TApplication* Application;

// The message of a caught exception, as the error box shows it before the full stop.
std::string ExceptionMessage(std::exception_ptr error);

}
