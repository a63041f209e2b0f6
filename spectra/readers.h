#pragma once

#include <string>
#include <string_view>

#include "spectra/spectrum.h"

namespace orvane::spectra {

// One parser per analyser format. Each takes the whole file's bytes and its path (for messages), starts from the
// reset record with the format's MCA number and fills it. None reads past the data it is given; a missing keyword,
// a truncated file, a channel count beyond the format's limit or a field that is not a number makes it fail with a
// message naming the file and the reason.

// Win Oxford text (.asc).
ReadResult parseWinOxford(std::string_view bytes, const std::string& path);
// DOS Oxford text (.asc).
ReadResult parseDosOxford(std::string_view bytes, const std::string& path);
// Labo binary (.dat): the identification text stands at offset 864.
ReadResult parseLabo(std::string_view bytes, const std::string& path);
// Labo v1.54 binary (.dat): the identification text stands at offset 0.
ReadResult parseLaboV154(std::string_view bytes, const std::string& path);
// CANBERRA Series 35+ serial dump (.txt).
ReadResult parseCanberra35(std::string_view bytes, const std::string& path);
// NAIG E-560 serial dump (.txt).
ReadResult parseNaigE560(std::string_view bytes, const std::string& path);
// IAEA/ORTEC ASCII SPE (.spe).
ReadResult parseSpe(std::string_view bytes, const std::string& path);
// IEC 1455 text records (.iec): "A004" and 64 characters per line.
ReadResult parseIec1455(std::string_view bytes, const std::string& path);
// ANSI N42.42 XML (.n42), the 2012 layout and the older 2006 one: the first foreground gamma spectrum.
ReadResult parseN42(std::string_view bytes, const std::string& path);
// CNF binary (.cnf): the parameter, sample-text and channel-data blocks.
ReadResult parseCnf(std::string_view bytes, const std::string& path);

}  // namespace orvane::spectra
