// A batch of more than 2,000 files of one folder from the command line: each
// file is handled once, in the order given, with its own questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "app/messages.h"
#include "cli/command_line.h"
#include "tests/support/command_line_run.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::TempFolder;

constexpr std::size_t kFiles = 2100;
constexpr std::size_t kSourceRecord = 685;  // address files
constexpr std::size_t kTargetRecord = 557;

// Where each text occurs in `haystack`, in order; every one must occur once.
std::vector<std::size_t> PositionsOfEach(const std::string& haystack, const std::vector<std::string>& texts) {
  std::vector<std::size_t> positions;
  for (const std::string& text : texts) {
    const std::size_t at = haystack.find(text);
    EXPECT_NE(at, std::string::npos) << "missing: " << text;
    if (at == std::string::npos) continue;
    EXPECT_EQ(haystack.find(text, at + 1), std::string::npos) << "twice: " << text;
    positions.push_back(at);
  }
  return positions;
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

class ManyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names given in an order that is neither the folder's nor sorted.
    std::vector<std::size_t> order(kFiles);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = 0; i < kFiles; ++i) std::swap(order[i], order[(i * 7919 + 13) % kFiles]);
    for (std::size_t i : order) {
      char name[16];
      std::snprintf(name, sizeof name, "A%04zu.DAT", i);
      names.push_back(name);
      // Every ninth file holds a piece of a record after its two records.
      const bool odd = i % 9 == 4;
      testing::WriteBytes(source / name,
                          testing::Pattern(2 * kSourceRecord + (odd ? 10 : 0), static_cast<std::uint32_t>(i)));
      if (odd) oddSized.push_back(name);
    }
  }

  std::vector<std::string> Arguments(std::initializer_list<std::string> options) const {
    std::vector<std::string> args = {"adresy"};
    for (const std::string& name : names) args.push_back(source / name);
    args.push_back("-t");
    args.push_back(target.path());
    args.insert(args.end(), options);
    return args;
  }

  TempFolder source;
  TempFolder target;
  std::vector<std::string> names;
  std::vector<std::string> oddSized;
};

// Every target exists and -n answers No: one overwrite question per file (shown
// with -v), in the order given, and no target touched.
TEST_F(ManyFiles, OneOverwriteQuestionEachInOrderAndNoTargetTouched) {
  const Bytes old = {'o', 'l', 'd'};
  for (const std::string& name : names) testing::WriteBytes(target / name, old);

  const testing::CommandLineRun run = testing::RunWith(Arguments({"-n", "-v"}));

  EXPECT_EQ(run.status, kExitSkipped);
  std::vector<std::string> questions;
  for (const std::string& name : names) {
    const std::string text = app::messages::OverwriteQuestion(target.dir(), name);
    questions.push_back(text.substr(0, text.find('\r')));
  }
  const std::vector<std::size_t> at = PositionsOfEach(run.err, questions);
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "questions out of the order given";
  EXPECT_EQ(Count(run.err, "Pytanie zasadnicze"), kFiles);
  EXPECT_EQ(Count(run.err, "Nie wydaje mi"), 0u) << "a skipped file got its size checked";
  for (const std::string& name : names) ASSERT_EQ(testing::ReadBytes(target / name), old) << name;
}

// No target exists and --any-size answers Yes: every file is converted once, in
// the order given, and only the files with a piece of a record get the size question.
TEST_F(ManyFiles, EachConvertedOnceInOrderWithSizeQuestionsWhereDue) {
  const testing::CommandLineRun run = testing::RunWith(Arguments({"-y", "--any-size", "-v"}));

  EXPECT_EQ(run.status, kExitDone) << run.err;
  std::vector<std::string> doneLines;
  for (const std::string& name : names)
    doneLines.push_back("gotowe: " + (source / name) + " -> " + (target / name) + "\n");
  const std::vector<std::size_t> at = PositionsOfEach(run.out, doneLines);
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "files out of the order given";
  EXPECT_EQ(Count(run.out, "\n"), kFiles);

  std::vector<std::string> sizeQuestions;
  for (const std::string& name : oddSized) sizeQuestions.push_back("na pliku " + name + "?");
  const std::vector<std::size_t> asked = PositionsOfEach(run.err, sizeQuestions);
  EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
  EXPECT_EQ(Count(run.err, "Nie wydaje mi"), oddSized.size());
  EXPECT_EQ(Count(run.err, "Pytanie zasadnicze"), 0u);

  for (const std::string& name : names) ASSERT_EQ(testing::ReadBytes(target / name).size(), 2 * kTargetRecord) << name;
}

}  // namespace
}  // namespace orvex::cli
