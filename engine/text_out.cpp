/*
 * Implements the formatted write shared by every TextOut, plus the put() of the stream and CR LF
 * destinations. printf formats into a 512-byte stack buffer and formats a second time into a heap
 * buffer of the exact size only when the text is longer. CrLfOut::put rewrites each newline as CR
 * LF as the text arrives.
 */
#include "engine/text_out.h"

#include <cstdarg>
#include <vector>

namespace orvane::engine {

void TextOut::printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf consumes args, so a copy is kept for the second pass.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  // A format error writes nothing.
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(length) < sizeof small) {
    put(std::string_view(small, static_cast<size_t>(length)));
  } else {
    // length excludes the terminating NUL, so one extra byte is added.
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    put(std::string_view(large.data(), static_cast<size_t>(length)));
  }
  va_end(again);
}

void StreamOut::put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
}

void CrLfOut::put(std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      // Text is copied in runs between newlines. The tail after the last newline is appended after
      // the loop, and a text with no newline is copied whole.
      bytes_.append(text.substr(start, i - start));
      bytes_.append("\r\n");
      start = i + 1;
    }
  }
  bytes_.append(text.substr(start));
}

}  // namespace orvane::engine
