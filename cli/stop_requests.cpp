#include "cli/stop_requests.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/folder_strings.h"
#include "convert/backup_name.h"
#include "fs/file_layer.h"

#ifdef _WIN32
#include <mutex>

#include "fs/windows_api.h"
#else
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace orvex::cli {
namespace {

constexpr char kFirstRequest[] =
    "\norvex-convert: przerwanie przyjęte: konwersja skończy się po bieżącym pliku "
    "(następne przerwanie kończy natychmiast).\n";
constexpr char kNothingCut[] = "\norvex-convert: przerwano natychmiast; żaden plik nie był w trakcie zapisu.\n";

std::string CutWords(const std::string& target, const std::string& original) {
  return "\norvex-convert: przerwano natychmiast. Plik " + target +
         " może być niepełny (ucięty w trakcie zapisu); jego oryginał: " + original + "\n";
}

// The requests so far; a handler counts them and nothing else.
std::atomic<int> requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "a handler may only touch a lock-free atomic");

#ifdef _WIN32

// On Windows a console event runs its handler on a thread of its own, which
// may wait and lock like any other.
std::mutex wordsLock;
std::string lastWords = kNothingCut;
HANDLE batchOver = nullptr;  // set when the object goes, so that a closed console waits for the file in hand

void WriteError(const std::string& text) {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0, written = 0;
  if (::GetConsoleMode(err, &mode) != 0) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                               wide.data(), static_cast<int>(wide.size()))));
    ::WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (requests.fetch_add(1) == 0) {
    WriteError(kFirstRequest);
    // A closed console ends the program as soon as this returns (and at the
    // latest after the system's few seconds): it waits for the file in hand.
    if (event == CTRL_CLOSE_EVENT && batchOver != nullptr) ::WaitForSingleObject(batchOver, INFINITE);
    return TRUE;
  }
  std::string words;
  {
    const std::lock_guard<std::mutex> lock(wordsLock);
    words = lastWords;
  }
  WriteError(words);
  ::TerminateProcess(::GetCurrentProcess(), kExitStopped);
  return TRUE;
}

void Publish(const std::string& text) {
  const std::lock_guard<std::mutex> lock(wordsLock);
  lastWords = text;
}

#else

// What a second request writes, prepared by the program in the one of two
// buffers that the handler is not reading, then published by an atomic index.
// The program has one thread, which the handler interrupts: the published
// buffer is never being written while it is read.
constexpr std::size_t kWordsCapacity = 3 * 4096 + 512;
struct Words {
  char text[kWordsCapacity];
  std::size_t length;
};
Words words[2];
std::atomic<int> published{0};

void Publish(const std::string& text) {
  const int next = 1 - published.load();
  Words& into = words[next];
  into.length = std::min(text.size(), kWordsCapacity);
  std::memcpy(into.text, text.data(), into.length);
  published.store(next);
}

void WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

extern "C" void OnStopSignal(int) {
  const int savedErrno = errno;
  if (requests.fetch_add(1) == 0) {
    WriteAll(kFirstRequest, sizeof kFirstRequest - 1);
    errno = savedErrno;
    return;
  }
  const Words& last = words[published.load()];
  WriteAll(last.text, last.length);
  ::_exit(kExitStopped);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction earlier[std::size(kSignals)];

#endif

}  // namespace

StopRequests::StopRequests() {
  requests.store(0);
  NoFileInHand();
#ifdef _WIN32
  // One event for the program's life: a handler that waits on it may outlive this object.
  if (batchOver == nullptr) batchOver = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (batchOver != nullptr) ::ResetEvent(batchOver);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes of the files go on where the signal met them, and so
  // does a question waiting on the terminal.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &earlier[i]);
#endif
}

StopRequests::~StopRequests() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (batchOver != nullptr) ::SetEvent(batchOver);
#else
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &earlier[i], nullptr);
#endif
}

bool StopRequests::Asked() const { return requests.load() > 0; }

void StopRequests::FileInHand(const std::string& target, const std::string& original) {
  Publish(CutWords(target, original));
}

void StopRequests::NoFileInHand() { Publish(kNothingCut); }

std::string StoppedReport(const std::vector<FileTurn>& turns, const std::vector<std::string>& files) {
  std::vector<std::string> done, passed;
  for (const FileTurn& turn : turns) (turn.outcome == app::FileOutcome::Done ? done : passed).push_back(turn.sourcePath);
  const std::vector<std::string> untouched(files.begin() + static_cast<std::ptrdiff_t>(std::min(turns.size(), files.size())),
                                           files.end());
  std::string text = "orvex-convert: konwersja przerwana.\n";
  const auto list = [&text](const char* heading, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    text += std::string("  ") + heading + " (" + std::to_string(paths.size()) + "):\n";
    for (const std::string& path : paths) text += "    " + path + "\n";
  };
  list("gotowe", done);
  list("pominięte", passed);
  list("nietknięte", untouched);
  return text;
}

StoppableProgress::StoppableProgress(app::BatchSession& session, StopRequests& requests, KindInHand kind,
                                     std::string targetDir)
    : session_(session), requests_(requests), kind_(std::move(kind)), targetDir_(std::move(targetDir)) {}

void StoppableProgress::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  const app::SelectedFile file = app::SplitSelectedPath(sourcePath);
  if (lastSourceDir_.empty() || file.sourceDir != lastSourceDir_) {
    lastSourceDir_ = file.sourceDir;
    lastInPlace_ = file.sourceDir == targetDir_ || fs::SameEntry(file.sourceDir, targetDir_);
  }
  const bool inPlace = lastInPlace_;
  const std::optional<app::TConversionKind> kind = kind_();
  if (!kind || (inPlace && *kind == app::ckCopy))
    requests_.NoFileInHand();  // not touched, or a copy onto itself, which is refused: nothing is written
  else
    requests_.FileInHand(targetDir_ + file.fileName, inPlace ? convert::BackupPathFor(sourcePath) : sourcePath);
  session_.FileStarted(index, count, sourcePath, bytes);
}

void StoppableProgress::FileBytesDone(std::int64_t done) { session_.FileBytesDone(done); }

bool StoppableProgress::StopRequested() {
  if (requests_.Asked()) session_.RequestStop();
  return session_.StopRequested();
}

void StoppableProgress::BoxOpening() { session_.BoxOpening(); }

void StoppableProgress::BatchEnded() {
  requests_.NoFileInHand();
  session_.BatchEnded();
}

}  // namespace orvex::cli
