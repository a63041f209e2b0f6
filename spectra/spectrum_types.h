#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::spectra {

// Data file types by their position in the type list. Types 8 to 11 came after the first seven, each appended at
// the end, so option files that store a position keep their meaning.
enum SpectrumTypeNumber : int {
  kTypeChn = 1,
  kTypeWinOxford = 2,
  kTypeDosOxford = 3,
  kTypeLabo = 4,
  kTypeLaboV154 = 5,
  kTypeCanberra35 = 6,
  kTypeNaigE560 = 7,
  kTypeSpe = 8,
  kTypeIec1455 = 9,
  kTypeN42 = 10,
  kTypeCnf = 11,
  kLastSpectrumType = kTypeCnf,
};

struct SpectrumType {
  int number = 0;
  const char* listText = "";    // as the type list shows it
  const char* filterText = "";  // caption and pattern for the file dialogs
  const char* namePart = "";    // what a file name must contain (letter case ignored); empty: anything
  int mcaNumber = 0;            // MCA number written to the CHN file; -1: as in the file
};

// The types in list order, numbered from 1.
const std::vector<SpectrumType>& spectrumTypes();

// The type of a list position, or null.
const SpectrumType* findSpectrumType(int number);

// "1 to N" for messages about a type number, N the last type of the list.
std::string typeNumberRange();

// The open dialog filter of all types followed by "All File|*.*".
std::string allTypesFilter();

// Whether a file name contains the type's required part, ignoring letter case.
bool nameFitsType(const SpectrumType& type, std::string_view fileName);

// The type a file name's extension stands for when only one type uses it (".chn" 1, ".spe" 8, ".iec" 9, ".n42" 10,
// ".cnf" 11, letter case ignored); 0 for the extensions several types share (".asc", ".dat", ".txt") and any other.
int typeForFileName(std::string_view fileName);

// The file name without its last four characters (".asc" and the like): the name of the converted CHN file and
// of the report. Empty when the name has four characters or fewer.
std::string baseNameOf(std::string_view fileName);

}  // namespace orvane::spectra
