#include "backend/PictureCheck.h"

#include <png.h>
// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kJpegStart[] = {0xff, 0xd8, 0xff};

bool StartsWith(std::string_view bytes, const unsigned char* prefix, size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

bool DecodesAsPng(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (image.width == 0 || image.height == 0 || image.width > PictureCheck::MaxSide ||
        image.height > PictureCheck::MaxSide) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back out.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void JpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }

// Counts warnings (level -1) as libjpeg's own would, without writing them to stderr.
void JpegQuiet(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

// No C++ object with a destructor lives between the setjmp and a longjmp.
bool DecodesAsJpeg(std::string_view bytes, std::vector<unsigned char>& row) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFailed;
    errors.manager.emit_message = JpegQuiet;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > PictureCheck::MaxSide || info.image_height > PictureCheck::MaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components);
    if (row.size() < stride) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    // A file cut short reads to its end with libjpeg's filler; it says so in a warning count.
    const bool whole = errors.manager.num_warnings == 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole;
}
}  // namespace

std::optional<PictureCheck::Kind> PictureCheck::Check(std::string_view bytes) {
    if (StartsWith(bytes, kPngSignature, sizeof kPngSignature)) {
        if (DecodesAsPng(bytes)) return Kind::Png;
        return std::nullopt;
    }
    if (StartsWith(bytes, kJpegStart, sizeof kJpegStart)) {
        // Room for the widest row of the largest allowed picture, made before the decoder starts.
        std::vector<unsigned char> row(static_cast<size_t>(MaxSide) * 4);
        if (DecodesAsJpeg(bytes, row)) return Kind::Jpeg;
    }
    return std::nullopt;
}

bool PictureCheck::IsFileName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 64) return false;
    for (const char c : name.substr(0, dot)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    const std::string_view extension = name.substr(dot + 1);
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}
