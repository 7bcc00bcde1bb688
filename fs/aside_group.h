// A group of files written aside whose flushes are paid together: each file,
// once whole, waits in the group instead of being flushed and renamed on its
// own; the group is then made durable with as few waits as the system allows
// (FlushTogether), every file given its name in the order it came, and every
// folder that got a name synced once. A flush per file costs the disk a
// journal commit per file; the group costs one for all of them.
//
// A kill at any moment leaves each name as a single file would: its old
// content, or the whole new one once the group is on the disk. A file of the
// group that is never put in place (a failure, a stop, the group given up) is
// removed, and its name is as it was.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "fs/written_aside.h"

namespace orvex::fs {

class AsideGroup {
 public:
  // A group bounded so that a stop or a question waits for little: 1,024
  // files at most (each held open until it is placed, so fewer where the
  // process may open fewer files) or 64 MiB.
  static std::size_t MostFiles();
  static constexpr std::int64_t kMostBytes = std::int64_t{64} << 20;

  // The files written aside on this thread join the group while it lives.
  AsideGroup();
  // Gives up the files still waiting: removed, their names untouched.
  ~AsideGroup();
  AsideGroup(const AsideGroup&) = delete;
  AsideGroup& operator=(const AsideGroup&) = delete;

  // The group of this thread, or none.
  static AsideGroup* Current();

  // No group on this thread while it lives: a file written meanwhile is put
  // in place at once (a file written again after its place was refused).
  class Paused {
   public:
    Paused();
    ~Paused();
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

   private:
    AsideGroup* paused_;
  };

  void Add(std::unique_ptr<WrittenAside> aside, WrittenAside::Placing place);
  std::size_t Waiting() const { return waiting_.size(); }
  // This group among all groups of the process: what is read once per batch
  // (the umask) is kept for the group of that number.
  std::uint64_t Number() const { return number_; }
  // How many files were ever added: a file joined the group when this grew.
  std::uint64_t Added() const { return added_; }
  // The bounds are reached: time to put the group in place.
  bool Full() const;

  // Every waiting file to the disk together. A file whose flush failed keeps
  // its code for PlaceNext.
  void MakeDurable();
  // After MakeDurable(): gives the first waiting file its name and takes it
  // out of the group. Throws IoError when that fails (its flush
  // before, or its placing step); the file is then removed and its name
  // holds what it held.
  void PlaceNext();
  // Syncs each folder that a file was given a name in since the last time,
  // once. Gives 0, or the code of the first folder whose sync failed: the
  // names are in place, but not confirmed on the disk.
  int SyncFolders();
  // Gives up every waiting file.
  void Discard();

 private:
  struct Entry {
    std::unique_ptr<WrittenAside> aside;
    WrittenAside::Placing place;
    int flushCode = 0;
    bool durable = false;
  };
  std::deque<Entry> waiting_;
  std::int64_t bytes_ = 0;
  std::uint64_t added_ = 0;
  std::uint64_t number_;
  std::set<std::string> placedFolders_;
  AsideGroup* outer_;
};

}  // namespace orvex::fs
