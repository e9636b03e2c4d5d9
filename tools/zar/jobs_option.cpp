/*
 * Turns the --jobs text into a count, accepting only a whole decimal number with nothing before or
 * after it.
 */
#include "jobs_option.h"

#include <charconv>

#include "usage_error.h"

namespace zar {

int ParseJobs(const std::string& text, const char* usage) {
  int jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  // Trailing text fails the end check: "8x" parses 8 but stops early, and a value beyond int range
  // sets the error.
  if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 256) throw EUsageError(usage);
  return jobs;
}

}  // namespace zar
