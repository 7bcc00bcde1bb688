// Per record: ApplyMap against ApplyUnrolledMap for every kind's map, with the
// frame's zero-fill of the target record before each, over 64 patterned records.
//   cmake --build build --target apply_map_bench && build/bin/apply_map_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "records/adresy.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/transfer.h"
#include "records/unrolled_map.h"
#include "records/wyroby.h"
#include "records/zakupy.h"

namespace {

using orvex::records::Byte;
using orvex::records::FieldMap;

// The timed loop goes round these records, so neighbouring iterations read different source bytes.
constexpr std::size_t kRecords = 64;

// Fills the records from a xorshift generator with a fixed seed, so both variants of a map, and
// every run, convert the same bytes.
std::vector<Byte> Records(const FieldMap& map) {
  std::vector<Byte> bytes(map.sourceSize * kRecords);
  // The state must start at a value other than zero: shifts and xors of zero give zero, and every
  // byte would be 0.
  std::uint32_t x = 2463534242u;
  for (Byte& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<Byte>(x);
  }
  return bytes;
}

// The map is a template argument because ApplyUnrolledMap takes it at compile time; ApplyMap gets
// the same object as an ordinary argument.
template <const FieldMap& map, bool unrolled>
void BuildRecords(benchmark::State& state) {
  const std::vector<Byte> sources = Records(map);
  std::vector<Byte> target(map.targetSize);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::span<const Byte> source(sources.data() + i * map.sourceSize, map.sourceSize);
    std::fill(target.begin(), target.end(), Byte{0});
    if constexpr (unrolled)
      orvex::records::ApplyUnrolledMap<map>(source, target);
    else
      orvex::records::ApplyMap(map, source, target);
    // Nothing reads the target, so these two calls keep the optimiser from dropping the writes to
    // it.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    // After record 63 comes record 0 again.
    i = (i + 1) % kRecords;
  }
}

// The use supplies the last semicolon: ORVEX_BENCH_MAP(kPZMap); registers "kPZMap/ApplyMap" and
// "kPZMap/ApplyUnrolledMap".
#define ORVEX_BENCH_MAP(map)                                                   \
  BENCHMARK(BuildRecords<orvex::records::map, false>)->Name(#map "/ApplyMap"); \
  BENCHMARK(BuildRecords<orvex::records::map, true>)->Name(#map "/ApplyUnrolledMap")

ORVEX_BENCH_MAP(kAdresyMap);
ORVEX_BENCH_MAP(kSprzedazMap);
ORVEX_BENCH_MAP(kMagazynMap);
ORVEX_BENCH_MAP(kZakupyMap);
ORVEX_BENCH_MAP(kPZMap);
ORVEX_BENCH_MAP(kWyrobyMap);
ORVEX_BENCH_MAP(kGeneratorMap);

}  // namespace

BENCHMARK_MAIN();
