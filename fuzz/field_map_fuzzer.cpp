// Arbitrary bytes through every kind's converter.
//
// The first input byte picks a kind by its number (modulo 8), the rest is the
// content of an ORVEX-B file of that kind: whole records of any bytes, and
// possibly a piece of a record at the end. The file is converted by the kind's
// converter, exactly as the batch calls it, and the ORVEX-A file is checked against the rules that every field
// map must keep, worked out here from the map's rows without ApplyMap:
//   - one target record per whole source record, nothing else;
//   - target bytes that no row writes are zero;
//   - a string's length byte is the source length cut to the capacity, its text
//     the source bytes after the length byte, and the bytes after it zero;
//   - a real with exponent byte 0 is six zero bytes, any other arrives unchanged;
//   - a byte run arrives unchanged;
//   - the source file is left as it was.
// A read or write outside a record buffer is caught by AddressSanitizer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/kinds.h"
#include "records/adresy.h"
#include "records/field_map.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/wyroby.h"
#include "records/zakupy.h"

namespace {

using orvex::app::KindInfo;
using orvex::app::TConversionKind;
using orvex::records::FieldMap;
using orvex::records::Rule;
using orvex::records::Transfer;
using Bytes = std::vector<std::uint8_t>;

// The map that each kind's converter must follow. A kind with a converter and no
// row here stops the fuzzer at its start.
struct KindMap {
  TConversionKind kind;
  const FieldMap* map;
};
const KindMap kKindMaps[] = {
    {orvex::app::ckAdresy, &orvex::records::kAdresyMap},
    {orvex::app::ckSprzedaz, &orvex::records::kSprzedazMap},
    {orvex::app::ckMagazyn, &orvex::records::kMagazynMap},
    {orvex::app::ckZakupy, &orvex::records::kZakupyMap},
    {orvex::app::ckPZ, &orvex::records::kPZMap},
    {orvex::app::ckWyroby, &orvex::records::kWyrobyMap},
    {orvex::app::ckGenerator, &orvex::records::kGeneratorMap},
};

struct KindUnderTest {
  const KindInfo* info;
  const FieldMap* map;
};

std::vector<KindUnderTest> CollectKinds() {
  std::vector<KindUnderTest> kinds;
  for (const KindInfo& info : orvex::app::Kinds()) {
    if (info.convert == nullptr) continue;
    const FieldMap* map = nullptr;
    for (const KindMap& row : kKindMaps)
      if (row.kind == info.kind) map = row.map;
    if (map == nullptr || map->sourceSize != info.sourceRecordSize || map->targetSize != info.targetRecordSize) {
      std::fprintf(stderr, "kind %s: no field map under test with its record sizes\n", info.name);
      std::abort();
    }
    kinds.push_back({&info, map});
  }
  return kinds;
}

// Source and target folders of one fuzzing process under TMPDIR (scripts/fuzz
// puts it in memory), removed when the process ends normally.
struct Workspace {
  std::filesystem::path root;
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    std::filesystem::create_directory(root / "b");
    std::filesystem::create_directory(root / "a");
  }
  ~Workspace() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string SourceDir() const { return (root / "b").string() + "/"; }
  std::string TargetDir() const { return (root / "a").string() + "/"; }
};

void Fail(const char* what, const KindInfo& info, std::size_t record, std::size_t offset) {
  std::fprintf(stderr, "kind %s, record %zu, target byte %zu: %s\n", info.name, record, offset, what);
  std::abort();
}

// Checks one target record against the source record it was built from.
void CheckRecord(const KindUnderTest& k, std::size_t index, const std::uint8_t* source, const std::uint8_t* target) {
  const FieldMap& map = *k.map;
  std::vector<bool> written(map.targetSize, false);
  orvex::records::ForEachTransfer(map, [&](const Transfer& t) {
    const std::uint8_t* s = source + t.source;
    const std::uint8_t* d = target + t.target;
    switch (t.rule) {
      case Rule::String: {
        const std::size_t length = s[0] < t.size ? s[0] : t.size;
        if (d[0] != length)
          Fail("string length byte is not the source length cut to the capacity", *k.info, index, t.target);
        for (std::size_t i = 1; i <= t.size; ++i) {
          const std::uint8_t expected = i <= length ? s[i] : 0;
          if (d[i] != expected)
            Fail(i <= length ? "string text differs from the source" : "string byte after the text is not zero",
                 *k.info, index, t.target + i);
        }
        for (std::size_t i = 0; i <= t.size; ++i) written[t.target + i] = true;
        break;
      }
      case Rule::Real:
        for (std::size_t i = 0; i < 6; ++i) {
          if (d[i] != (s[0] == 0 ? 0 : s[i]))
            Fail(s[0] == 0 ? "real with exponent byte 0 is not six zero bytes" : "real changed on its way", *k.info,
                 index, t.target + i);
          written[t.target + i] = true;
        }
        break;
      case Rule::Bytes:
        for (std::size_t i = 0; i < t.size; ++i) {
          if (d[i] != s[i]) Fail("byte run changed on its way", *k.info, index, t.target + i);
          written[t.target + i] = true;
        }
        break;
    }
  });
  for (std::size_t i = 0; i < map.targetSize; ++i)
    if (!written[i] && target[i] != 0) Fail("a byte that no transfer writes is not zero", *k.info, index, i);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) std::abort();
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<KindUnderTest> kinds = CollectKinds();
  static const Workspace workspace;
  if (size == 0) return 0;

  const KindUnderTest* picked = nullptr;
  for (const KindUnderTest& candidate : kinds)
    if (candidate.info->kind == data[0] % 8) picked = &candidate;
  if (picked == nullptr) return 0;  // the copy, or a kind without a converter
  const KindUnderTest& k = *picked;
  const std::uint8_t* content = data + 1;
  const std::size_t contentSize = size - 1;
  const std::string name = "DANE.DAT";
  WriteAll(workspace.SourceDir() + name, content, contentSize);

  k.info->convert(name, workspace.SourceDir(), workspace.TargetDir(), {}, {}, {});

  const Bytes target = ReadAll(workspace.TargetDir() + name);
  const std::size_t records = contentSize / k.map->sourceSize;
  if (target.size() != records * k.map->targetSize) {
    std::fprintf(stderr, "kind %s: %zu source records gave %zu target bytes\n", k.info->name, records, target.size());
    std::abort();
  }
  for (std::size_t r = 0; r < records; ++r)
    CheckRecord(k, r, content + r * k.map->sourceSize, target.data() + r * k.map->targetSize);

  const Bytes sourceAfter = ReadAll(workspace.SourceDir() + name);
  if (sourceAfter != Bytes(content, content + contentSize)) {
    std::fprintf(stderr, "kind %s: the source file changed\n", k.info->name);
    std::abort();
  }
  return 0;
}
