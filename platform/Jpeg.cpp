// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

namespace {

struct ErrorFrame {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void ExitWithJump(j_common_ptr common)
{
    auto* frame = reinterpret_cast<ErrorFrame*>(common->err);
    std::longjmp(frame->jump, 1);
}

// Warnings and trace messages are dropped: a damaged image either decodes or fails with a code.
void EmitNothing(j_common_ptr, int) { }
void OutputNothing(j_common_ptr) { }

void InstallErrorFrame(jpeg_decompress_struct* info, ErrorFrame* frame)
{
    info->err = jpeg_std_error(&frame->manager);
    frame->manager.error_exit = ExitWithJump;
    frame->manager.emit_message = EmitNothing;
    frame->manager.output_message = OutputNothing;
}

// Creates the decompressor over the bytes in memory and reads the header. A failure jumps back to
// the caller's frame, which destroys the decompressor.
void StartReading(jpeg_decompress_struct* info, const unsigned char* data, std::size_t size)
{
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
}

int FailureCode(const ErrorFrame& frame)
{
    // Message code 0 means "no message"; a failure must never look like success.
    return frame.manager.msg_code != 0 ? frame.manager.msg_code : JpegSizeMismatch;
}

}

int JpegReadHeader(const unsigned char* data, std::size_t size, JpegHeader* header)
{
    jpeg_decompress_struct info;
    ErrorFrame frame;
    InstallErrorFrame(&info, &frame);
    if (setjmp(frame.jump)) {
        jpeg_destroy_decompress(&info);
        return FailureCode(frame);
    }
    StartReading(&info, data, size);
    header->width = static_cast<int>(info.image_width);
    header->height = static_cast<int>(info.image_height);
    header->components = info.num_components;
    jpeg_destroy_decompress(&info);
    return 0;
}

int JpegDecodeRgb(const unsigned char* data, std::size_t size, unsigned char* pixels, std::size_t stride,
    int width, int height)
{
    jpeg_decompress_struct info;
    ErrorFrame frame;
    InstallErrorFrame(&info, &frame);
    if (setjmp(frame.jump)) {
        jpeg_destroy_decompress(&info);
        return FailureCode(frame);
    }
    StartReading(&info, data, size);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height
        || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return JpegSizeMismatch;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

}
