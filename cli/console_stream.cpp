/*
 * Gathers text in pending_ and passes on its whole UTF-8 characters, so that one split between two
 * writes is converted in one piece. Writes and flushes both end in WriteWhole, which keeps the
 * cut-off bytes for the next call. ConsoleStream swaps this buffer in only for a console, and its
 * destructor puts the old one back.
 */
#include "cli/console_stream.h"

#ifdef _WIN32
#include <string_view>

#include "fs/windows_text.h"

namespace orvex::cli {
namespace {

// The length of `text` without a UTF-8 character cut short at its end.
std::size_t WholeCharacters(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // A text ending in E2 82 meets E2 at back 2, which needs 3 bytes, so both wait; with AC added,
    // back is 3 and all is written.
    return length > back ? size - back : size;
  }
  // Malformed text, with no first byte among its last four, counts as whole, or it would pile up
  // in the buffer.
  return size;
}

}  // namespace

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (c == '\n' || pending_.size() >= 4096) WriteWhole();
  return c;
}

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  WriteWhole();
  return count;
}

int ConsoleBuffer::sync() {
  WriteWhole();
  return 0;
}

void ConsoleBuffer::WriteWhole() {
  const std::size_t whole = WholeCharacters(pending_);
  if (whole == 0) return;
  WriteText(console_, std::string_view(pending_).substr(0, whole));
  pending_.erase(0, whole);
}

void WriteText(HANDLE handle, std::string_view text) {
  DWORD mode = 0, written = 0;
  if (::GetConsoleMode(handle, &mode) == 0) {
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const std::wstring wide = fs::WideText(text);
  ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

ConsoleStream::ConsoleStream(std::ostream& stream, DWORD handle) : stream_(stream), buffer_(::GetStdHandle(handle)) {
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(handle), &mode)) {
    stream_.flush();
    previous_ = stream_.rdbuf(&buffer_);
  }
}

ConsoleStream::~ConsoleStream() {
  if (previous_ == nullptr) return;
  // Flushed while buffer_ is still installed: the old buffer knows nothing of its text.
  stream_.flush();
  stream_.rdbuf(previous_);
}

}  // namespace orvex::cli
#endif
