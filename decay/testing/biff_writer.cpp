/*
 * Builds a one-worksheet BIFF8 workbook in memory and wraps it in a compound file, so tests can
 * produce spreadsheet fixtures. The WorkbookWriter setters only store cells in a map keyed by
 * (row, column), and a later call on the same position replaces the earlier cell. workbookStream
 * turns that map into a globals substream followed by a sheet substream, then patches the sheet's
 * offset into the globals. bytes pads that stream, lays it out behind a header, one FAT sector and
 * one directory sector, and save writes the result. serialDay turns calendar dates into the serial
 * day numbers that the date, time and date-time setters take.
 */
#include "decay/testing/biff_writer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace orvane::decay::testing {
namespace {

// Little-endian byte appenders.
void put8(std::string& s, unsigned v) {
  // Only the low 8 bits are kept; put16 and put32 build on this low byte first, so put32 of
  // 0x01020304 appends 04 03 02 01.
  s.push_back(static_cast<char>(v & 0xFF));
}
void put16(std::string& s, unsigned v) {
  put8(s, v);
  put8(s, v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
// The double's bit pattern is copied into an integer and written low 32 bits first, giving the
// eight IEEE bytes least significant first.
void putDouble(std::string& s, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  put32(s, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  put32(s, static_cast<std::uint32_t>(bits >> 32));
}

// Every record is a 16-bit type, a 16-bit body length and the body; the length is cast to 16 bits,
// so a body must stay below 65536 bytes.
void record(std::string& stream, unsigned type, const std::string& body) {
  put16(stream, type);
  put16(stream, static_cast<unsigned>(body.size()));
  stream += body;
}

// BIFF8 short and long Unicode strings, stored compressed (one byte per character: ASCII only here).
std::string shortString(const std::string& text) {
  std::string s;
  // One byte of character count, then a flags byte of 0 for one byte per character: "Sheet1"
  // becomes 06 00 followed by its six bytes.
  put8(s, static_cast<unsigned>(text.size()));
  put8(s, 0);
  return s + text;
}
std::string longString(const std::string& text) {
  std::string s;
  // Same layout as shortString but with a 16-bit count, the form the shared-string table entries
  // use.
  put16(s, static_cast<unsigned>(text.size()));
  put8(s, 0);
  return s + text;
}

std::string bof(unsigned kind) {
  std::string b;
  // Version word and substream kind come first; the remaining fields are fixed values written
  // unchanged for both kinds.
  put16(b, 0x0600);  // BIFF8
  put16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
  put16(b, 0x0DBB);
  put16(b, 0x07CC);
  put32(b, 0);
  put32(b, 0x06);
  return b;
}

// Body of one font record with the font name as a short string; workbookStream writes five
// identical copies.
std::string font() {
  std::string f;
  put16(f, 200);  // height in twentieths of a point
  put16(f, 0);
  put16(f, 0x7FFF);
  put16(f, 400);
  put16(f, 0);
  put8(f, 0);
  put8(f, 0);
  put8(f, 0);
  put8(f, 0);
  return f + shortString("Arial");
}

std::string xf(unsigned formatIndex, bool style) {
  // A 20-byte XF body; the style flag switches the type word and the last attribute byte, and
  // formatIndex names a built-in number format (callers pass 0, 14, 21 and 22).
  std::string x;
  put16(x, 0);            // font
  put16(x, formatIndex);  // number format
  put16(x, style ? 0xFFF5 : 0x0001);
  put8(x, 0x20);  // alignment
  put8(x, 0);
  put8(x, 0);
  put8(x, style ? 0x00 : 0xF8);
  put32(x, 0);
  put32(x, 0);
  put16(x, 0x20C0);
  return x;
}

// Cell formats of the sheet (XF indices): general, then the built-in date, time and date-time formats.
constexpr unsigned kGeneral = 15;
// These indices hold only because workbookStream writes 15 style XFs first (indices 0 to 14) and
// then the four cell XFs in exactly this order.
constexpr unsigned kDateXf = 16;
constexpr unsigned kTimeXf = 17;
constexpr unsigned kDateTimeXf = 18;

// Sector markers of the compound file, used in the FAT, the header and the directory entries.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr std::uint32_t kFatSector = 0xFFFFFFFDu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
// 512 matches the sector shift of 9 in the header; streams shorter than kMiniCutoff would belong
// in the mini stream, and the same value is written into the header as the cutoff.
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniCutoff = 4096;

// Each entry is 128 bytes. Every name byte is widened to a 16-bit character and the 64-byte name
// field is zero-padded. The length counts the terminator in bytes, so "Workbook" gives (8 + 1) x 2
// = 18. Siblings are always none, and only the root entry has a child.
std::string directoryEntry(const std::string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size) {
  std::string e;
  for (char c : name) put16(e, static_cast<unsigned char>(c));
  e.resize(64, '\0');
  put16(e, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
  put8(e, type);
  put8(e, 1);  // black
  put32(e, kNoStream);
  put32(e, kNoStream);
  put32(e, child);
  e.append(16, '\0');  // class id
  put32(e, 0);         // state bits
  e.append(16, '\0');  // creation and modification times
  put32(e, start);
  put32(e, size);
  put32(e, 0);
  return e;
}

}  // namespace

double serialDay(int year, int month, int day) {
  // Days from civil (proleptic Gregorian), then shifted to 1899-12-30.
  year -= month <= 2 ? 1 : 0;
  // Subtracting 399 first makes the division round toward minus infinity for negative years, so
  // era stays correct before year 0.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  // Months are counted from March so that February's leap day falls at the year's end; January
  // gives (153 x 10 + 2) / 5 = 306. The result for 1970-01-01 is days 0, hence 25569, and
  // 1899-12-30 gives 0.
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097 + doe - 719468;
  return static_cast<double>(days + 25569);
}

// Map order, by row and then column, is the order in which the sheet's cell records are written.
void WorkbookWriter::number(int row, int column, double value) {
  cells_[{row, column}] = {Kind::Number, value, {}};
}
void WorkbookWriter::text(int row, int column, const std::string& value) {
  cells_[{row, column}] = {Kind::Text, 0.0, value};
}
void WorkbookWriter::date(int row, int column, double serial) {
  cells_[{row, column}] = {Kind::Date, serial, {}};
}
void WorkbookWriter::time(int row, int column, double fraction) {
  cells_[{row, column}] = {Kind::Time, fraction, {}};
}
void WorkbookWriter::dateTime(int row, int column, double serial) {
  cells_[{row, column}] = {Kind::DateTime, serial, {}};
}
void WorkbookWriter::formula(int row, int column, double result) {
  cells_[{row, column}] = {Kind::Formula, result, {}};
}
void WorkbookWriter::blank(int row, int column) {
  cells_[{row, column}] = {Kind::Blank, 0.0, {}};
}

std::string WorkbookWriter::workbookStream() const {
  // Shared strings in order of first use.
  std::vector<std::string> strings;
  std::map<std::string, unsigned> index;
  unsigned uses = 0;
  // Strings are numbered by their first cell in map order. For "a" at (1,1) and (2,1) and "b" at
  // (1,2), strings becomes [a, b] and uses becomes 3.
  for (const auto& [at, cell] : cells_) {
    if (cell.kind != Kind::Text) continue;
    ++uses;
    if (index.emplace(cell.text, static_cast<unsigned>(strings.size())).second) strings.push_back(cell.text);
  }

  std::string globals;
  record(globals, 0x0809, bof(0x0005));
  // The FILEPASS body is three words of 1 and 48 filler bytes of one constant, which are not
  // computed from any password.
  if (password_) {
    // An RC4 encryption header: readers see that the workbook needs a password.
    std::string filepass;
    put16(filepass, 1);
    put16(filepass, 1);
    put16(filepass, 1);
    filepass.append(48, '\x5A');
    record(globals, 0x002F, filepass);
  }
  {
    // Code page record, then a date-mode flag of 0, which selects the 1900-based serials that
    // serialDay produces.
    std::string cp;
    put16(cp, 1200);
    record(globals, 0x0042, cp);
    std::string dm;
    put16(dm, 0);
    record(globals, 0x0022, dm);
  }
  for (int i = 0; i < 5; ++i) record(globals, 0x0031, font());
  for (int i = 0; i < 15; ++i) record(globals, 0x00E0, xf(0, true));
  record(globals, 0x00E0, xf(0, false));   // 15 general
  record(globals, 0x00E0, xf(14, false));  // 16 date (m/d/yy)
  record(globals, 0x00E0, xf(21, false));  // 17 time (h:mm:ss)
  record(globals, 0x00E0, xf(22, false));  // 18 date and time (m/d/yy h:mm)
  // The record's body starts 4 bytes after this position, past its type and length; the patch
  // below writes there.
  const std::size_t boundsheetAt = globals.size();
  {
    std::string bs;
    put32(bs, 0);  // the sheet's offset, filled in below
    put16(bs, 0);
    bs += shortString("Sheet1");
    record(globals, 0x0085, bs);
  }
  {
    std::string sst;
    // The total number of text cells comes first, then the number of distinct strings, then the
    // strings themselves.
    put32(sst, uses);
    put32(sst, static_cast<std::uint32_t>(strings.size()));
    for (const auto& s : strings) sst += longString(s);
    record(globals, 0x00FC, sst);
  }
  record(globals, 0x000A, {});

  std::string sheet;
  record(sheet, 0x0809, bof(0x0010));
  {
    // With no cells both stay 0. Because rows are 1-based, lastRow also equals one past the last
    // 0-based row that is written.
    int lastRow = 0, lastColumn = 0;
    for (const auto& [at, cell] : cells_) {
      lastRow = std::max(lastRow, at.first);
      lastColumn = std::max(lastColumn, at.second);
    }
    std::string dim;
    put32(dim, 0);
    put32(dim, static_cast<std::uint32_t>(lastRow));
    put16(dim, 0);
    put16(dim, static_cast<unsigned>(lastColumn));
    put16(dim, 0);
    record(sheet, 0x0200, dim);
  }
  for (const auto& [at, cell] : cells_) {
    std::string body;
    // Cells are stored 1-based but written 0-based.
    put16(body, static_cast<unsigned>(at.first - 1));
    put16(body, static_cast<unsigned>(at.second - 1));
    switch (cell.kind) {
      case Kind::Number:
      case Kind::Date:
      case Kind::Time:
      case Kind::DateTime: {
        const unsigned xfIndex = cell.kind == Kind::Number ? kGeneral
                                 : cell.kind == Kind::Date ? kDateXf
                                 : cell.kind == Kind::Time ? kTimeXf
                                                           : kDateTimeXf;
        put16(body, xfIndex);
        putDouble(body, cell.number);
        record(sheet, 0x0203, body);
        break;
      }
      case Kind::Text:
        put16(body, kGeneral);
        // at() always finds the text, because index was built from the same cells_ map.
        put32(body, index.at(cell.text));
        record(sheet, 0x00FD, body);
        break;
      case Kind::Formula: {
        put16(body, kGeneral);
        putDouble(body, cell.number);
        put16(body, 0x0002);  // calculate on load
        put32(body, 0);
        // =1+2 as tokens: two integers and an addition.
        std::string tokens;
        put8(tokens, 0x1E);
        put16(tokens, 1);
        put8(tokens, 0x1E);
        put16(tokens, 2);
        put8(tokens, 0x03);
        // The token bytes are 3 + 3 + 1 = 7 long.
        put16(body, static_cast<unsigned>(tokens.size()));
        body += tokens;
        record(sheet, 0x0006, body);
        break;
      }
      case Kind::Blank:
        // A blank record carries only the XF index, so the cell has a format but no value.
        put16(body, kGeneral);
        record(sheet, 0x0201, body);
        break;
    }
  }
  record(sheet, 0x000A, {});

  // The sheet follows the globals; its offset goes into the sheet record.
  const std::uint32_t sheetOffset = static_cast<std::uint32_t>(globals.size());
  for (int i = 0; i < 4; ++i)
    globals[boundsheetAt + 4 + static_cast<std::size_t>(i)] = static_cast<char>((sheetOffset >> (8 * i)) & 0xFF);
  return globals + sheet;
}

std::string WorkbookWriter::bytes() const {
  std::string stream = workbookStream();
  // Streams below 4096 bytes would belong in the compound file's mini stream; zero bytes after the last record
  // keep this one a plain stream, and readers stop at the sheet's end record.
  if (stream.size() < kMiniCutoff) stream.resize(kMiniCutoff, '\0');
  // A padded 4096-byte stream needs 8 sectors. The FAT is sector 0, the stream takes sectors 1 to
  // 8 and the directory is sector 9, so there are 10 sectors.
  const std::size_t streamSectors = (stream.size() + kSector - 1) / kSector;
  const std::size_t directorySector = 1 + streamSectors;
  const std::size_t sectors = directorySector + 1;
  // With 128 FAT entries, streamSectors may be at most 126 (64512 bytes). Anything larger returns
  // an empty string, which makes save report failure.
  if (sectors > kSector / 4) return {};  // one FAT sector holds 128 entries: enough for the fixtures

  std::string header;
  // The header comes to exactly 512 bytes: 76 fixed bytes, then 109 DIFAT entries, of which only
  // the first names a FAT sector.
  header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');
  put16(header, 0x003E);
  put16(header, 0x0003);
  put16(header, 0xFFFE);
  put16(header, 9);  // 512-byte sectors
  put16(header, 6);  // 64-byte mini sectors
  header.append(6, '\0');
  put32(header, 0);  // directory sectors (version 3)
  put32(header, 1);  // FAT sectors
  put32(header, static_cast<std::uint32_t>(directorySector));
  put32(header, 0);
  put32(header, static_cast<std::uint32_t>(kMiniCutoff));
  put32(header, kEndOfChain);  // no mini FAT
  put32(header, 0);
  put32(header, kEndOfChain);  // no DIFAT sectors
  put32(header, 0);
  put32(header, 0);  // the FAT is sector 0
  for (int i = 1; i < 109; ++i) put32(header, kFreeSector);

  std::string fat;
  put32(fat, kFatSector);
  // Each stream sector points to the next one; with 8 stream sectors, entries 1 to 7 hold 2 to 8
  // and entry 8 ends the chain.
  for (std::size_t s = 1; s <= streamSectors; ++s) {
    put32(fat, s == streamSectors ? kEndOfChain : static_cast<std::uint32_t>(s + 1));
  }
  put32(fat, kEndOfChain);  // the directory
  while (fat.size() < kSector) put32(fat, kFreeSector);

  std::string data = stream;
  // Only the file data is padded to whole sectors; the directory records the stream's own size,
  // which is at least 4096.
  data.resize(streamSectors * kSector, '\0');

  std::string directory;
  // Child 1 is the Workbook entry. The root has no mini stream, so its start is end-of-chain and
  // its size is 0.
  directory += directoryEntry("Root Entry", 5, 1, kEndOfChain, 0);
  directory += directoryEntry("Workbook", 2, kNoStream, 1, static_cast<std::uint32_t>(stream.size()));
  // The two empty entries bring the directory to four 128-byte entries, exactly the one 512-byte
  // sector that the FAT gives it.
  directory += directoryEntry("", 0, kNoStream, kNoStream, 0);
  directory += directoryEntry("", 0, kNoStream, kNoStream, 0);

  // File order follows the sector numbering: the header, sector 0 (the FAT), the stream sectors,
  // then the directory.
  return header + fat + data + directory;
}

bool WorkbookWriter::save(const std::filesystem::path& path) const {
  const std::string b = bytes();
  // An empty result means the stream was too large for one FAT sector, so nothing is written.
  if (b.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

}  // namespace orvane::decay::testing
