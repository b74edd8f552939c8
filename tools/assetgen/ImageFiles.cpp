// PNG and JPEG reading and writing.
#include "tools/assetgen/ImageFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace assetgen {

namespace {

// Moves pixels between Image and PNG or JPEG files. PNG goes through libpng's simplified interface
// and is encoded in memory before writeBytes puts it on disk; JPEG is streamed row by row through
// an open FILE. Writers answer false and readers an empty optional for the failures they detect
// themselves. FilePtr closes the FILE on each return path, so the early returns need no cleanup of
// it.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

} // namespace

bool writeBytes(std::string const& path, void const* data, size_t size) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    return std::fwrite(data, 1, size, f.get()) == size;
}

bool writePng(std::string const& path, Image const& img) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    pi.width = png_uint_32(img.width);
    pi.height = png_uint_32(img.height);
    pi.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the encoded size, which sizes the vector for the
    // second call. Row stride 0 means tightly packed rows, the way Image stores them.
    if (!png_image_write_to_memory(&pi, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) return false;
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&pi, bytes.data(), &size, 0, img.rgba.data(), 0, nullptr)) return false;
    return writeBytes(path, bytes.data(), size);
}

std::optional<Image> readPng(std::string const& path) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str())) return std::nullopt;
    // Must come after the begin call, which fills in the file's own format, and before the finish
    // call, which converts to the format set here.
    pi.format = PNG_FORMAT_RGBA;
    Image img(int(pi.width), int(pi.height));
    if (!png_image_finish_read(&pi, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&pi);
        return std::nullopt;
    }
    return img;
}

bool writeJpeg(std::string const& path, Image const& img, int quality) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f.get());
    c.image_width = JDIMENSION(img.width);
    c.image_height = JDIMENSION(img.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Huffman tables fitted to this image make the file smaller without changing its pixels.
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(img.width) * 3);
    while (c.next_scanline < c.image_height) {
        // Backgrounds are opaque; any alpha is flattened onto black.
        uint8_t const* src = img.at(0, int(c.next_scanline));
        // Integer division rounds down: 200 at alpha 128 gives 25600 / 255 = 100, and alpha 255
        // leaves the value as it is.
        for (int x = 0; x < img.width; ++x)
            for (int k = 0; k < 3; ++k) row[size_t(x) * 3 + size_t(k)] = uint8_t(src[x * 4 + k] * src[x * 4 + 3] / 255);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::ferror(f.get()) == 0;
}

std::optional<Image> readJpeg(std::string const& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    // libjpeg's default error handler exits; check the signature first so a
    // file that is not JPEG at all is refused gracefully.
    unsigned char sig[3] = {};
    if (std::fread(sig, 1, 3, f.get()) != 3 || sig[0] != 0xFF || sig[1] != 0xD8 || sig[2] != 0xFF) return std::nullopt;
    // The decoder has to see the three signature bytes again.
    std::rewind(f.get());
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f.get());
    jpeg_read_header(&d, TRUE);
    // Set between reading the header, which picks defaults, and starting: the row buffer counts on
    // three bytes per pixel, also for a greyscale file.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    Image img(int(d.output_width), int(d.output_height));
    std::vector<uint8_t> row(size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int const y = int(d.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
        for (int x = 0; x < img.width; ++x) {
            uint8_t* o = img.at(x, y);
            o[0] = row[size_t(x) * 3];
            o[1] = row[size_t(x) * 3 + 1];
            o[2] = row[size_t(x) * 3 + 2];
            o[3] = 255;
        }
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return img;
}

} // namespace assetgen
