/*
 * Drops or prints each message by level; a warning "x" tagged "gl" prints as "[gl] warning: x".
 */
#include "platform/log.h"

#include <cstdio>

namespace eng {

namespace {
bool quiet_logs = false;
}

void set_log_quiet(bool quiet) { quiet_logs = quiet; }

void log_line(LogLevel level, std::string_view tag, std::string_view message) {
  if (level == LogLevel::info && quiet_logs) return;
  const char* prefix = level == LogLevel::error ? "error: " : level == LogLevel::warn ? "warning: " : "";
  // String views need not end in a null, so lengths are passed.
  std::fprintf(stderr, "[%.*s] %s%.*s\n", int(tag.size()), tag.data(), prefix, int(message.size()), message.data());
}

}  // namespace eng
