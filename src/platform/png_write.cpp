/*
 * Saves a Texture's RGBA bytes as a PNG and loads a PNG back into one. Writing goes to a sibling
 * ".tmp" file that is renamed over the target only after encoding and flushing succeed, so a
 * failed encode leaves an existing picture as it was. Both directions log a failure and return
 * false.
 */
#include "platform/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace eng {

namespace {
// Closes the stream on early returns; code that closes it by hand must null f, or it would be
// closed twice.
struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};
}  // namespace

bool write_png(const std::filesystem::path& path, const Texture& img) {
  // The cast widens the product before it can overflow int. A 2x2 picture needs 16 bytes; extra
  // bytes are ignored.
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() < std::size_t(img.width) * img.height * 4) {
    log_error("png", "nothing to write to {}: the picture is empty", path.string());
    return false;
  }
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  File file;
  file.f = std::fopen(tmp.c_str(), "wb");
  if (!file.f) {
    log_error("png", "cannot write {}: {}", tmp.string(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    log_error("png", "out of memory writing {}", path.string());
    return false;
  }
  // Built before setjmp, because a longjmp past a later vector's destructor would be undefined
  // behaviour. Rows point into img without copying: at width 3, row 2 starts at byte 24.
  std::vector<png_bytep> rows(std::size_t(img.height));
  for (int y = 0; y < img.height; ++y)
    rows[std::size_t(y)] = const_cast<png_bytep>(img.rgba.data() + std::size_t(y) * img.width * 4);
  // libpng errors in the calls below jump back here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file.f);
    file.f = nullptr;
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    log_error("png", "cannot encode {}", path.string());
    return false;
  }
  png_init_io(png, file.f);
  // Screen captures are written every frame: favour speed over the last bytes.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only now, for instance on a full disk, so this is checked before the
  // rename.
  const bool flushed = std::fflush(file.f) == 0 && !std::ferror(file.f);
  std::fclose(file.f);
  file.f = nullptr;
  std::error_code ec;
  if (!flushed) {
    std::filesystem::remove(tmp, ec);
    log_error("png", "cannot finish writing {}", path.string());
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    log_error("png", "cannot replace {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

bool read_png(const std::filesystem::path& path, Texture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    log_warn("png", "cannot read {}: {}", path.string(), image.message);
    return false;
  }
  // Asks libpng to convert any source format to 8-bit RGBA, four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    log_warn("png", "cannot decode {}: {}", path.string(), image.message);
    png_image_free(&image);
    return false;
  }
  // Raised only after a full decode; a failed one has already changed the size and pixels.
  ++out.version;
  return true;
}

}  // namespace eng
