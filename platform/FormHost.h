// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

namespace platform {

class TForm;

// What a form needs of the window list that records it. The list hands itself to every form it
// records, so that a form reaches the other windows and the event loop through this interface and
// never through a global; a form that no list recorded (one built by a test of the reader) has no
// host and behaves as the only window of a program without an event loop.
class FormHost {
public:
    virtual std::vector<TForm*> Forms() const = 0;
    // The form whose window is active, if any.
    virtual TForm* ActiveForm() const = 0;
    // The form that a window opening now belongs to.
    virtual TForm* OwnerForm(const TForm* opening) const = 0;
    virtual TForm* MainForm() const = 0;
    virtual bool Terminated() const = 0;
    // Asks the event loop to stop.
    virtual void Terminate() = 0;
    // Minimizing or restoring one window minimizes or restores the whole program.
    virtual void FormWindowStateChanged(TForm* form) = 0;
    // Runs one modal window, a form or the error box: notes the active form and the owner of the
    // window that opens, disables every other form, calls run with that owner (run shows the
    // window and returns when it has closed), enables the forms again and gives the focus back
    // to the form that had it. The opening form itself, if any, is left enabled. Should run
    // throw, the forms are enabled again all the same and the exception goes on.
    virtual void RunModal(const TForm* opening, const std::function<void(TForm* owner)>& run) = 0;

protected:
    ~FormHost() = default;
};

}
