// The compatibility headers of src/platform/compat as the web tool chain compiles them, run
// under node by web/test: the floating-point to_chars and from_chars the saves and texts
// use, bit_cast, the coroutine names and jthread. Prints "compat: N passed, N failed".
#include <emscripten.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// The totals behind the summary line and the exit status of main. They are printed before the page
// goes idle, so the last jthread check, which runs in a timed callback, is not counted here.
int passed = 0, failed = 0;

// Counts one result and goes on after a failure, so a single run reports every broken case. The
// conditional yields the chosen counter itself, which is why it can be incremented.
void check(bool ok, const std::string& what) {
  ++(ok ? passed : failed);
  if (!ok) std::printf("compat: FAILED %s\n", what.c_str());
}

template <class T>
std::string shortest(T v) {
  // 64 characters are ample for the shortest form of a double: the longest, such as
  // -1.7976931348623157e+308, takes 24. to_chars writes no terminating zero, so the string is cut
  // at r.ptr.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : "<error>";
}

template <class T>
std::string fixed(T v, int precision) {
  // Fixed notation has no exponent to keep it short: 1e100 would need over 100 digits and come
  // back as "<error>", so pass moderate values only.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : "<error>";
}

// What one from_chars call left behind; used counts the characters consumed from the start of the
// text.
struct Parsed {
  double value;
  std::size_t used;
  std::errc ec;
};
Parsed parse(std::string_view s, std::chars_format fmt = std::chars_format::general) {
  double v = -12345;  // left as it is on a failure
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, fmt);
  return {v, std::size_t(r.ptr - s.data()), r.ec};
}

// A minimal coroutine handle. It suspends before the first statement and again at the end; the
// final suspension keeps the frame alive so that done() may still be asked. Task has no
// destructor, so whoever holds it must call destroy() on the handle.
struct Task {
  struct promise_type {
    Task get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

// Adds one per resume. With to = 3, three resumes bring n to 3 and a fourth leaves the loop and
// reaches the final suspension. n is held by reference and must outlive the coroutine.
Task count_to(int& n, int to) {
  while (n < to) {
    ++n;
    co_await std::suspend_always{};
  }
}

}  // namespace

int main() {
  // The shortest form: the fewest digits that read back, fixed or scientific, whichever is
  // shorter (fixed on a tie), as the standard library of the desktop writes them.
  const struct {
    double value;
    const char* text;
  } doubles[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1.5, "1.5"},
      {123456.0, "123456"},
      {1e5, "1e+05"},
      {1e22, "1e+22"},
      {0.0001, "1e-04"},
      {0.001, "0.001"},
      {1e-5, "1e-05"},
      {0.30000000000000004, "0.30000000000000004"},
      {2.5e-300, "2.5e-300"},
      {-42.125, "-42.125"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : doubles)
    check(shortest(c.value) == c.text, "to_chars(" + std::string(c.text) + ") = " + shortest(c.value));
  const struct {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"}, {3.14159f, "3.14159"}, {16777216.0f, "16777216"}, {1e-7f, "1e-07"}, {900000.0f, "9e+05"}};
  for (const auto& c : floats)
    check(shortest(c.value) == c.text, "to_chars(float " + std::string(c.text) + ") = " + shortest(c.value));
  check(shortest(std::nan("")) == "nan", "to_chars(nan)");
  // Every value reads back the same, for doubles and floats across the whole range.
  std::mt19937_64 rng(7);
  int round_trips = 0;
  // Random bit patterns reach all exponents, which evenly spread numbers would not. The fixed seed
  // repeats the same values on every run. Infinities and NaNs are skipped, and only failures call
  // check, so the 20000 rounds do not swell the passed count.
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(rng());
    const float f = std::bit_cast<float>(std::uint32_t(rng()));
    if (std::isfinite(d)) {
      const std::string s = shortest(d);
      double back = 0;
      std::from_chars(s.data(), s.data() + s.size(), back);
      round_trips += back == d;
      if (back != d) check(false, "round trip of " + s);
    }
    if (std::isfinite(f)) {
      const std::string s = shortest(f);
      float back = 0;
      std::from_chars(s.data(), s.data() + s.size(), back);
      if (back != f) check(false, "round trip of float " + s);
    }
  }
  // Guards against a loop that tested almost nothing: about one double pattern in 2048 is not
  // finite, so nearly all 20000 should count.
  check(round_trips > 15000, "doubles read back");
  char tiny[3];
  // "123.5" needs five characters and only three are there.
  check(std::to_chars(tiny, tiny + sizeof tiny, 123.5).ec == std::errc::value_too_large, "a short buffer is too small");
  check(fixed(2.0, 2) == "2.00" && fixed(0.125, 1) == "0.1" && fixed(-1.5f, 0) == "-2", "fixed with a precision");

  // Reading: the longest number at the start, nothing in front of it.
  const struct {
    const char* text;
    std::chars_format fmt;
    double value;
    std::size_t used;
    std::errc ec;
  } reads[] = {
      {"1.5", std::chars_format::general, 1.5, 3, std::errc{}},
      {"-2.25e3x", std::chars_format::general, -2250, 7, std::errc{}},
      {"1.5e3", std::chars_format::fixed, 1.5, 3, std::errc{}},
      {".5", std::chars_format::general, 0.5, 2, std::errc{}},
      {"5.", std::chars_format::general, 5, 2, std::errc{}},
      {"7e", std::chars_format::general, 7, 1, std::errc{}},
      {"7e+", std::chars_format::general, 7, 1, std::errc{}},
      {"inf", std::chars_format::general, std::numeric_limits<double>::infinity(), 3, std::errc{}},
      {"-infinity", std::chars_format::general, -std::numeric_limits<double>::infinity(), 9, std::errc{}},
      {"", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {"-", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {"+1", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {" 1", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {"abc", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {".", std::chars_format::general, -12345, 0, std::errc::invalid_argument},
      {"1e400", std::chars_format::general, -12345, 5, std::errc::result_out_of_range},
  };
  for (const auto& c : reads) {
    // An exponent without digits is not part of the number, so "7e" uses 1 character. "1e400" is
    // well formed and uses all 5, yet leaves the starting value untouched because it does not fit.
    const Parsed p = parse(c.text, c.fmt);
    check(p.ec == c.ec && p.used == c.used && (p.value == c.value), std::string("from_chars(\"") + c.text +
                                                                        "\") = " + std::to_string(p.value) + ", " +
                                                                        std::to_string(p.used) + " used");
  }
  // Kept out of the table because NaN compares unequal even to itself.
  check(std::isnan(parse("nan").value), "from_chars(nan)");
  // A number that ends where the text ends is read without running past it.
  const char digits[] = {'4', '2', '5'};
  double v = 0;
  // The array has no terminator and a further digit behind the given end: reading too far would
  // give 425.
  check(std::from_chars(digits, digits + 2, v).ptr == digits + 2 && v == 42, "the end of the range is kept");

  check(std::bit_cast<std::uint32_t>(1.0f) == 0x3f800000u, "bit_cast");
  static_assert(std::bit_cast<std::uint64_t>(2.0) == 0x4000000000000000ull);

  int n = 0;
  Task t = count_to(n, 3);
  while (!t.handle.done()) t.handle.resume();
  // Allowed because the coroutine is suspended at its end; this frees its frame.
  t.handle.destroy();
  check(n == 3, "a coroutine runs to its end");

  int work = 0;
  {
    // The 5 is handed to the lambda as add. Leaving the block destroys the jthread, which joins
    // it, so work is declared outside to be alive when the addition happens.
    std::jthread worker([&work](int add) { work += add; }, 5);
    check(work == 0, "a jthread's work waits for the page to be idle");
  }
  check(work == 5, "a jthread's work is done when it is joined");
  static int later = 0;
  // Both are static so that they outlive main; a local jthread would be joined on the way out and
  // the idle case would never be tried.
  static std::jthread idle([] { later = 1; });
  // Checked once the page is idle, after main has returned.
  emscripten_async_call(
      [](void*) {
        std::printf("compat: %s the work of a jthread never joined runs when the page is idle\n",
                    later == 1 ? "ok" : "FAILED");
        // main has already returned its own status by now, so a failure here has to end the run
        // with 1 itself.
        if (later != 1) emscripten_force_exit(1);
      },
      nullptr, 50);

  std::printf("compat: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
