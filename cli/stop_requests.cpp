#include "cli/stop_requests.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include "cli/console_stream.h"
#include "fs/windows_api.h"
#include <iostream>
#else
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include "cli/tsv_field.h"

namespace orvex::cli {
namespace {

constexpr char kFirstRequest[] = "\norvex-convert: przerwanie przyjęte: konwersja kończy się teraz.\n";
constexpr char kLaterRequest[] = "\norvex-convert: przerwanie już przyjęte: konwersja właśnie się kończy.\n";

// The requests so far, and the signal of the first; a handler touches nothing else.
std::atomic<int> requests{0};
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a handler may only touch a lock-free atomic");

#ifdef _WIN32

// Set when the object goes, so that a closed console waits for the batch's end.
HANDLE batchOver = nullptr;

// A console event runs its handler on a thread of its own, which may wait.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  const bool first = requests.fetch_add(1) == 0;
  WriteText(::GetStdHandle(STD_ERROR_HANDLE), first ? kFirstRequest : kLaterRequest);
  // The program ends as soon as this returns: only once the batch has given up
  // the file in hand and said so.
  if (event == CTRL_CLOSE_EVENT && batchOver != nullptr) ::WaitForSingleObject(batchOver, INFINITE);
  return TRUE;
}

#else

void WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

extern "C" void OnStopSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  firstSignal.compare_exchange_strong(none, signal);
  if (requests.fetch_add(1) == 0)
    WriteAll(kFirstRequest, sizeof kFirstRequest - 1);
  else
    WriteAll(kLaterRequest, sizeof kLaterRequest - 1);
  errno = savedErrno;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction earlier[std::size(kSignals)];
bool taken[std::size(kSignals)];  // the handler was set: the signal was not ignored

#endif

}  // namespace

StopRequests::StopRequests() {
  requests.store(0);
  firstSignal.store(0);
#ifdef _WIN32
  // One event for the program's life: a handler that waits on it may outlive this object.
  if (batchOver == nullptr) batchOver = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (batchOver != nullptr) ::ResetEvent(batchOver);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting on the terminal ends at once (its read
  // fails, which counts as a No). The file layer's reads and writes go on
  // where a signal meets them.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    taken[i] = ::sigaction(kSignals[i], nullptr, &earlier[i]) == 0 && earlier[i].sa_handler != SIG_IGN &&
               ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
#endif
}

StopRequests::~StopRequests() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (batchOver != nullptr) ::SetEvent(batchOver);
#else
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (taken[i]) ::sigaction(kSignals[i], &earlier[i], nullptr);
#endif
}

bool StopRequests::Asked() const { return requests.load() > 0; }

std::optional<std::string> StopRequests::ReadReply() const {
  std::string reply;
#ifdef _WIN32
  if (Asked() || !std::getline(std::cin, reply)) return std::nullopt;
  return reply;
#else
  // The terminal is read byte by byte, outside the standard streams, and
  // waited on in short steps: a stop that comes just before the wait (between
  // the question and its read) is seen within a moment instead of never.
  for (;;) {
    if (Asked()) return std::nullopt;
    pollfd typed{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&typed, 1, 100);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return reply.empty() ? std::nullopt : std::optional(reply);
    if (c == '\n') return reply;
    reply += c;
  }
#endif
}

int StopRequests::ExitStatus() const {
  const int signal = firstSignal.load();
  return signal != 0 ? 128 + signal : kExitStopped;
}

std::string StoppedReport(const std::vector<FileTurn>& turns, const std::vector<std::string>& notReached) {
  std::vector<std::string> done, passed, stopped;
  for (const FileTurn& turn : turns) {
    std::vector<std::string>& into = turn.outcome == app::FileOutcome::Done      ? done
                                     : turn.outcome == app::FileOutcome::Stopped ? stopped
                                                                                 : passed;
    into.push_back(turn.sourcePath);
  }
  std::string text = "orvex-convert: konwersja przerwana.\n";
  const auto list = [&text](const char* heading, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    text += std::string("  ") + heading + " (" + std::to_string(paths.size()) + "):\n";
    for (const std::string& path : paths) text += "    " + ShownText(path) + "\n";
  };
  list("gotowe", done);
  list("pominięte", passed);
  list("przerwane, bez zmian", stopped);
  list("nietknięte", notReached);
  return text;
}

bool StoppableProgress::StopRequested() {
  if (requests_.Asked()) session_.RequestStop();
  return session_.StopRequested();
}

}  // namespace orvex::cli
