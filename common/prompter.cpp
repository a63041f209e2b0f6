/*
 * Splits the suite's "|"-joined filter string into caption and pattern pairs, reading the parts
 * two at a time.
 */
#include "common/prompter.h"

namespace orvane {

std::vector<FileFilterEntry> splitFileFilter(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilterEntry> entries;
  if (filter.empty()) return entries;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FileFilterEntry entry;
    entry.caption = parts[i];
    // A trailing caption with no pattern, or an empty pattern, gets "*": "A||B" gives A with "*"
    // and B with "*".
    entry.pattern = i + 1 < parts.size() && !parts[i + 1].empty() ? parts[i + 1] : "*";
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace orvane
