/*
 * Holds the fixed list of spectrum file types and answers questions about it: lookup by number,
 * the number range for messages, the file dialog filter, and matching file names to types. Each
 * entry's number equals its list position from 1. The list is a function-local static built on the
 * first call, so returned references and pointers stay valid for the rest of the program.
 */
#include "spectra/spectrum_types.h"

#include <algorithm>
#include <cctype>

namespace orvane::spectra {

const std::vector<SpectrumType>& spectrumTypes() {
  static const std::vector<SpectrumType> kTypes = {
      {kTypeChn, "ORTEC, SEIKO (*.chn)", "ORTEC, SEIKO (chn)|*.chn", "", -1},
      {kTypeWinOxford, "Win Oxford (*.asc)", "Win Oxford (asc)|*.asc", ".asc", 444},
      {kTypeDosOxford, "DOS Oxford (*.asc)", "DOS Oxford (asc)|*.asc", ".asc", 445},
      {kTypeLabo, "Labo (binary)(*.dat)", "Labo (binary)|*.dat", ".dat", 101},
      {kTypeLaboV154, "Labo v1.54(binary)(*.dat)", "Labo v1.54(binary)|*.dat", ".dat", 101},
      {kTypeCanberra35, "CANBERRA35+ RS232C(*.txt)", "CANBERRA35+ RS232C (txt)|*.txt", ".txt", 445},
      {kTypeNaigE560, "NAIG E-560  RS232C(*.txt)", "NAIG E-560  RS232C (txt)|*.txt", ".txt", 560},
      {kTypeSpe, "IAEA/ORTEC SPE (*.spe)", "IAEA/ORTEC SPE (spe)|*.spe", ".spe", 1},
      {kTypeIec1455, "IEC 1455 text (*.iec)", "IEC 1455 text (iec)|*.iec", ".iec", 1},
      {kTypeN42, "ANSI N42.42 XML (*.n42)", "ANSI N42.42 XML (n42)|*.n42", ".n42", 1},
      {kTypeCnf, "CNF binary (*.cnf)", "CNF binary (cnf)|*.cnf", ".cnf", 1},
  };
  return kTypes;
}

const SpectrumType* findSpectrumType(int number) {
  for (const auto& t : spectrumTypes()) {
    if (t.number == number) return &t;
  }
  return nullptr;
}

std::string typeNumberRange() {
  // This relies on the numbers running from 1 to size without gaps, as the list does, so 11
  // entries give "1 to 11".
  return "1 to " + std::to_string(spectrumTypes().size());
}

std::string allTypesFilter() {
  std::string filter;
  for (const auto& t : spectrumTypes()) {
    if (!filter.empty()) filter += "|";
    filter += t.filterText;
  }
  return filter + "|All File|*.*";
}

bool nameFitsType(const SpectrumType& type, std::string_view fileName) {
  const std::string_view part = type.namePart;
  // CHN has an empty name part, so every file name fits it.
  if (part.empty()) return true;
  const auto it = std::search(fileName.begin(), fileName.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != fileName.end();
}

int typeForFileName(std::string_view fileName) {
  int found = 0;
  for (const auto& t : spectrumTypes()) {
    // CHN's name part is empty so that nameFitsType accepts any name, which is why its extension
    // is supplied here.
    const std::string_view part = t.number == kTypeChn ? std::string_view(".chn") : std::string_view(t.namePart);
    if (part.empty() || fileName.size() < part.size()) continue;
    const std::string_view tail = fileName.substr(fileName.size() - part.size());
    const bool same = std::equal(tail.begin(), tail.end(), part.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    if (!same) continue;
    // For example, "X.ASC" matches both Win Oxford and DOS Oxford, so the result is 0.
    if (found != 0) return 0;  // shared by two types
    found = t.number;
  }
  return found;
}

std::string baseNameOf(std::string_view fileName) {
  // The last four characters are dropped without checking for a dot: "a.chn" gives "a", and "abc"
  // gives an empty text.
  if (fileName.size() <= 4) return {};
  return std::string(fileName.substr(0, fileName.size() - 4));
}

}  // namespace orvane::spectra
