// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FormHost.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Disables every enabled form of the application but one (or all, for none) for as long as it
// lives, as a modal window and the error box need, and enables those forms again when it goes,
// also when an exception leaves the scope in between. A form that was disabled before is left so.
class DisabledWindows {
public:
    DisabledWindows(const std::vector<TForm*>& forms, const TForm* except);
    ~DisabledWindows() { Restore(); }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;
    // Enables the forms again now; the end of the scope then does nothing more.
    void Restore() noexcept;

private:
    std::vector<TForm*> m_disabled;
};

// The windows of the program: it owns the forms, knows the main, the active and the owner form,
// keeps input away from disabled forms, minimizes and restores the windows together, runs the
// modal windows and the event loop of the main window.
class TWindowList : public FormHost {
public:
    TWindowList();
    ~TWindowList();
    TWindowList(const TWindowList&) = delete;
    TWindowList& operator=(const TWindowList&) = delete;

    // Records a form; the first one recorded becomes the main window. clearReference is called
    // once the form has been destroyed.
    void Add(std::unique_ptr<TForm> form, std::function<void()> clearReference);
    // Destroys every form, the last recorded first.
    void DestroyForms();

    std::vector<TForm*> Forms() const override;
    TForm* MainForm() const override { return m_mainForm; }
    // The form whose window is active, if any.
    TForm* ActiveForm() const override;
    // The form that a window opening now belongs to: the active form; when no window of the
    // program is active (another program has the focus), the modal form on screen, or else the
    // main window if it is on screen. The given form itself is never its own owner.
    TForm* OwnerForm(const TForm* opening) const override;

    // Shows the main window and dispatches events until it has been closed; then every form is
    // destroyed.
    void Run();
    void Terminate() override;
    bool Terminated() const override { return m_terminated; }

    // Minimizing any window of the program minimizes the whole program, and restoring one
    // restores them all.
    void FormWindowStateChanged(TForm* form) override;
    void RunModal(const TForm* opening, const std::function<void(TForm* owner)>& run) override;

    // From now on, until the list goes, disabled forms take no input. Called once the window
    // system is up.
    void InstallInputGate();

private:
    struct Entry {
        std::unique_ptr<TForm> form;
        std::function<void()> clearReference;
    };
    std::vector<Entry> m_forms;
    TForm* m_mainForm = nullptr;
    // The back end's input gate, whatever its class.
    std::shared_ptr<void> m_gate;
    bool m_terminated = false;
    bool m_changingWindowStates = false;
};

}
