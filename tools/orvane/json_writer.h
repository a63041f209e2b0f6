#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

// Writes JSON text with two-space indentation. Numbers are written in the shortest form that reads back as the same
// double; a number that is not finite, and an empty optional, are written as null. The caller keeps objects and
// arrays balanced; keys are given with key() before each value of an object.
class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  // An array of plain values can be kept on one line.
  JsonWriter& beginArray(bool oneLine = false);
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(double number);
  JsonWriter& value(int number);
  JsonWriter& value(long number);
  JsonWriter& value(bool flag);
  JsonWriter& null();
  template <typename T>
  JsonWriter& value(const std::optional<T>& v) {
    return v ? value(*v) : null();
  }

  // key(name).value(v) in one call.
  template <typename T>
  JsonWriter& field(std::string_view name, const T& v) {
    return key(name).value(v);
  }
  template <typename T>
  JsonWriter& numbers(std::string_view name, const std::vector<T>& values) {
    key(name).beginArray(true);
    for (const auto& v : values) value(v);
    return endArray();
  }

  // The text, ended with a line end.
  std::string text() const { return text_ + "\n"; }

 private:
  void beforeValue();
  JsonWriter& close(char bracket);
  void newline();

  std::string text_;
  // One entry per open object or array: whether it holds an element yet, and whether it stays on one line.
  std::vector<bool> hasElement_;
  std::vector<bool> oneLine_;
  bool afterKey_ = false;
};

// `text` as a JSON string literal, quotes included. Bytes that are not valid UTF-8 are written as U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace orvane::tools
