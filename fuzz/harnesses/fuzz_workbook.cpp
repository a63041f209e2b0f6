// The decay program's workbook import as far as it is this suite's code: the cells of a first worksheet (types,
// numbers, texts, date and time texts) taken as decay data. The cells are made from the input; FreeXL, which reads
// them from the file, is a library of the system and is not fuzzed here.
#include <fuzzer/FuzzedDataProvider.h>

#include "decay/workbook.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  using Type = decay::SheetCell::Type;
  FuzzedDataProvider in(data, size);
  decay::SheetCells cells;
  cells.dates1904 = in.ConsumeBool();
  const int rows = in.ConsumeIntegralInRange(0, decay::kMaxWorkbookRows + 3);
  for (int r = 0; r < rows && in.remaining_bytes() > 0; ++r) {
    std::vector<decay::SheetCell> row(5);
    for (auto& cell : row) {
      cell.type = static_cast<Type>(in.ConsumeIntegralInRange(0, 5));
      if (cell.type == Type::Number) {
        cell.number = in.ConsumeFloatingPoint<double>();
      } else if (cell.type != Type::Empty) {
        cell.text = in.ConsumeRandomLengthString(24);
      }
    }
    cells.rows.push_back(std::move(row));
  }
  const decay::WorkbookReading r = decay::interpretWorkbook(cells, "fuzz.xls");
  if (!r.ok && r.message.empty()) fuzz::broken("a workbook refused without saying why");
  (void)decay::dateFromText(in.ConsumeRandomLengthString(32));
  return 0;
}
