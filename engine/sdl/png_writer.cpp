// PNG files through libpng's simplified writing API.
#include <png.h>

#include <cstring>

#include "engine/sdl/host.h"

namespace engine::sdl {

bool WritePng(const std::string& file, int width, int height, const unsigned char* rgba, int pitch,
              std::string* error) {
  if (width <= 0 || height <= 0 || !rgba) {
    if (error) *error = "empty image";
    return false;
  }
  png_image image;
  // libpng's simplified API expects a zeroed struct with the version set before its first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // The stride counts components, which for 8-bit RGBA equals bytes, so pitch passes unchanged. On
  // failure image.message holds the reason, copied before the image is freed.
  if (!png_image_write_to_file(&image, file.c_str(), 0, rgba, pitch, nullptr)) {
    if (error) *error = std::string("cannot write ") + file + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace engine::sdl
