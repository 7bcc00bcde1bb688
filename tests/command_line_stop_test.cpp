// orvex-convert stopped by signals, as a child process: a request ends the
// batch at once, inside a file of 1 GB, with the status a shell gives the
// signal; a second request changes nothing of that. The child is held
// (SIGSTOP) while the test sees how far it has read its first file, so the
// signals surely come inside that file, however fast the machine.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::int64_t kRecord = 685;
constexpr std::int64_t kTargetRecord = 557;
// About 1 GB of address records, sparse: it costs no disk, and converting it
// whole takes far longer than a stop may.
constexpr std::int64_t kLargeRecords = 1'500'000;
constexpr std::int64_t kLargeBytes = kLargeRecords * kRecord;

std::int64_t SizeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteLarge(const std::string& path) {
  WriteBytes(path, {});
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kLargeBytes));
}

// orvex-convert with `args`, its error stream into `errFile`, input from nowhere.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<std::string> all{ORVEX_CONVERT};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return failed == 0 ? child : -1;
}

// The bytes the child has read so far (its rchar): past a few MiB and short of
// the large file's size, it is inside that file.
std::int64_t BytesRead(pid_t child) {
  std::ifstream io("/proc/" + std::to_string(child) + "/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

bool InsideTheLargeFile(pid_t child) {
  const std::int64_t read = BytesRead(child);
  return read > (std::int64_t{8} << 20) && read < kLargeBytes / 2;
}

// Holds the child whenever `inside` says it is inside its first file, and then
// sends it `signals` before it goes on, and `then` (when not 0) as it goes on:
// a signal pending already is not delivered twice. Gives the moment it went on,
// or nothing when the first file was done before it could be caught, or the
// child ended.
std::optional<std::chrono::steady_clock::time_point> SignalInside(pid_t child, const std::function<bool()>& inside,
                                                                  const std::vector<int>& signals, int then = 0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::kill(child, SIGSTOP) != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return std::nullopt;
    const bool caught = inside();
    if (caught)
      for (const int signal : signals) ::kill(child, signal);
    ::kill(child, SIGCONT);
    if (caught && then != 0) ::kill(child, then);
    if (caught) return std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return std::nullopt;
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Each way of stopping, once or twice in quick succession, into another folder:
// the batch ends within moments, with the first signal's status; the file in
// hand is not finished and the files after it are not touched.
TEST(CommandLineStop, AStopEndsTheBatchAtOnceInsideALargeFile) {
  struct Case {
    const char* what;
    std::vector<int> signals;  // delivered together
    int then;                  // sent as the program goes on
    int status;
  };
  const Case cases[] = {
      {"Ctrl+C", {SIGINT}, 0, 130},
      {"SIGTERM", {SIGTERM}, 0, 143},
      {"SIGHUP", {SIGHUP}, 0, 129},
      {"Ctrl+C twice", {SIGINT}, SIGINT, 130},
      {"SIGTERM and Ctrl+C together", {SIGTERM, SIGINT}, 0, 143},
  };
  TempFolder source, logs;
  WriteLarge(source / "A.DAT");
  WriteBytes(source / "B.DAT", Pattern(2 * kRecord, 12));
  WriteBytes(source / "C.DAT", Pattern(3 * kRecord, 13));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder target;
    const pid_t child =
        Start({"adresy", source / "A.DAT", source / "B.DAT", source / "C.DAT", "-t", target.path()}, logs / "err");
    ASSERT_GT(child, 0);
    const auto signalled = SignalInside(
        child, [&] { return InsideTheLargeFile(child); }, c.signals, c.then);
    const int status = ExitStatusOf(child);
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(signalled) << "the first file was done before it could be stopped";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - *signalled).count();
    std::cout << c.what << ": ended " << took << " ms after the signal\n";

    EXPECT_EQ(status, c.status);
    EXPECT_LT(took, 2000);
    // Written aside: the file in hand left nothing under its name.
    EXPECT_FALSE(Exists(target / "A.DAT")) << "the file in hand left a file under its name";
    EXPECT_FALSE(Exists(target / "B.DAT"));
    EXPECT_FALSE(Exists(target / "C.DAT"));
    const std::string err = ReadText(logs / "err");
    EXPECT_NE(err.find("przerwanie przyjęte: konwersja kończy się teraz"), std::string::npos) << err;
    if (c.signals.size() > 1) {
      EXPECT_NE(err.find("przerwanie już przyjęte"), std::string::npos) << err;
    }
    EXPECT_NE(err.find("przerwane, bez zmian (1):\n    " + source / "A.DAT" + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("nietknięte (2):\n    " + source / "B.DAT" + "\n    " + source / "C.DAT" + "\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("gotowe"), std::string::npos) << err;
  }
}

// A signal ignored when the program starts (SIGHUP under nohup, SIGINT of a
// job started in the background by a script) stays ignored: it neither stops
// the batch nor counts as its first request; a SIGTERM after it still does.
TEST(CommandLineStop, SignalsIgnoredAtTheStartStayIgnored) {
  TempFolder source, logs;
  WriteLarge(source / "A.DAT");
  WriteBytes(source / "B.DAT", Pattern(kRecord, 41));
  for (const int ignored : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(ignored == SIGHUP ? "nohup" : "SIGINT ignored");
    TempFolder target;
    // An ignored signal stays ignored across posix_spawn and exec, as under nohup.
    struct sigaction ignore {
    }, earlier{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(ignored, &ignore, &earlier), 0);
    const pid_t child = Start({"adresy", source / "A.DAT", source / "B.DAT", "-t", target.path()}, logs / "err");
    ::sigaction(ignored, &earlier, nullptr);
    ASSERT_GT(child, 0);
    const auto signalled = SignalInside(
        child, [&] { return InsideTheLargeFile(child); }, {ignored}, SIGTERM);
    const int status = ExitStatusOf(child);
    ASSERT_TRUE(signalled) << "the first file was done before it could be stopped";
    EXPECT_EQ(status, 143) << "the ignored signal counted";
    const std::string err = ReadText(logs / "err");
    EXPECT_NE(err.find("przerwanie przyjęte"), std::string::npos) << err;
    EXPECT_EQ(err.find("przerwanie już przyjęte"), std::string::npos) << err;
    EXPECT_FALSE(Exists(target / "B.DAT"));
  }
}

// In place, two quick stops: the program ends at once as after one, and no
// original is lost; it never claims that a file is cut.
TEST(CommandLineStop, TwoStopsInPlaceLoseNoOriginal) {
  TempFolder data, logs;
  const Bytes b = Pattern(2 * kRecord, 22), c = Pattern(kRecord, 23);
  WriteLarge(data / "A.DAT");
  WriteBytes(data / "B.DAT", b);
  WriteBytes(data / "C.DAT", c);

  const pid_t child =
      Start({"adresy", data / "A.DAT", data / "B.DAT", data / "C.DAT", "-t", data.path(), "-y"}, logs / "err");
  ASSERT_GT(child, 0);
  const auto signalled = SignalInside(
      child, [&] { return InsideTheLargeFile(child); }, {SIGINT}, SIGINT);
  const int status = ExitStatusOf(child);
  ASSERT_TRUE(signalled) << "the first file was done before it could be stopped";

  EXPECT_EQ(status, 130);
  // The original stands under its name, with no backup made.
  EXPECT_EQ(SizeOf(data / "A.DAT"), kLargeBytes);
  EXPECT_FALSE(Exists(data / "A.DAT_210"));
  EXPECT_EQ(ReadBytes(data / "B.DAT"), b);
  EXPECT_EQ(ReadBytes(data / "C.DAT"), c);
  EXPECT_FALSE(Exists(data / "B.DAT_210"));
  EXPECT_FALSE(Exists(data / "C.DAT_210"));
  const std::string err = ReadText(logs / "err");
  EXPECT_EQ(err.find("niepełny"), std::string::npos) << err;
  EXPECT_NE(err.find("przerwane, bez zmian (1):\n    " + data / "A.DAT" + "\n"), std::string::npos) << err;
}

// A stop while a question waits on the terminal: the question ends at once as
// a No, and so does the batch; nothing is written.
TEST(CommandLineStop, AStopEndsAQuestionWaitingOnTheTerminal) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * kRecord, 31));
  WriteBytes(in / "B.DAT", Pattern(2 * kRecord, 32));
  WriteBytes(out / "A.DAT", {1});
  const std::string a = in / "A.DAT", b = in / "B.DAT";
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(ORVEX_CONVERT, "orvex-convert", "adresy", a.c_str(), b.c_str(), "-t", out.path().c_str(), nullptr);
    ::_exit(127);
  }
  // Waits for the overwrite question, then stops.
  std::string shown;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (shown.find("[t/N]") == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char text[512];
    const ssize_t got = ::read(terminal, text, sizeof text);
    if (got <= 0) break;
    shown.append(text, static_cast<std::size_t>(got));
  }
  ASSERT_NE(shown.find("[t/N]"), std::string::npos) << shown;
  ::kill(child, SIGINT);
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    int raw = 0;
    if (::waitpid(child, &raw, WNOHANG) == child) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (status == -1) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(terminal);
  EXPECT_EQ(status, 130) << "the question still waited for an answer";
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{1});
  EXPECT_FALSE(Exists(out / "B.DAT"));
}

}  // namespace
}  // namespace orvex::cli
