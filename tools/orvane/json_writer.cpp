/*
 * Builds JSON text into one string. Every value first calls beforeValue, which adds the separating
 * comma and, unless the innermost container was opened as one-line, a line break indented by the
 * depth. key() sets afterKey_ so that the value following it adds nothing of its own. Two parallel
 * stacks, hasElement_ and oneLine_, hold one entry per open object or array. The begin calls push
 * onto them and close pops them, which is why each begin must be matched by its end. jsonString
 * escapes text and passes valid UTF-8 through unchanged.
 */
#include "tools/orvane/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane::tools {
namespace {

// Length of the UTF-8 sequence that starts at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  // Lead bytes C2–DF start 2-byte sequences, E0–EF start 3-byte sequences, and F0–F4 start 4-byte
  // sequences. Any other byte yields 0, including a continuation byte on its own. For example, "é"
  // is C3 A9, giving 2.
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    } else {
      out += "\\ufffd";  // a byte of another code page (a comment typed on an old analyser, say)
    }
    ++i;
  }
  return out + "\"";
}

void JsonWriter::newline() {
  text_ += '\n';
  // The indent is two spaces per container still open.
  text_.append(2 * hasElement_.size(), ' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasElement_.empty()) {
    // No comma precedes a container's first element. One-line arrays separate with ", "; other
    // containers separate with "," followed by a line break. At top level, where the stack is
    // empty, nothing is added.
    if (hasElement_.back()) text_ += oneLine_.back() ? ", " : ",";
    hasElement_.back() = true;
    if (!oneLine_.back()) newline();
  }
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  text_ += '{';
  hasElement_.push_back(false);
  oneLine_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  return close('}');
}

JsonWriter& JsonWriter::beginArray(bool oneLine) {
  beforeValue();
  text_ += '[';
  hasElement_.push_back(false);
  oneLine_.push_back(oneLine);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  return close(']');
}

JsonWriter& JsonWriter::close(char bracket) {
  // An empty container closes on the same line, giving "{}". A non-empty multi-line container puts
  // its bracket on a new line. That newline is written after the pop, so it is indented at the
  // parent's depth.
  const bool any = hasElement_.back(), oneLine = oneLine_.back();
  hasElement_.pop_back();
  oneLine_.pop_back();
  if (any && !oneLine) newline();
  text_ += bracket;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  text_ += jsonString(name) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  text_ += jsonString(text);
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  // std::to_chars without a format gives the shortest text that reads back as the same double. If
  // it fails, end is replaced by buffer and nothing is appended.
  if (!std::isfinite(number)) return null();
  beforeValue();
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  text_.append(buffer, ec == std::errc() ? end : buffer);
  return *this;
}

JsonWriter& JsonWriter::value(int number) {
  return value(static_cast<long>(number));
}

JsonWriter& JsonWriter::value(long number) {
  beforeValue();
  text_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  beforeValue();
  text_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  text_ += "null";
  return *this;
}

}  // namespace orvane::tools
