// The lists a batch of many files keeps as hashes, not names: a key or a name
// is known again however many came between, also once the hashes met so far
// are sorted in (every 256), and no name is taken for one it was not.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/seen_keys.h"
#include "app/target_names.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

TEST(SeenKeys, AKeyIsSeenOnlyWhenAnEarlierItemHadIt) {
  // Items 0 to 699 have keys of their own; from 700 on each repeats one of
  // them, some met 700 items before, across the sorted hashes and the recent ones.
  std::vector<std::string> keys;
  for (int i = 0; i < 1500; ++i) keys.push_back("/dane/" + std::to_string(i % 700) + ".DAT");
  SeenKeys seen([&keys](std::size_t item) { return keys[item]; });
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(seen.Seen(keys[i], i), i >= 700) << i;
}

TEST(TargetNames, NamesTakenDuringTheBatchAreKnownAndOthersAreNot) {
  const testing::TempFolder out;
  testing::WriteBytes(out / "THERE.DAT", {1});
  TargetNames names;
  EXPECT_TRUE(names.Exists(out.dir(), "THERE.DAT"));
  EXPECT_FALSE(names.Exists(out.dir(), "A0.DAT"));
  // Files written after the folder was read: those the batch took are known,
  // one that another program made is not (the batch finds it when it takes the name).
  for (int i = 0; i < 600; ++i) {
    const std::string name = "A" + std::to_string(i) + ".DAT";
    testing::WriteBytes(out / name, {2});
    names.Taken(name);
  }
  testing::WriteBytes(out / "OTHER.DAT", {3});
  for (int i = 0; i < 600; ++i) EXPECT_TRUE(names.Exists(out.dir(), "A" + std::to_string(i) + ".DAT")) << i;
  EXPECT_TRUE(names.Exists(out.dir(), "THERE.DAT"));
  EXPECT_FALSE(names.Exists(out.dir(), "OTHER.DAT"));
}

}  // namespace
}  // namespace orvex::app
