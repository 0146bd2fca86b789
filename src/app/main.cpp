// oarfish: raise an oarfish in your home tank.
#include <cstdio>

#include "app/game_run.h"
#include "app/options.h"

// A bad command line ends with status 2. Help is tested before version, so giving both prints the
// usage text, and neither one starts a run.
int main(int argc, char** argv) {
  std::string error;
  auto o = app::parse_options(argc, argv, error);
  if (!o) {
    std::fprintf(stderr, "oarfish: %s\nTry 'oarfish --help' for more information.\n", error.c_str());
    return 2;
  }
  if (o->help) {
    std::fputs(app::usage_text(), stdout);
    return 0;
  }
  if (o->version) {
    std::printf("oarfish %s\n", app::version());
    return 0;
  }
  return app::run_game(*o);
}
