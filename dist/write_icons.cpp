// Build-time tool: writes the game's icon as PNG files at the sizes of the hicolor theme,
// OUT/NxN/apps/oarfish.png, from the same drawing the window uses.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/png_write.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: oarfish-write-icons OUT SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path file = out / dim / "apps" / "oarfish.png";
    std::filesystem::create_directories(file.parent_path());
    if (!eng::write_png(file, eng::draw_icon(size))) return 1;
  }
  return 0;
}
