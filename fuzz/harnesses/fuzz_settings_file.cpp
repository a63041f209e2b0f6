// The shared settings-file readers of the window programs: sections by the exact-line rule, free-format fields
// and the window-position table.
#include "common/settings_file.h"
#include "common/text_file.h"
#include "common/window_table.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  const std::vector<std::string> lines = splitLines(fuzz::asText(data, size));

  // Each of the four headers is sought, and its value lines, if found, fill a window table in both
  // field orders before being written back.
  SectionReader sections(lines);
  for (const char* header : {"[form pos]", "[chn dir]", "[Manual cal]", "[file name]"}) {
    if (sections.seek(header)) {
      std::vector<std::string> values;
      while (auto v = sections.nextValueLine()) values.push_back(*v);
      WindowTable table;
      table.readLines(values, WindowTable::Order::TopLeftHeightWidth);
      table.readLines(values, WindowTable::Order::LeftTopWidthHeight);
      (void)table.toLines(WindowTable::Order::TopLeftHeightWidth);
    }
    // The same header is sought again from the start, so that search path and a single-line read
    // also run.
    sections.seekFromStart(header);
    (void)sections.nextLine();
  }

  FreeFieldReader fields(lines);
  for (const char* key : {"Data1", "[window]", ""}) {
    fields.seekFromStart(key);
    // At most 64 records per key keep one input's work bounded; the walk ends early when no text
    // is left.
    for (int k = 0; k < 64; ++k) {
      const auto text = fields.nextText();
      if (!text) break;
      (void)quotedField(*text);
      (void)fields.nextNumber();
      if (const auto n = fields.nextNumber()) (void)plainNumber(*n);
      (void)fields.nextInteger();
    }
  }
  // Every line also goes through the field splitter on its own.
  for (const auto& line : lines) (void)splitFreeFields(line);
  return 0;
}
