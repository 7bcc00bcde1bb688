// The block loop against the record-by-record reference, on random files and
// random failure points.
//
// Input: byte 0 picks a kind, byte 1 the block capacity (bits 0-2: 1 to 8
// records, so that small inputs span many blocks) and the system (bit 7), bytes
// 2-3 a failure point (a full disk at a record boundary or inside a record, or
// none; with bit 6 of byte 1 on a fake system, a bad sector of the source
// there instead), byte 4 the number of records after which another program
// changes the source, bytes 5-6 its size after the change (shorter, or longer
// with more records, whole or with a piece of a record); the rest is the source
// file.
//
// The same file is converted twice, by the product's block loop and by the
// record-by-record reference (the end test, one read, ApplyMap and one write
// per record), on the same system:
//   - Linux's (bit 7 of byte 1 clear): real files, the full disk a real file
//     size limit (RLIMIT_FSIZE); calls move what they can and give short counts.
//     The block loop runs in the frame the product converts with
//     (ConvertRecordFile into another folder: read from the records there at
//     the start, written aside, put in place whole); the reference reads the
//     same records into a file written aside, and a source found shorter at
//     the end fails it with 100 as it fails the frame. A failed frame leaves
//     its target folder empty;
//   - Windows' (bit 7 set): fake files in memory whose calls fail whole and
//     move nothing when they meet the full disk or the bad sector, as NTFS's
//     do; the block loop (ConvertRecords) with the case's block capacity.
// The source changes after the same record in both runs: where the block
// loop's progress report saw it first. Both must end with the same code and
// leave the same bytes in the target.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "convert/record_blocks.h"
#include "convert/record_file_frame.h"
#include "records/adresy.h"
#include "records/field_map.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/transfer.h"
#include "records/unrolled_map.h"
#include "records/wyroby.h"
#include "records/zakupy.h"
#include "tests/support/fake_record_file.h"
#include "tests/support/record_by_record.h"

namespace {

using orvex::convert::RecordBuilder;
using orvex::fs::IoError;
using orvex::fs::RecordFile;
using orvex::records::FieldMap;
using Bytes = std::vector<std::uint8_t>;

struct Kind {
  const char* name;
  const FieldMap* map;
  RecordBuilder unrolled;
};

template <const FieldMap& map>
constexpr Kind KindOf(const char* name) {
  return {name, &map, &orvex::records::ApplyUnrolledMap<map>};
}

const Kind kKinds[] = {
    KindOf<orvex::records::kAdresyMap>("adresy"),
    KindOf<orvex::records::kSprzedazMap>("sprzedaz"),
    KindOf<orvex::records::kMagazynMap>("magazyn"),
    KindOf<orvex::records::kZakupyMap>("zakupy"),
    KindOf<orvex::records::kPZMap>("pz"),
    KindOf<orvex::records::kWyrobyMap>("wyroby"),
    KindOf<orvex::records::kGeneratorMap>("generator"),
};

// Folders of one fuzzing process under TMPDIR (scripts/fuzz puts it in memory).
struct Workspace {
  std::filesystem::path root;
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-blocks-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    // A write past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
  }
  ~Workspace() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string Path(const char* name) const { return (root / name).string(); }
  // A folder of the workspace, emptied, as the frame takes folder strings.
  std::string Folder(const char* name) const {
    std::error_code ec;
    std::filesystem::remove_all(root / name, ec);
    std::filesystem::create_directory(root / name);
    return (root / name).string() + '/';
  }
};

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) std::abort();
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// The file size limit of this process for as long as it lives; Lift() takes it
// away for a moment, for the other program's change of the source.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::optional<rlim_t> limit) : limit_(limit) {
    Set(limit_);
    current = this;
  }
  ~FileSizeLimit() {
    Set(std::nullopt);
    current = nullptr;
  }
  // The limit in force, for the other program's change made within a run.
  static inline FileSizeLimit* current = nullptr;
  template <class Action>
  void Lift(Action action) {
    Set(std::nullopt);
    action();
    Set(limit_);
  }

 private:
  static void Set(std::optional<rlim_t> limit) {
    rlimit now{};
    ::getrlimit(RLIMIT_FSIZE, &now);
    now.rlim_cur = limit ? *limit : now.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &now) != 0) std::abort();
  }
  std::optional<rlim_t> limit_;
};

struct Case {
  const Kind* kind;
  std::size_t blockBytes;
  bool wholeCalls = false;             // a fake system whose calls fail whole
  std::optional<rlim_t> limit;         // target bytes the disk takes
  std::optional<std::size_t> badByte;  // a source byte that cannot be read (fake system)
  std::size_t changeAfter;             // records; 0: the source does not change
  Bytes source;                        // at the start
  Bytes changed;                       // after the change
};

[[noreturn]] void Fail(const Case& c, const char* what);

struct Outcome {
  int code = 0;
  Bytes target;
};

// What another program does to the source: cut it, or let it grow, to the size
// of the case's changed content.
void ChangeSource(const std::string& path, const Case& c, FileSizeLimit& limit) {
  limit.Lift([&] { WriteAll(path, c.changed); });
}

// The source as the frame reads it: the records there at the start, and a
// failure when it was found shorter at the end (another program cut it).
class SourceAtStart {
 public:
  explicit SourceAtStart(RecordFile& file) : file_(file), size_(file.Size()) {}
  std::int64_t Position() const { return file_.Position(); }
  std::int64_t Size() const { return size_; }
  void ReadRecord(std::span<std::uint8_t> record) { file_.ReadRecord(record); }
  void CheckNotShorter() const {
    if (file_.Size() < size_) throw IoError(orvex::fs::kErrorReadBeyondEnd);
  }

 private:
  RecordFile& file_;
  std::int64_t size_;
};

// Converts SOURCE.DAT on fresh files, by the frame or (`reference`) record by
// record through `afterRecord`; gives the outcome. `progress` hears the frame.
Outcome Run(const Case& c, const Workspace& w, bool reference, const std::function<void(std::int64_t)>& progress,
            const std::function<void(std::int64_t)>& afterRecord) {
  const std::string sourceDir = w.Folder("source"), targetDir = w.Folder("target");
  WriteAll(sourceDir + "SOURCE.DAT", c.source);
  Outcome outcome;
  {
    FileSizeLimit limit(c.limit);
    try {
      if (reference) {
        RecordFile source = RecordFile::OpenForReading(sourceDir + "SOURCE.DAT");
        RecordFile target = RecordFile::CreateAside(targetDir + "SOURCE.DAT");
        SourceAtStart reading(source);
        orvex::testing::ConvertRecordByRecord(reading, target, *c.kind->map, afterRecord);
        reading.CheckNotShorter();
        source.Close();
        target.Close();
      } else {
        orvex::convert::ConvertRecordFile("SOURCE.DAT", sourceDir, targetDir, *c.kind->map, c.kind->unrolled, progress);
      }
    } catch (const IoError& e) {
      outcome.code = e.code();
    }
  }
  const bool failedFrame = !reference && outcome.code != 0;
  if (failedFrame && !std::filesystem::is_empty(targetDir))
    Fail(c, "a failed conversion left its target folder changed");
  if (!failedFrame && outcome.code == 0) outcome.target = ReadAll(targetDir + "SOURCE.DAT");
  return outcome;
}

// The same two loops on fake files whose calls fail whole; `loop` gets the two
// fake files.
template <class Loop>
Outcome RunOnFakes(const Case& c, Loop loop) {
  orvex::testing::FakeRecordFile source(orvex::testing::Failing::WholeCalls, c.source);
  orvex::testing::FakeRecordFile target(orvex::testing::Failing::WholeCalls);
  source.badByte = c.badByte;
  if (c.limit) target.room = static_cast<std::size_t>(*c.limit);
  Outcome outcome;
  try {
    loop(source, target);
  } catch (const IoError& e) {
    outcome.code = e.code();
  }
  outcome.target = target.content;
  return outcome;
}

[[noreturn]] void Fail(const Case& c, const char* what) {
  std::fprintf(stderr,
               "kind %s, block of %zu bytes, %s, limit %lld, bad byte %lld, change after %zu records to %zu bytes: "
               "%s\n",
               c.kind->name, c.blockBytes, c.wholeCalls ? "calls fail whole" : "partial counts",
               c.limit ? static_cast<long long>(*c.limit) : -1LL, c.badByte ? static_cast<long long>(*c.badByte) : -1LL,
               c.changeAfter, c.changed.size(), what);
  std::abort();
}

// A byte count at the start of record `record` (piece 0) or inside it, from its
// second byte (piece 1) to its last (piece 255).
std::size_t At(std::size_t record, std::uint8_t piece, std::size_t recordSize) {
  return record * recordSize + (piece == 0 ? 0 : 1 + (piece - 1u) * (recordSize - 2) / 254);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Workspace workspace;
  constexpr std::size_t kHeader = 7;
  if (size < kHeader) return 0;

  Case c;
  c.kind = &kKinds[data[0] % std::size(kKinds)];
  const FieldMap& map = *c.kind->map;
  c.blockBytes = (1 + data[1] % 8) * map.sourceSize;
  c.wholeCalls = (data[1] & 0x80) != 0;
  c.source.assign(data + kHeader, data + size);
  const std::size_t records = c.source.size() / map.sourceSize;
  // A failure point at a record boundary (byte 3 zero) or inside a record, up
  // to one record past the whole file; byte 2 from 0xF0 on means none.
  if (data[2] < 0xF0) {
    if (c.wholeCalls && (data[1] & 0x40) != 0)
      c.badByte = At(data[2] % (records + 2), data[3], map.sourceSize);
    else
      c.limit = static_cast<rlim_t>(At(data[2] % (records + 2), data[3], map.targetSize));
  }
  c.changeAfter = data[4];
  // The changed source keeps the bytes it had and continues with them again.
  const std::size_t changedSize = At(data[5] % (2 * records + 2), data[6], map.sourceSize);
  for (std::size_t i = 0; i < changedSize; ++i)
    c.changed.push_back(c.source.empty() ? static_cast<std::uint8_t>(i) : c.source[i % c.source.size()]);

  // The block loop hears its progress; the source changes once the records
  // asked for are done.
  std::optional<std::int64_t> changedAt;
  const auto hearing = [&](const std::function<void()>& change) {
    return [&, change, last = std::int64_t{0}](std::int64_t done) mutable {
      if (done < last) Fail(c, "progress went back");
      last = done;
      if (c.changeAfter != 0 && !changedAt && done >= static_cast<std::int64_t>(c.changeAfter * map.sourceSize)) {
        changedAt = done;
        change();
      }
    };
  };
  // The reference changes the source after the same record.
  const auto afterRecord = [&](const std::function<void()>& change) {
    return [&, change](std::int64_t done) {
      if (changedAt && done == *changedAt) change();
    };
  };

  Outcome blocks, reference;
  if (c.wholeCalls) {
    const auto blockLoop = [&](auto& source, auto& target) {
      orvex::convert::ConvertRecords(source, target, map, c.kind->unrolled,
                                     hearing([&] { source.content = c.changed; }), c.blockBytes);
    };
    blocks = RunOnFakes(c, blockLoop);
    reference = RunOnFakes(c, [&](auto& source, auto& target) {
      orvex::testing::ConvertRecordByRecord(source, target, map, afterRecord([&] { source.content = c.changed; }));
    });
  } else {
    const std::string changing = workspace.Path("source/SOURCE.DAT");
    blocks = Run(c, workspace, false, hearing([&] { ChangeSource(changing, c, *FileSizeLimit::current); }), {});
    reference = Run(c, workspace, true, {}, afterRecord([&] { ChangeSource(changing, c, *FileSizeLimit::current); }));
  }

  if (blocks.code != reference.code) {
    std::fprintf(stderr, "blocks ended with %d, record by record with %d\n", blocks.code, reference.code);
    Fail(c, "the codes differ");
  }
  if (blocks.target != reference.target) {
    std::fprintf(stderr, "blocks left %zu target bytes, record by record %zu\n", blocks.target.size(),
                 reference.target.size());
    Fail(c, "the targets differ");
  }
  return 0;
}
