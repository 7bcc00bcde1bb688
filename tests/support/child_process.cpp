/*
 * Starts the converter from the test program's own folder, waits for it to end and gathers its
 * exit status and output. The child writes straight to files in a temporary folder, and these are
 * read back only after the wait, so the parent need not drain pipes while the child runs. The
 * Windows branch builds one quoted command line; the other passes an argument array and can also
 * make standard output fail.
 */
#include "tests/support/child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_folder.h"

namespace orvex::testing {
namespace {

// A file that cannot be opened gives an empty string, as for out.txt when the output goes
// elsewhere.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

#ifdef _WIN32
std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar fails on a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument as the C runtime splits it back: in quotes, with the backslashes
// before a quote doubled.
std::string Quoted(const std::string& arg) {
  std::string quoted = "\"";
  std::size_t slashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: a\"b has one, so 2 * 1 + 1 = 3 are written
    // before the quote, while the one in a\b stays single.
    quoted.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled too, or the last would escape the closing quote.
  return quoted + std::string(2 * slashes, '\\') + "\"";
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  // The TRUE marks the handle inheritable; without it the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace

ChildRun RunConvert(const std::vector<std::string>& args, ChildOutput output, bool quoteAll) {
  TempFolder streams;
  const std::string outPath = streams / "out.txt", errPath = streams / "err.txt";
  ChildRun run;
#ifdef _WIN32
  (void)output;
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program(self, length);
  program = program.substr(0, program.find_last_of(L'\\') + 1) + L"orvex-convert.exe";
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& arg : args)
    line += L" " + Wide(quoteAll || arg.empty() || arg.find_first_of(" \t\"") != std::string::npos ? Quoted(arg) : arg);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  start.hStdOutput = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  start.hStdError = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION child{};
  const BOOL started =
      ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
  // The child holds its own inherited copies, so the parent's are closed whether or not it
  // started.
  for (const HANDLE handle : {start.hStdInput, start.hStdOutput, start.hStdError}) ::CloseHandle(handle);
  if (!started) throw std::runtime_error("orvex-convert.exe did not start");
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.hProcess, &status);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  run.status = static_cast<int>(status);
#else
  (void)quoteAll;
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
  // readlink writes no terminator, so the length bounds the text; a failure (-1) becomes an empty
  // path.
  std::string program(self, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  program = program.substr(0, program.rfind('/') + 1) + "orvex-convert";
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of `all`, which must stay unchanged until the spawn.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == ChildOutput::ClosedPipe) {
    // The reading end is closed before the spawn, since a copy inherited by the child would keep
    // the pipe writable.
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    ::close(pipeEnds[0]);  // nobody reads
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO,
                                     output == ChildOutput::FullDevice ? "/dev/full" : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  if (failed != 0) throw std::runtime_error("orvex-convert did not start");
  int status = 0;
  ::waitpid(child, &status, 0);
  // Death by a signal is reported as a shell does: SIGPIPE, 13, gives 141.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
#ifdef _WIN32
  // Text streams end their lines with CR LF on Windows.
  for (std::string* text : {&run.out, &run.err}) std::erase(*text, '\r');
#endif
  return run;
}

}  // namespace orvex::testing
