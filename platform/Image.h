// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"
#include "platform/Exception.h"

#include <memory>

namespace platform {

// A decoded picture, in the back end's own form of a bitmap (the Qt back end reaches it through
// Bitmap() of platform/qt/QtAccess.h), which the back end also deletes.
struct DecodedPicture;
struct DecodedPictureEnd {
    void operator()(DecodedPicture* picture) const noexcept;
};

// The failure of a JPEG picture: "JPEG error #N", with libjpeg's message code.
class EJPEG : public Exception {
public:
    explicit EJPEG(int code);
    int Code() const { return m_code; }

private:
    int m_code;
};

// A picture control showing a JPEG picture. Loading the picture reads only its header, for its
// size; the pixels are decoded once, at full size into a 24-bit colour bitmap, when the control
// is first painted, and that bitmap serves every later paint. A picture that fails to decode is
// reported once and then paints nothing.
class TImage : public TControl {
public:
    TImage();
    ~TImage() override;
    const char* ClassName() const override { return "TImage"; }

    // Takes the bytes of a JPEG file and reads its header; raises EJPEG for a damaged header.
    void LoadPicture(std::string jpeg);
    int PictureWidth() const { return m_width; }
    int PictureHeight() const { return m_height; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);

    // Whether the picture has been decoded: not before the first paint, nor after a failed decoding.
    bool Decoded() const { return m_picture != nullptr; }
    // The decoded picture, or null when it has not been decoded.
    const DecodedPicture* Picture() const { return m_picture.get(); }
    bool DecodingFailed() const { return m_failed; }

    void SetProperty(const std::string& name, const DefinitionValue& value) override;

private:
    friend class ImageWidget;
    // Decodes the picture if that has not been tried yet; raises EJPEG the one time it fails.
    void DecodeOnce();
    // Forgets the decoded picture, for a new one to be decoded at the next paint.
    void ReleasePicture();

    std::string m_jpeg;
    int m_width = 0;
    int m_height = 0;
    bool m_autoSize = false;
    bool m_failed = false;
    std::unique_ptr<DecodedPicture, DecodedPictureEnd> m_picture;
};

}
