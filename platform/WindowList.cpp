// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowList.h"

#include "platform/Backend.h"
#include "platform/Form.h"

namespace platform {

DisabledWindows::DisabledWindows(const std::vector<TForm*>& forms, const TForm* except)
{
    m_disabled.reserve(forms.size());
    for (TForm* form : forms) {
        if (form != except && form->Enabled()) {
            form->SetEnabled(false);
            m_disabled.push_back(form);
        }
    }
}

void DisabledWindows::Restore() noexcept
{
    for (TForm* form : m_disabled)
        form->SetEnabled(true);
    m_disabled.clear();
}

TWindowList::TWindowList() = default;

TWindowList::~TWindowList()
{
    DestroyForms();
    m_gate.reset();
}

void TWindowList::Add(std::unique_ptr<TForm> form, std::function<void()> clearReference)
{
    m_forms.reserve(m_forms.size() + 1);
    form->SetHost(this);
    if (!m_mainForm)
        m_mainForm = form.get();
    m_forms.push_back({ std::move(form), std::move(clearReference) });
}

void TWindowList::DestroyForms()
{
    while (!m_forms.empty()) {
        Entry entry = std::move(m_forms.back());
        m_forms.pop_back();
        if (entry.form.get() == m_mainForm)
            m_mainForm = nullptr;
        entry.form.reset();
        if (entry.clearReference)
            entry.clearReference();
    }
    m_mainForm = nullptr;
}

std::vector<TForm*> TWindowList::Forms() const
{
    std::vector<TForm*> forms;
    for (const Entry& entry : m_forms)
        forms.push_back(entry.form.get());
    return forms;
}

TForm* TWindowList::ActiveForm() const
{
    for (const Entry& entry : m_forms) {
        if (entry.form->IsActiveWindow())
            return entry.form.get();
    }
    return nullptr;
}

TForm* TWindowList::OwnerForm(const TForm* opening) const
{
    auto candidate = [opening](TForm* form) { return form && form != opening && form->Showing(); };
    if (TForm* active = ActiveForm(); candidate(active))
        return active;
    for (auto entry = m_forms.rbegin(); entry != m_forms.rend(); ++entry) {
        if (candidate(entry->form.get()) && entry->form->Modal())
            return entry->form.get();
    }
    return candidate(m_mainForm) ? m_mainForm : nullptr;
}

void TWindowList::Run()
{
    m_terminated = false;
    if (m_mainForm) {
        m_mainForm->Show();
        if (!m_terminated)
            RunEventLoop();
    }
    DestroyForms();
    // The loop has ended; a later Run starts afresh.
    m_terminated = false;
}

void TWindowList::Terminate()
{
    m_terminated = true;
    QuitEventLoop();
}

void TWindowList::FormWindowStateChanged(TForm* form)
{
    if (m_changingWindowStates)
        return;
    // The other windows' own state changes come back here; they must not start another round.
    struct Round {
        bool& flag;
        ~Round() { flag = false; }
    } round { m_changingWindowStates = true };
    const bool minimized = form->Minimized();
    for (TForm* other : Forms()) {
        if (other != form && other->Showing() && other->Minimized() != minimized)
            other->SetMinimized(minimized);
    }
}

void TWindowList::RunModal(const TForm* opening, const std::function<void(TForm* owner)>& run)
{
    TForm* previouslyActive = ActiveForm();
    // The window belongs to the form that was active when it opened, so that window managers and
    // compositors keep it above that window.
    TForm* owner = OwnerForm(opening);
    DisabledWindows others(Forms(), opening);
    // A form that opens inside another form's modal run was disabled with the rest when that run
    // began; it takes input while it is shown over that form, and is disabled again once it has
    // closed, since that run still goes on.
    struct EnabledWhileOpen {
        TForm* form = nullptr;
        ~EnabledWhileOpen()
        {
            if (form)
                form->SetEnabled(false);
        }
    } enabledWhileOpen;
    for (TForm* form : Forms()) {
        if (form == opening && !form->Enabled()) {
            form->SetEnabled(true);
            enabledWhileOpen.form = form;
        }
    }
    run(owner);
    others.Restore();
    if (previouslyActive && previouslyActive->Showing())
        previouslyActive->Activate();
}

}
