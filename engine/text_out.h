#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orvane::engine {

// A destination for console or report text. Lines are produced with printf-style formats, which are part of
// the file formats, so every writer goes through printf() here.
class TextOut {
 public:
  virtual ~TextOut() = default;
  virtual void put(std::string_view text) = 0;
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Collects text in memory (tests, and reports that are saved whole at the end).
class StringOut : public TextOut {
 public:
  void put(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// Writes straight to a C stream (the console).
class StreamOut : public TextOut {
 public:
  explicit StreamOut(std::FILE* stream) : stream_(stream) {}
  void put(std::string_view text) override;

 private:
  std::FILE* stream_;
};

// Text-mode file contents: every "\n" becomes CR LF, as report and CSV files are stored.
class CrLfOut : public TextOut {
 public:
  void put(std::string_view text) override;
  const std::string& bytes() const { return bytes_; }
  // Empties the contents and keeps the memory, so one buffer serves every report of a run.
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace orvane::engine
