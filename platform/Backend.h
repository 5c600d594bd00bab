// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the contract of a back end. A back end defines what the neutral
// headers declare and leave to it, and what this header declares beside them (its event loop, its
// message box, the bitmap of a picture), each job in a file of the job's name: the Qt back end in
// platform/qt/ (with platform/posix/ for the system's calls on Linux), the Win32 back end in
// platform/win32/. The list below names every job's file and what each back end defines there;
// cmake/backend_contract.py reads it on every build and, for both back ends whichever is built,
// finds every name defined in the file of its job, and no member of a neutral class defined in a
// back end that the list does not name, so that a member one back end forgets, or defines on its
// own, stops the Linux build too and not only the link of the Windows build.
//
// job Accessibility.cpp:
// job Application.cpp: TApplication::Initialize TApplication::ToolkitEnd::operator() ApplicationTitleFromPath
// job Button.cpp: TButton::TButton TButton::Caption TButton::SetCaption TButton::SetDefault TButton::Click
// job Collation.cpp: RussianCollator::RussianCollator RussianCollator::~RussianCollator RussianCollator::Compare
// job ComboBox.cpp: TComboBox::TComboBox TComboBox::Text TComboBox::SetText TComboBox::SetMaxLength
//     TComboBox::SelectAll TComboBox::ShowItems TComboBox::ShownItems TComboBox::DroppedDown
// job Console.cpp:
// job Control.cpp: TControl::Left TControl::Top TControl::Width TControl::Height TControl::SetBounds
//     TControl::SetPosition TControl::SetSize TControl::ShownOnScreen TControl::Invalidate TControl::Enabled
//     TControl::SetEnabled TControl::SetVisible TControl::TabStop TControl::SetTabStop TControl::ApplyFont
//     TControl::Focused TControl::SetFocus TControl::PlaceChild TControl::AlignControls TControl::WatchSize
//     TControl::LoadedNatively DeleteWidget
// job DropBox.cpp:
// job Edit.cpp: TEdit::TEdit TEdit::Text TEdit::SetText TEdit::SetMaxLength TEdit::SelectAll
// job EventLoop.cpp: RunEventLoop QuitEventLoop PostWhenIdle
// job FileAccess.cpp:
// job FileSystem.cpp: NewFilesFolder::Open NewFilesFolder::Write NewFilesFolder::~NewFilesFolder
//     ReadableFolder::Open ReadableFolder::List ReadableFolder::ReadFile ReadableFolder::~ReadableFolder
// job Font.cpp: InstallFontSubstitutes
// job Form.cpp: TForm::TForm TForm::~TForm TForm::Caption TForm::SetCaption TForm::ClientWidth
//     TForm::ClientHeight TForm::SetClientSize TForm::SetEnabled TForm::Showing TForm::IsActiveWindow
//     TForm::Minimized TForm::SetMinimized TForm::Activate TForm::ApplyWindowFlags TForm::CentreOnDesktopNow
//     TForm::ShowAndActivate TForm::AttachToOwner TForm::HideWindow TForm::SetApplicationModal
//     TForm::RunModalLoop TForm::PaintInButtonFace
// job FormPicture.cpp: TForm::ClientAreaPng
// job GroupBox.cpp: TGroupBox::TGroupBox TGroupBox::Caption TGroupBox::SetCaption
// job Image.cpp: TImage::TImage DecodedPictureEnd::operator() NewPictureBitmap FinishPictureBitmap
// job InputGate.cpp: TWindowList::InstallInputGate
// job Label.cpp: TLabel::TLabel TLabel::SetCaption TLabel::WordWrap TLabel::SetWordWrap TLabel::ShownCharacters
//     TLabel::AdjustSize TLabel::Loaded
// job Memo.cpp: TMemo::TMemo TMemo::Lines TMemo::SetText TMemo::ReadOnly TMemo::SetReadOnly
//     TMemo::SetScrollBars TMemo::SetWantTabs TMemo::SetWordWrap TMemo::FirstShown TMemo::Loaded
// job MessageBox.cpp: RunMessageBox
// job Offscreen.cpp: TApplication::UseOffscreenPlatform
// job PageControl.cpp: TTabSheet::TTabSheet TTabSheet::PageIndex TTabSheet::SetCaption TPageControl::TPageControl
//     TPageControl::PageCount TPageControl::PageIndex TPageControl::SetPageIndex TPageControl::PlaceChild
//     TPageControl::FirstShown TPageControl::Loaded
// job RadioButton.cpp: TRadioButton::TRadioButton TRadioButton::SetCaption TRadioButton::Checked
//     TRadioButton::SetChecked TRadioButton::ShownCharacters
// job Resource.cpp: ReadResource
// job Sha256.cpp: Sha256Hex Sha256OfFile
// job SystemNames.cpp:
// job TextFit.cpp:
// job Timer.cpp: TTimer::TTimer TTimer::~TTimer TTimer::SetInterval TTimer::Enabled TTimer::SetEnabled
// job Transcoding.cpp:
//
// Beside the jobs, each back end has files of its own that the other has no need of (the Qt back
// end's title of a window without a caption, the Win32 back end's window classes and its text in
// UTF-16); those define nothing of the neutral classes.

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
