#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvane::specsim {

// A value or the message that says why there is none. Functions of the simulator return this instead of throwing.
template <class T>
class Result {
 public:
  static Result success(T value) {
    Result r;
    r.value_ = std::move(value);
    return r;
  }
  static Result failure(std::string message) {
    Result r;
    r.error_ = std::move(message);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

// Success or failure without a value.
using Status = Result<std::monostate>;

inline Status okStatus() {
  return Status::success(std::monostate{});
}

}  // namespace orvane::specsim
