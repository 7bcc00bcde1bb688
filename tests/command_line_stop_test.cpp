// orvex-convert stopped by signals, as a child process: a first request ends the
// batch after the file in hand, a second ends the program at once. The child is
// held (SIGSTOP) while the test looks at its first target, so the signals surely
// come while that file is being written, however fast the machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fs/file_layer.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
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

constexpr std::size_t kRecord = 685;
constexpr std::size_t kTargetRecord = 557;
// Long enough to be caught in the middle on any machine: about 100 MB.
constexpr std::size_t kLargeRecords = 150'000;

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

// Holds the child whenever `writing` says its first target is being written,
// and then sends it `signals` before it goes on. False when the first file was
// done before it could be caught, or the child ended.
bool SignalWhileWriting(pid_t child, const std::function<bool()>& writing, const std::vector<int>& signals) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (::kill(child, SIGSTOP) != 0) return false;
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return false;
    const bool caught = writing();
    if (caught)
      for (const int signal : signals) ::kill(child, signal);
    ::kill(child, SIGCONT);
    if (caught) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The size of the file being written aside in `folder` (see fs/written_aside.h),
// -1 when there is none.
std::int64_t SizeWrittenAside(const std::string& folder) {
  for (const std::string& name : fs::EntryNames(folder))
    if (fs::IsAsideName(name)) return SizeOf(folder + "/" + name);
  return -1;
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(CommandLineStop, AnInterruptEndsTheBatchAfterTheFileInHand) {
  TempFolder source, target, logs;
  const Bytes large = Pattern(kLargeRecords * kRecord, 11);
  WriteBytes(source / "A.DAT", large);
  WriteBytes(source / "B.DAT", Pattern(2 * kRecord, 12));
  WriteBytes(source / "C.DAT", Pattern(3 * kRecord, 13));
  const std::int64_t whole = static_cast<std::int64_t>(kLargeRecords * kTargetRecord);

  const pid_t child =
      Start({"adresy", source / "A.DAT", source / "B.DAT", source / "C.DAT", "-t", target.path()}, logs / "err");
  ASSERT_GT(child, 0);
  const bool caught = SignalWhileWriting(
      child,
      [&] {
        const std::int64_t size = SizeWrittenAside(target.path());
        return size > 0 && size < whole && !Exists(target / "A.DAT");
      },
      {SIGINT});
  const int status = ExitStatusOf(child);
  ASSERT_TRUE(caught) << "the first file was done before it could be interrupted";

  EXPECT_EQ(status, 130);
  EXPECT_EQ(ReadBytes(target / "A.DAT"), testing::Converted(records::kAdresyMap, large));
  EXPECT_FALSE(Exists(target / "B.DAT"));
  EXPECT_FALSE(Exists(target / "C.DAT"));
  const std::string err = ReadText(logs / "err");
  EXPECT_NE(err.find("konwersja skończy się po bieżącym pliku"), std::string::npos) << err;
  EXPECT_NE(err.find("gotowe (1):\n    " + source / "A.DAT" + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("nietknięte (2):\n    " + source / "B.DAT" + "\n    " + source / "C.DAT" + "\n"),
            std::string::npos)
      << err;
}

TEST(CommandLineStop, ASecondInterruptEndsAtOnceAndEveryOriginalStaysOnDisk) {
  TempFolder data, logs;
  const Bytes large = Pattern(kLargeRecords * kRecord, 21);
  const Bytes b = Pattern(2 * kRecord, 22), c = Pattern(kRecord, 23);
  WriteBytes(data / "A.DAT", large);
  WriteBytes(data / "B.DAT", b);
  WriteBytes(data / "C.DAT", c);
  const std::int64_t whole = static_cast<std::int64_t>(kLargeRecords * kTargetRecord);

  // In place: the result is written aside and takes the name only when whole.
  const pid_t child =
      Start({"adresy", data / "A.DAT", data / "B.DAT", data / "C.DAT", "-t", data.path(), "-y"}, logs / "err");
  ASSERT_GT(child, 0);
  const bool caught = SignalWhileWriting(
      child,
      [&] {
        const std::int64_t size = SizeWrittenAside(data.path());
        return size > 0 && size < whole;
      },
      {SIGINT, SIGTERM});
  const int status = ExitStatusOf(child);
  ASSERT_TRUE(caught) << "the first file was done before it could be interrupted";

  EXPECT_EQ(status, 130);
  // At once: the file in hand was not finished, and its name holds the original.
  EXPECT_EQ(ReadBytes(data / "A.DAT"), large);
  EXPECT_FALSE(Exists(data / "A.DAT_210"));
  EXPECT_EQ(ReadBytes(data / "B.DAT"), b);
  EXPECT_EQ(ReadBytes(data / "C.DAT"), c);
  EXPECT_FALSE(Exists(data / "B.DAT_210"));
  EXPECT_FALSE(Exists(data / "C.DAT_210"));
  const std::string err = ReadText(logs / "err");
  EXPECT_NE(err.find("przerwano natychmiast. Plik " + data / "A.DAT" + " ma dawną treść albo całą nową"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace orvex::cli
