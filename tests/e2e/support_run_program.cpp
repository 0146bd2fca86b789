/*
 * Runs the program through the shell, gathers its two output streams and exit status, and parses
 * standard output as JSON on request. prefs() filters what lines() returns, so each call parses
 * the text again. Process ids in temporary names keep concurrent test processes apart.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2e/run_program.h"

namespace fs = std::filesystem;

namespace e2e {

// Blank lines are skipped; any other line that isn't JSON makes parse throw.
std::vector<nlohmann::json> Outcome::lines() const {
  std::vector<nlohmann::json> v;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) v.push_back(nlohmann::json::parse(l));
  return v;
}

std::map<std::string, nlohmann::json> Outcome::prefs() const {
  std::map<std::string, nlohmann::json> m;
  for (auto& j : lines())
    if (j.contains("key")) m[j["key"]] = j["value"];
  return m;
}

std::vector<std::string> Outcome::err_lines() const {
  std::vector<std::string> v;
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

Outcome run(const std::string& args, const std::string& env, const fs::path& cwd) {
  static int runs = 0;
  const fs::path err_file =
      fs::temp_directory_path() / ("oarfish-e2e-err-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  std::string cmd;
  if (!cwd.empty()) cmd += "cd '" + cwd.string() + "' && ";
  // popen pipes back only standard output, so standard error goes through a file.
  cmd += "env " + env + " " + OARFISH_BINARY + " " + args + " 2>'" + err_file.string() + "'";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Drained before pclose, or a child filling the pipe could block.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(err_file);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(err_file);
  return r;
}

TempFolder::TempFolder(const std::string& stem) {
  // Needs a running test: current_test_info() is null outside one.
  path = fs::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(path);
  fs::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps filesystem errors from throwing out of the destructor.
  fs::remove_all(path, ec);
}

}  // namespace e2e
