// The texts a conversion cuts, on the command line: --detect counts them
// before converting (text, TSV, JSON), --cuts lists each after converting in
// UTF-8, and the summary counts them; the statuses stay as they were.
#include <string>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "tests/support/command_line_run.h"
#include "tests/support/cut_address_file.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::RunWith;
using testing::TempFolder;
using testing::WriteBytes;

TEST(CutList, DetectCountsTheTextsTheConversionOfTheFilesKindWouldCut) {
  TempFolder in;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  WriteBytes(in / "MAGAZYN.DAT", Bytes(699, 255));  // stock records: no texts
  const auto text = RunWith({"--detect", in / "ADRESY.DAT", in / "CZYSTE.DAT", in / "MAGAZYN.DAT"});
  EXPECT_EQ(text.status, kExitDone) << text.err;
  EXPECT_EQ(text.out, (in / "ADRESY.DAT") + ": 2055 bajtów: adresy (3 rekordy) (4 teksty zostaną obcięte)\n" +
                          (in / "CZYSTE.DAT") + ": 1370 bajtów: adresy (2 rekordy)\n" + (in / "MAGAZYN.DAT") +
                          ": 699 bajtów: magazyn (1 rekord)\n");
  const auto tsv = RunWith({"--detect", in / "ADRESY.DAT", in / "MAGAZYN.DAT", "--format=tsv"});
  EXPECT_EQ(tsv.out, "name\tentry\tsize\tadresy\tsprzedaz\tmagazyn\tzakupy\tpz\twyroby\tgenerator\tfits\tcut_texts\n" +
                         (in / "ADRESY.DAT") + "\tfile\t2055\t3\t0\t2\t0\t0\t0\t0\tadresy\t4\n" + (in / "MAGAZYN.DAT") +
                         "\tfile\t699\t1\t0\t1\t0\t0\t0\t0\tmagazyn\t0\n");
  const auto json = RunWith({"--detect", in / "ADRESY.DAT", "--format=json"});
  EXPECT_NE(json.out.find("\"fits\": [\"adresy\"], \"cut_texts\": 4}"), std::string::npos) << json.out;
}

TEST(CutList, CutsWritesEveryCutInUtf8AndTheSummaryCountsThem) {
  TempFolder in, out, lists;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  const auto run =
      RunWith({"adresy", in / "ADRESY.DAT", in / "CZYSTE.DAT", "-t", out.path(), "--cuts", lists / "obciete.tsv"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.err, "gotowe (adresy): " + (in / "ADRESY.DAT") + "\n" + "gotowe (adresy): " + (in / "CZYSTE.DAT") +
                         "\n" + "orvex-convert: gotowe 2, pominięte 0, błędy 0, nieruszone 0\n" +
                         "orvex-convert: obcięte teksty: 4 w 1 pliku\n");
  std::string expected = "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n";
  for (const testing::ExpectedCut& cut : testing::kAddressFileCuts)
    expected += (in / "ADRESY.DAT") + "\t" + std::to_string(cut.record) + "\t" + std::to_string(cut.offset) + "\t" +
                std::to_string(cut.capacity) + "\t" + cut.text + "\t" + cut.kept + "\n";
  const Bytes list = ReadBytes(lists / "obciete.tsv");
  EXPECT_EQ(std::string(list.begin(), list.end()), expected);
}

TEST(CutList, ABatchThatCutNothingSaysNothingOfCutsAndTheListHasItsHeadingOnly) {
  TempFolder in, out, lists;
  WriteBytes(in / "CZYSTE.DAT", Bytes(2 * 685, 0));
  const auto run = RunWith({"adresy", in / "CZYSTE.DAT", "-t", out.path(), "--cuts", lists / "obciete.tsv"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.err.find("obcięte"), std::string::npos) << run.err;
  const Bytes list = ReadBytes(lists / "obciete.tsv");
  EXPECT_EQ(std::string(list.begin(), list.end()), "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n");
}

TEST(CutList, AListThatCannotBeMadeEndsTheRunUntouchedAndDetectTakesNoCuts) {
  TempFolder in, out;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  const auto run = RunWith({"adresy", in / "ADRESY.DAT", "-t", out.path(), "--cuts", out / "brak" + "/x.tsv"});
  EXPECT_EQ(run.status, kExitUsage) << run.err;
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
  EXPECT_EQ(RunWith({"--detect", in / "ADRESY.DAT", "--cuts", out / "x.tsv"}).status, kExitUsage);
}

}  // namespace
}  // namespace orvex::cli
