// What the lock of a folder is on every system: the one lock a process holds
// of each folder, shared by its takers, and the holder's lines in its file.
#include <map>
#include <mutex>
#include <sstream>

#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/folder_lock_system.h"

namespace orvex::fs {
namespace {

// The locks this process holds, by the folder's identity: a folder reached by
// another path (a link, a second mount of it) is the same folder.
std::mutex& Guard() {
  static std::mutex guard;
  return guard;
}

std::map<FileId, std::weak_ptr<FolderLock::State>>& HeldFolders() {
  static std::map<FileId, std::weak_ptr<FolderLock::State>> held;
  return held;
}

// Printable, short: the file may be anyone's.
std::string Cleaned(const std::string& text) {
  constexpr std::size_t kLongest = 80;
  std::string cleaned;
  for (const char c : text) {
    if (cleaned.size() == kLongest) break;
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) cleaned += c;
  }
  return cleaned;
}

}  // namespace

std::optional<FolderLock> FolderLock::TryTake(const std::string& folder, LockHolder* holder) {
  const std::lock_guard lock(Guard());
  const std::optional<FileId> key = IdentityOf(folder);
  if (key)
    if (std::shared_ptr<State> shared = HeldFolders()[*key].lock()) return FolderLock(std::move(shared));
  std::shared_ptr<State> state = TakeFolderLock(folder, holder);
  if (!state) return std::nullopt;
  if (key && state->held) HeldFolders()[*key] = state;
  return FolderLock(std::move(state));
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    const std::lock_guard lock(Guard());
    state_ = std::move(other.state_);
  }
  return *this;
}

FolderLock::~FolderLock() {
  // Let go under the guard: a taker in another thread meanwhile finds either
  // this lock or none, never one half let go. One moved from holds nothing
  // (TryTake moves its result out under the guard).
  if (!state_) return;
  const std::lock_guard lock(Guard());
  state_.reset();
}

bool FolderLock::Held() const { return state_ && state_->held; }

void FolderLock::BeforeFolderRenamed() {
  const std::lock_guard lock(Guard());
  if (state_) state_->LetGoBeforeRename();
}

LockHolder ParseLockHolder(const std::string& content) {
  std::istringstream lines(content);
  LockHolder holder;
  std::string since;
  std::getline(lines, holder.computer);
  std::getline(lines, holder.user);
  std::getline(lines, holder.program);
  std::getline(lines, since);
  holder.computer = Cleaned(holder.computer);
  holder.user = Cleaned(holder.user);
  holder.program = Cleaned(holder.program);
  try {
    holder.since = since.empty() ? 0 : std::stoll(since);
  } catch (const std::exception&) {
    holder.since = 0;
  }
  if (holder.since < 0) holder.since = 0;
  return holder;
}

std::string LockHolderContent(const LockHolder& holder) {
  return Cleaned(holder.computer) + "\n" + Cleaned(holder.user) + "\n" + Cleaned(holder.program) + "\n" +
         std::to_string(holder.since) + "\n";
}

}  // namespace orvex::fs
