// Windows consoles: text written to a console goes through WriteConsoleW, so
// that Polish letters show as they are whatever the console's code page.
#pragma once

#ifdef _WIN32
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "fs/windows_api.h"

namespace orvex::cli {

// Writes the program's UTF-8 `text` to `handle`: as UTF-16 through WriteConsoleW
// when it is a console, byte for byte otherwise (a file, a pipe). Safe from any
// thread, a console event's handler among them.
void WriteText(HANDLE handle, std::string_view text);

// A stream buffer over a console handle: the program's UTF-8 text is written as
// UTF-16, whole characters at a time (a character cut between two writes waits
// for the rest of its bytes).
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { WriteWhole(); }
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void WriteWhole();

  HANDLE console_;
  std::string pending_;
};

// While it lives, `stream` writes through WriteConsoleW when `handle` is a
// console, and as before otherwise (a file, a pipe).
class ConsoleStream {
 public:
  ConsoleStream(std::ostream& stream, DWORD handle);
  ~ConsoleStream();
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

 private:
  std::ostream& stream_;
  ConsoleBuffer buffer_;
  std::streambuf* previous_ = nullptr;
};

}  // namespace orvex::cli
#endif
