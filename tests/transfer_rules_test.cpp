// The three transfer rules, on the cases that show each rule's edge.
#include <gtest/gtest.h>

#include "records/transfer.h"
#include "tests/support/temp_folder.h"

namespace orvex::records {
namespace {

using testing::Bytes;

// Drives the three transfer routines on hand-built byte buffers and compares the target bytes
// afterwards. The string and real rules run as parameterised suites, each row giving an input and
// what must come out, while overrun and plain copying have tests of their own. Targets are
// prefilled with zeros or 0xAA, so a byte that was wrongly written, or wrongly left alone, shows
// up.
struct StringCase {
  const char* name;
  std::uint8_t length;
  std::uint8_t expectedLength;
};

class StringTransfer : public ::testing::TestWithParam<StringCase> {};

// Capacity 13: the length byte is cut to 13, the characters after the length
// byte are copied, and the target keeps zeros after the text.
TEST_P(StringTransfer, CutsToTargetCapacityAndLeavesZerosAfterText) {
  const StringCase& c = GetParam();
  Bytes source = testing::Pattern(40, 7);
  // Lengths 39 and 255 both exceed the capacity; 255 also exceeds the 39 bytes that follow in the
  // source, so the cut must come before the copy.
  source[0] = c.length;
  Bytes target(14, 0);
  TransferString(source.data(), target.data(), 13);

  EXPECT_EQ(target[0], c.expectedLength);
  // For length 5, bytes 1 to 5 match the source and bytes 6 to 13 are zero.
  for (std::size_t i = 1; i <= 13; ++i) EXPECT_EQ(target[i], i <= c.expectedLength ? source[i] : 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Capacity13, StringTransfer,
                         ::testing::Values(StringCase{"empty", 0, 0}, StringCase{"short", 5, 5},
                                           StringCase{"full", 13, 13}, StringCase{"longer", 39, 13},
                                           StringCase{"all_ones", 255, 13}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StringTransfer, WritesNothingPastTheTargetField) {
  // All 255 announced characters exist here, so only the target's bytes 14 to 19 can reveal an
  // uncut copy.
  Bytes source(256, 0xFF);
  Bytes target(20, 0xAA);
  TransferString(source.data(), target.data(), 13);
  for (std::size_t i = 14; i < target.size(); ++i) EXPECT_EQ(target[i], 0xAA);
}

struct RealCase {
  const char* name;
  Bytes source;
  Bytes expected;
};

class RealTransfer : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealTransfer, ZeroExponentGivesZeroElseExact) {
  const RealCase& c = GetParam();
  // The 0xAA fill proves that a zero result is written to all six bytes.
  Bytes target(6, 0xAA);
  TransferReal(c.source.data(), target.data());
  EXPECT_EQ(target, c.expected);
}

// The first byte is the exponent: zero clears the other five, even a lone sign bit (128 in the
// last), while 1 already copies everything.
INSTANTIATE_TEST_SUITE_P(
    SixByteReals, RealTransfer,
    ::testing::Values(RealCase{"zero_exponent_with_bits", {0, 18, 52, 86, 120, 154}, {0, 0, 0, 0, 0, 0}},
                      RealCase{"zero_exponent_sign_only", {0, 0, 0, 0, 0, 128}, {0, 0, 0, 0, 0, 0}},
                      RealCase{"minus_one", {129, 0, 0, 0, 0, 128}, {129, 0, 0, 0, 0, 128}},
                      RealCase{"two", {130, 0, 0, 0, 0, 0}, {130, 0, 0, 0, 0, 0}},
                      RealCase{"all_ones", {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255}},
                      RealCase{"exponent_one", {1, 9, 8, 7, 6, 5}, {1, 9, 8, 7, 6, 5}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ByteTransfer, MovesBytesUnchanged) {
  const Bytes source = testing::Pattern(64, 3);
  Bytes target(64, 0);
  TransferBytes(source.data() + 10, target.data() + 5, 30);
  EXPECT_TRUE(std::equal(source.begin() + 10, source.begin() + 40, target.begin() + 5));
  // The copy fills target bytes 5 to 34, so 4 and 35 are its untouched neighbours.
  EXPECT_EQ(target[4], 0);
  EXPECT_EQ(target[35], 0);
}

}  // namespace
}  // namespace orvex::records
