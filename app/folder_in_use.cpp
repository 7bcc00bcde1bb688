/*
 * Takes a folder's lock, trying again for a limited time, and words who holds it when it cannot be
 * had. HoldFolder passes the holder reported by TryTake to the waiting callback or into
 * FolderInUse, whose text is built by FolderInUseText. Both texts share InUse, which leaves the
 * full stop to them.
 */
#include "app/folder_in_use.h"

#include <ctime>
#include <thread>

namespace orvex::app {
namespace {

// "3.01.2027 05:12", in the computer's local time.
std::string LocalTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  // The two platforms take the arguments in opposite order and report failure differently; either
  // failure gives an empty text, and InUse then leaves the time out.
  if (::localtime_s(&local, &time) != 0) return {};
#else
  if (::localtime_r(&time, &local) == nullptr) return {};
#endif
  char text[32];
  if (std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local) == 0) return {};
  const std::string written = text;
  // %d writes two digits, so "03.01.2027" becomes "3.01.2027" while "13.01.2027" stays.
  return written[0] == '0' ? written.substr(1) : written;
}

// "Folder /srv/orvex/ jest teraz zmieniany przez inny program: ..., od 3.01.2027 05:12"
std::string InUse(const std::string& folder, const fs::LockHolder& holder) {
  std::string who;
  const auto add = [&who](const std::string& part) {
    if (part.empty()) return;
    who += who.empty() ? ": " : ", ";
    who += part;
  };
  add(holder.program);
  // Emptiness is tested before the label is joined on, since add would see "użytkownik " as a part
  // worth writing.
  if (!holder.user.empty()) add("użytkownik " + holder.user);
  if (!holder.computer.empty()) add("komputer " + holder.computer);
  if (holder.since > 0)
    if (const std::string since = LocalTime(holder.since); !since.empty()) add("od " + since);
  return "Folder " + folder + " jest teraz zmieniany przez inny program" + who;
}

}  // namespace

std::string FolderInUseText(const std::string& folder, const fs::LockHolder& holder) {
  return InUse(folder, holder) + ".\rNic nie zostało zmienione. Spróbuj ponownie, gdy tamten skończy.";
}

std::string WaitingForFolderText(const std::string& folder, const fs::LockHolder& holder) {
  return InUse(folder, holder) + ". Czekam, aż tamten skończy.";
}

fs::FolderLock HoldFolder(const std::string& folder, std::chrono::milliseconds wait, const GivingUp& givingUp,
                          const WaitingFor& waiting) {
  constexpr auto kBetweenTries = std::chrono::milliseconds(200);
  const auto until = std::chrono::steady_clock::now() + wait;
  for (bool told = false;; told = true) {
    // A fresh holder for each try, so the exception names whoever held the folder at the last one.
    fs::LockHolder holder;
    if (std::optional<fs::FolderLock> lock = fs::FolderLock::TryTake(folder, &holder)) return std::move(*lock);
    // Checked after a try, so a wait of zero still tries once. A wait of 500 ms tries at about 0,
    // 200, 400 and 600 ms, then throws.
    if (std::chrono::steady_clock::now() >= until || (givingUp && givingUp())) throw FolderInUse(folder, holder);
    if (!told && waiting) waiting(holder);
    std::this_thread::sleep_for(kBetweenTries);
  }
}

}  // namespace orvex::app
