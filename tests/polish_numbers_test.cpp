// Numbers in Polish texts: the thousands apart and the noun's form after them,
// which every count in the windows, the batch's boxes and the command line uses.
#include "app/polish_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvex::app {
namespace {

TEST(PolishNumbers, ThousandsApartByANoBreakSpace) {
  const struct {
    std::int64_t number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1\u00A0000"},
      {20000, "20\u00A0000"},
      {1234567, "1\u00A0234\u00A0567"},
      {-1000, "-1\u00A0000"},
      {std::numeric_limits<std::int64_t>::min(), "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808"},
  };
  for (const auto& c : cases) EXPECT_EQ(PolishNumber(c.number), c.text) << c.number;
}

TEST(PolishNumbers, TheNounsFormByTheLastDigits) {
  const struct {
    std::int64_t number;
    const char* form;
  } cases[] = {
      {1, "plik"},     {2, "pliki"},   {4, "pliki"},    {5, "plików"},
      {0, "plików"},   {11, "plików"}, {12, "plików"},  {14, "plików"},
      {21, "plików"},  {22, "pliki"},  {101, "plików"}, {112, "plików"},
      {1002, "pliki"}, {-1, "plik"},   {-3, "pliki"},   {std::numeric_limits<std::int64_t>::min(), "plików"},
  };
  for (const auto& c : cases) EXPECT_STREQ(PolishPlural(c.number, "plik", "pliki", "plików"), c.form) << c.number;
}

}  // namespace
}  // namespace orvex::app
