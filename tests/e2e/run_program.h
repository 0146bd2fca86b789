// Runs the real oarfish program as a player or a tester would, for the end-to-end tests.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  int status = -1;
  std::string out;  // standard output: the --dump-* lines
  std::string err;  // standard error: the logs
  // Standard output's JSON lines, and the --dump-prefs lines as key -> value.
  std::vector<nlohmann::json> lines() const;
  std::map<std::string, nlohmann::json> prefs() const;
  std::vector<std::string> err_lines() const;
};

// Runs the program with `args` (split by the shell); `env` is put in front (VAR=value ...),
// `cwd` is where it starts. Standard output and standard error are kept apart.
Outcome run(const std::string& args, const std::string& env = "", const std::filesystem::path& cwd = {});

// A fresh folder of the test's own, removed after it.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& stem);
  ~TempFolder();
};

}  // namespace e2e
