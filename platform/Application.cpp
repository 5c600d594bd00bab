// SPDX-License-Identifier: GPL-3.0-or-later
// The application's rules that need no window toolkit: its construction and destruction, the
// full stop of the error box, the message of an exception, what becomes of a failure. The back
// ends start and end their toolkit in their own Application.cpp, and show the boxes in their
// MessageBox.cpp.
#include "platform/Application.h"

#include "platform/Backend.h"
#include "platform/QuestionBox.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <new>

namespace platform {

TApplication* Application = nullptr;

std::string WithFullStop(const std::string& message)
{
    if (message.empty())
        return message;
    // Every character beyond ASCII has a lead byte above the code of ".".
    const auto lead = static_cast<unsigned char>(message[LastCharacterStart(message)]);
    if (lead > '.')
        return message + ".";
    return message;
}

std::string ExceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

TApplication::TApplication(int& argc, char** argv)
    : m_argc(argc)
    , m_argv(argv)
    , m_windows(std::make_unique<TWindowList>())
{
    Application = this;
    // Every failure of a handler or a paint comes here, to be shown in the error box.
    SetFailureSink(this);
}

TApplication::~TApplication()
{
    // The windows go before the window system does.
    m_windows.reset();
    m_toolkit.reset();
    if (CurrentFailureSink() == this)
        SetFailureSink(nullptr);
    if (Application == this)
        Application = nullptr;
}

void TApplication::AddForm(std::unique_ptr<TForm> form, std::function<void()> clearReference)
{
    m_windows->Add(std::move(form), std::move(clearReference));
}

int TApplication::HandleFatalException(std::exception_ptr error) noexcept
{
    try {
        std::string message = ExceptionMessage(error);
        // One line: a line break in the message would make it two.
        for (char& c : message) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        const std::string title = m_title.empty() ? ApplicationTitleFromPath(m_argc > 0 ? m_argv[0] : "") : m_title;
        std::fprintf(stderr, "%s: the program cannot go on: %s\n", title.c_str(), WithFullStop(message).c_str());
        std::fflush(stderr);
        if (m_toolkit)
            HandleException(error);
    } catch (...) {
        // Showing the box failed as well; the line on standard error has been written.
    }
    return 1;
}

void TApplication::HandleException(std::exception_ptr error)
{
    std::string message = ExceptionMessage(error);
    if (OnException)
        OnException(WithFullStop(message));
    else
        ShowException(message);
}

void TApplication::ShowException(const std::string& message)
{
    // The box belongs to the active form, whose window is its transient parent.
    m_windows->RunModal(nullptr, [&](TForm* ownerForm) {
        RunMessageBox(MessageKind::Error, m_title, WithFullStop(message), ownerForm);
    });
}

bool TApplication::AskQuestion(const std::string& text, const std::string& action, const std::string& keep)
{
    bool chosen = false;
    m_windows->RunModal(nullptr, [&](TForm* ownerForm) {
        chosen = RunQuestionBox(m_title, text, action, keep, ownerForm);
    });
    return chosen;
}

void TApplication::ShowWarning(const std::string& message)
{
    m_windows->RunModal(nullptr, [&](TForm* ownerForm) {
        RunMessageBox(MessageKind::Warning, m_title, WithFullStop(message), ownerForm);
    });
}

}
