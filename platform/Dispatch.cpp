// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dispatch.h"

#include "platform/Backend.h"

#include <cstdio>

namespace platform {

namespace {

FailureSink* g_sink = nullptr;

}

void SetFailureSink(FailureSink* sink) noexcept
{
    g_sink = sink;
}

FailureSink* CurrentFailureSink() noexcept
{
    return g_sink;
}

static void HandOver(std::exception_ptr error) noexcept
{
    try {
        if (g_sink)
            g_sink->HandleException(error);
        else
            std::rethrow_exception(error);
    } catch (...) {
        // Showing the error failed too (or nothing takes failures): the last place left to say
        // it is the standard error stream, and the program goes on.
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Unknown exception\n");
        }
    }
}

// Hands a caught exception to the failure receiver, guarded so that nothing escapes.
static void ReportException(std::exception_ptr error, Report report) noexcept
{
    if (report == Report::WhenIdle) {
        try {
            if (PostWhenIdle([error] { HandOver(error); }))
                return;
        } catch (...) {
            // The call could not be queued: the failure is reported at once instead.
        }
    }
    HandOver(error);
}

void Dispatch(const std::function<void()>& call, Report report) noexcept
{
    try {
        call();
    } catch (...) {
        ReportException(std::current_exception(), report);
    }
}

bool RunWhenIdle(std::function<void()> call)
{
    return PostWhenIdle([call = std::move(call)] { Dispatch(call); });
}

}
