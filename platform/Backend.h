// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: what each back end provides beside the members of the platform's
// classes, the event loop of its window toolkit and its message box.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct DecodedPicture;
class TControl;
class TForm;

// Dispatches the toolkit's events until QuitEventLoop is called.
void RunEventLoop();
// Ends RunEventLoop, or makes the next one end at once when none is running.
void QuitEventLoop();
// Queues the call to run once the event loop is back in control, as it is: the toolkit's own
// queue. Returns false, and queues nothing, when the window toolkit has not been started. The
// platform queues its calls through RunWhenIdle (platform/Dispatch.h), which runs them inside
// the dispatch; this is its back end's half.
bool PostWhenIdle(std::function<void()> call);

enum class MessageKind {
    Error,
    Warning,
};

// Shows the toolkit's message box with the text as it is (the full stop is the caller's), the
// title, one OK button and the stop or the warning icon, over the owner's window, and returns
// when it has been answered. The caller has disabled the program's other windows.
void RunMessageBox(MessageKind kind, const std::string& title, const std::string& text, TForm* owner);

// Where the rows of a picture's bitmap are: the first row's first byte, and the bytes from one
// row to the next.
struct PictureRows {
    unsigned char* bits = nullptr;
    std::size_t stride = 0;
};
// Makes the bitmap of a decoded picture of the size, for TImage::DecodeOnce to decode into: 24 bits
// a pixel, red, green and blue, the top row first. Raises std::bad_alloc when there is no memory.
DecodedPicture* NewPictureBitmap(int width, int height, PictureRows& rows);
// Turns the decoded rows into the bitmap's own form, where that is another.
void FinishPictureBitmap(DecodedPicture& picture, int width, int height);

// Destroys the widget of a control that no parent widget owns yet.
void DeleteWidget(TControl* control);

}
