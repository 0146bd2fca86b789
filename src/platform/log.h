// One-line tagged logging to standard error. Standard output is kept for the --dump-* lines.
#pragma once
#include <fmt/format.h>

#include <string_view>

namespace eng {

enum class LogLevel { info, warn, error };

void log_line(LogLevel level, std::string_view tag, std::string_view message);
// Quiet mode drops info lines (tests and benchmarks switch it on).
void set_log_quiet(bool quiet);

template <class... A>
void log_info(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  log_line(LogLevel::info, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void log_warn(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  log_line(LogLevel::warn, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void log_error(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  log_line(LogLevel::error, tag, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace eng
