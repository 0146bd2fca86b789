// PNG files from RGBA8 textures (rows from the top), written with libpng. The file is
// written next to the target and renamed over it, so a reader never sees half a picture
// and an existing file is replaced.
#pragma once
#include <filesystem>

#include "platform/render_components.h"

namespace eng {

// False (with a log line) when the texture is empty or the file cannot be written.
bool write_png(const std::filesystem::path& path, const Texture& image);
// Reads a PNG back as RGBA8 (tests, tools); false when it cannot.
bool read_png(const std::filesystem::path& path, Texture& out);

}  // namespace eng
