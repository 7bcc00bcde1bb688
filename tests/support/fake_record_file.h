// A record file in memory for the record loop, failing the way a chosen system
// fails. On NTFS a WriteFile that meets a full disk fails whole and stores
// nothing, and a ReadFile over a bad sector fails whole and delivers nothing;
// on Linux such a call moves what it can and gives a short count. The fake
// does either, so that the loop's outcome on Windows is checked here too.
// Header-only: the fuzzer uses it as well as the tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fs/io_error.h"

namespace orvex::testing {

enum class Failing { WholeCalls, PartialCounts };

inline constexpr int kErrorDiskFullSystem = 112;  // ERROR_DISK_FULL, not the 101 of a short write
inline constexpr int kErrorCrc = 23;              // ERROR_CRC: a bad sector

class FakeRecordFile {
 public:
  explicit FakeRecordFile(Failing failing, std::vector<std::uint8_t> bytes = {})
      : content(std::move(bytes)), failing_(failing) {}

  std::vector<std::uint8_t> content;
  std::optional<std::size_t> room;     // bytes the disk lets the file hold
  std::optional<std::size_t> badByte;  // a byte that cannot be read

  std::int64_t Position() const { return static_cast<std::int64_t>(position_); }
  std::int64_t Size() const { return static_cast<std::int64_t>(content.size()); }

  std::size_t ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block) {
    const std::size_t from = std::min(static_cast<std::size_t>(offset), content.size());
    std::size_t count = std::min(block.size(), content.size() - from);
    if (badByte && *badByte >= from && *badByte < from + count) {
      if (failing_ == Failing::WholeCalls || *badByte == from) throw fs::IoError(kErrorCrc);
      count = *badByte - from;
    }
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), count, block.begin());
    return count;
  }

  std::size_t WriteBlock(std::span<const std::uint8_t> block) {
    std::size_t count = block.size();
    if (room && position_ + count > *room) {
      if (failing_ == Failing::WholeCalls || position_ >= *room) throw fs::IoError(kErrorDiskFullSystem);
      count = *room - position_;
    }
    if (content.size() < position_ + count) content.resize(position_ + count);
    std::copy_n(block.begin(), count, content.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += count;
    return count;
  }

  // One record at the position, with the record rules: less than a record is
  // 100 when read and 101 when written.
  void ReadRecord(std::span<std::uint8_t> record) {
    const std::size_t got = ReadBlockAt(Position(), record);
    position_ += got;
    if (got != record.size()) throw fs::IoError(fs::kErrorReadBeyondEnd);
  }
  void WriteRecord(std::span<const std::uint8_t> record) {
    if (WriteBlock(record) != record.size()) throw fs::IoError(fs::kErrorDiskFull);
  }

 private:
  Failing failing_;
  std::size_t position_ = 0;
};

}  // namespace orvex::testing
