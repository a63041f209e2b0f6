/*
 * Reads a spectrum by data file type number. readSpectrumFile first checks that the type exists
 * and that the file name carries the type's required part, then loads the whole file and passes
 * the bytes to parseSpectrum. parseSpectrum hands them to the one format parser for that type. A
 * failure at any step returns at once with a message that begins with the path.
 */
#include "spectra/read_spectrum.h"

#include <filesystem>

#include "common/text_file.h"
#include "spectra/chn_file.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {

// Each known type goes straight to its own parser. An unknown number gets the same message as in
// readSpectrumFile, so callers that already hold bytes get the same check.
ReadResult parseSpectrum(int type, std::string_view bytes, const std::string& path) {
  switch (type) {
    case kTypeChn:
      return parseChn(bytes, path);
    case kTypeWinOxford:
      return parseWinOxford(bytes, path);
    case kTypeDosOxford:
      return parseDosOxford(bytes, path);
    case kTypeLabo:
      return parseLabo(bytes, path);
    case kTypeLaboV154:
      return parseLaboV154(bytes, path);
    case kTypeCanberra35:
      return parseCanberra35(bytes, path);
    case kTypeNaigE560:
      return parseNaigE560(bytes, path);
    case kTypeSpe:
      return parseSpe(bytes, path);
    case kTypeIec1455:
      return parseIec1455(bytes, path);
    case kTypeN42:
      return parseN42(bytes, path);
    case kTypeCnf:
      return parseCnf(bytes, path);
    default:
      return detail::failure(path,
                             "data file type " + std::to_string(type) + " does not exist (" + typeNumberRange() + ")");
  }
}

ReadResult readSpectrumFile(int type, const std::string& path) {
  const SpectrumType* t = findSpectrumType(type);
  if (!t)
    return detail::failure(path,
                           "data file type " + std::to_string(type) + " does not exist (" + typeNumberRange() + ")");
  // Only the last path component is matched, so a directory whose name holds the required part
  // does not let a wrongly named file through.
  const std::string name = std::filesystem::path(path).filename().string();
  if (!nameFitsType(*t, name)) {
    return detail::failure(path, std::string("the name does not contain \"") + t->namePart + "\", as files of type " +
                                     std::to_string(type) + " (" + t->listText + ") must");
  }
  // If the file cannot be read, the loader's message is passed on as it stands, without the path
  // prefix that failure adds, and no parser runs.
  FileBytes file = readWholeFile(path);
  if (!file.ok) {
    ReadResult r;
    r.message = std::move(file.message);
    return r;
  }
  return parseSpectrum(type, file.bytes, path);
}

}  // namespace orvane::spectra
