#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::decay {

// Lines of a report as a print statement builds them: text is appended to the line in work, and the line is
// ended explicitly. Ending an empty line gives an empty line; a line left open is ended by the next line end,
// so "two empty lines" after an open line end that line and add one empty line.
class ReportText {
 public:
  // Appends text to the line in work.
  void print(std::string_view text) { current_ += text; }
  // Ends the line in work (an empty line when nothing was printed on it).
  void endLine() {
    lines_.push_back(std::move(current_));
    current_.clear();
  }
  // A whole line: the text, then the line end.
  void line(std::string_view text) {
    print(text);
    endLine();
  }
  void emptyLines(int count) {
    for (int i = 0; i < count; ++i) endLine();
  }

  // The lines written so far; an open line in work is included when `withOpenLine` is set.
  std::vector<std::string> lines(bool withOpenLine = true) const {
    std::vector<std::string> all = lines_;
    if (withOpenLine && !current_.empty()) all.push_back(current_);
    return all;
  }

 private:
  std::vector<std::string> lines_;
  std::string current_;
};

}  // namespace orvane::decay
