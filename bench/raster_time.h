// CPU time spent so far by the software rasteriser's worker threads (Mesa names them
// "llvmpipe-N"), in milliseconds. Their time per frame is the pixel work itself, and it is
// far steadier than the wall clock on a busy machine, where the workers wait their turn.
#pragma once
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/png_write.h"

inline double raster_thread_ms() {
  double ms = 0;
  DIR* d = opendir("/proc/self/task");
  if (!d) return 0;
  while (dirent* t = readdir(d)) {
    if (t->d_name[0] == '.') continue;
    const std::string base = std::string("/proc/self/task/") + t->d_name;
    char name[64] = {};
    if (FILE* f = std::fopen((base + "/comm").c_str(), "r")) {
      if (!std::fgets(name, sizeof name, f)) name[0] = 0;
      std::fclose(f);
    }
    if (std::strncmp(name, "llvmpipe-", 9) != 0) continue;
    // schedstat's first field: nanoseconds run on a CPU, exact to the moment of reading.
    if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
      unsigned long long ns = 0;
      if (std::fscanf(f, "%llu", &ns) == 1) ms += double(ns) * 1e-6;
      std::fclose(f);
    }
  }
  closedir(d);
  return ms;
}

// With OARFISH_BENCH_SHOTS=DIR set, the last frame a drawn benchmark measured is written to
// DIR/NAME.png: the pictures to compare when the renderer changes (the frames are simulated,
// so the same build draws the same picture).
inline void shot_if_asked(eng::Engine& e, const char* name) {
  const char* dir = std::getenv("OARFISH_BENCH_SHOTS");
  if (!dir || !*dir || !e.modules().render) return;
  eng::Texture t;
  if (e.modules().render->read_pixels(t)) eng::write_png(std::filesystem::path(dir) / (std::string(name) + ".png"), t);
}
