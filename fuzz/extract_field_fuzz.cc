// ExtractField against a model that cuts the text into all its fields at once. The first input byte is
// the delimiter, the rest the text.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text.h"

namespace {

// k delimiters give k + 1 fields; the delimiters belong to none of them.
std::vector<std::string> ModelFields(std::string_view text, char delimiter) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == delimiter) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char delimiter = input[0];
  const std::string_view text = input.substr(1);
  const std::vector<std::string> fields = ModelFields(text, delimiter);
  const long long count = static_cast<long long>(fields.size());  // k + 1

  // Field n of the model: 1..k+1 from the left, -1..-(k+1) from the right, anything else empty; the empty
  // text has no fields at all.
  auto want = [&](long long n) -> std::string {
    if (text.empty() || n == 0) return {};
    if (n < 0) n += count + 1;
    return n >= 1 && n <= count ? fields[n - 1] : std::string();
  };

  std::vector<long long> numbers = {0, 1, 2, -1, -2, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1,
                                    count, count + 1, count + 2, -count, -count - 1, -count - 2};
  // Every field when there are few; the first and last 40 from either side when there are many.
  for (long long i = 1; i <= count; ++i)
    if (count <= 100 || i <= 40 || i > count - 40) {
      numbers.push_back(i);
      numbers.push_back(-i);
    }

  std::string joined;
  for (long long n : numbers) {
    if (n < INT_MIN || n > INT_MAX) continue;
    std::string got = ExtractField(text, static_cast<int>(n), delimiter);
    fuzz::CheckEqual(got, want(n), "field n is the model's field n (negative: counted from the right)", input);
    fuzz::Check(got.find(delimiter) == std::string::npos, "a field holds no delimiter", input);
    if (n >= 1 && n <= count)
      fuzz::CheckEqual(got, ExtractField(text, static_cast<int>(n - count - 1), delimiter),
                       "field n and field n - (k + 2) are the same field", input);
  }

  if (count <= 1000 && !text.empty()) {
    for (long long i = 1; i <= count; ++i) {
      if (i > 1) joined += delimiter;
      joined += ExtractField(text, static_cast<int>(i), delimiter);
    }
    fuzz::CheckEqual(joined, text, "the fields joined with the delimiter give back the text", input);
  }
  return 0;
}
