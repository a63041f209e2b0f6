/*
 * Tests the ENDF decay reader against decay-file text built in code. DecayFileText chains calls
 * that append fixed-column records: a tape line, description records, CONT heads and LIST records
 * split six items per line. cobaltLike uses it to build a full file. The tests check single-field
 * parsing with parseEndfNumber and RTYP-to-text mapping with decayModeText. Through parseEndfDecay
 * they check headers, branches and spectra, skipped continua and covariances, stable and isomeric
 * headers, damaged files whose errors name the line, and CRLF line ends.
 */
#include "nuclides/endf_decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nuclides/tests/test_database.h"

namespace orvane::nuclides {
namespace {

using testing::endfInteger;
using testing::endfLine;
using testing::endfNumber;

// Writes the records of a decay file, numbers as the library writes them.
class DecayFileText {
 public:
  DecayFileText& tape(const std::string& id) {
    // The id is padded to 65 columns after one leading blank; an id longer than 65 characters
    // makes the count wrap and the string construction throw.
    text_ += " " + id + std::string(65 - id.size(), ' ') + "   0 0  0\n";
    return *this;
  }
  DecayFileText& description(double za, double levelEv, const std::string& evalLine, const std::string& distLine) {
    // The first description record carries ZA; the second carries the level energy that the isomer
    // test reads back.
    text_ += endfLine(
        {endfNumber(za), endfNumber(59.9), endfInteger(-1), endfInteger(0), endfInteger(0), endfInteger(0)}, 1, 451);
    text_ += endfLine(
        {endfNumber(levelEv), endfNumber(1.0), endfInteger(0), endfInteger(0), endfInteger(0), endfInteger(6)}, 1, 451);
    text_ += textLine(evalLine);
    text_ += textLine(distLine);
    return *this;
  }
  DecayFileText& head(double za, int liso, int nst, int nsp) {
    // The head is a CONT of ZA, a fixed 59.9, then LISO, NST and NSP in the integer fields; NST 1
    // marks a stable state.
    return cont(endfNumber(za), endfNumber(59.9), 0, liso, nst, nsp);
  }
  DecayFileText& cont(const std::string& c1, const std::string& c2, long l1, long l2, long n1, long n2) {
    text_ += endfLine({c1, c2, endfInteger(l1), endfInteger(l2), endfInteger(n1), endfInteger(n2)});
    return *this;
  }
  // A LIST record: header fields and its items, six per line.
  DecayFileText& list(double c1, double c2, long l1, long l2, long n2, const std::vector<double>& items) {
    // The header's N1 is the item count, so 12 items give a header line and two lines of six.
    cont(endfNumber(c1), endfNumber(c2), l1, l2, static_cast<long>(items.size()), n2);
    for (std::size_t i = 0; i < items.size(); i += 6) {
      std::vector<std::string> fields;
      for (std::size_t k = i; k < items.size() && k < i + 6; ++k) fields.push_back(endfNumber(items[k]));
      text_ += endfLine(fields);
    }
    return *this;
  }
  DecayFileText& raw(const std::string& line) {
    text_ += line;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  static std::string textLine(const std::string& body) {
    // The body must be at most 66 characters, or the padding count wraps.
    return body + std::string(66 - body.size(), ' ') + "9999 1451\n";
  }
  std::string text_;
};

// A Co-60 like file: one B- branch, a gamma block with two lines, a beta block and an X-ray block.
DecayFileText cobaltLike() {
  DecayFileText f;
  // The tape id becomes d.library. The EVAL and DIST text gives the dates the test checks:
  // "EVAL-NOV05" is read as 2005-11-01 and the trailing "20240830" as 2024-08-30.
  f.tape("ENDF/B-VIII.1")
      .description(27060, 0.0, " 27-Co- 60  BNL        EVAL-NOV05 Conversion from ENSDF",
                   " /ENSDF/              DIST-AUG24 REV1-NOV19            20240830")
      .head(27060, 0, 0, 3)
      .list(1.663442e8, 1.2096e4, 0, 0, 0, {9.6769e4, 242.0, 2.5038e6, 352.0, 0.0, 0.0})
      .list(5.0, 1.0, 0, 0, 1, {1.0, 0.0, 2.8239e6, 500.0, 1.0, 0.0})
      .list(0.0, 0.0, 0, 0, 2, {1.0, 0.0, 2.5e6, 352.0, 0.0, 0.0})  // gamma block, LCON 0, NER 2
      .list(1.173228e6, 3.0, 0, 0, 0, {1.0, 0.0, 0.9985, 3e-4, 0.0, 0.0, 1.668e-4, 2e-6, 1.5e-4, 2e-6, 1.465e-5, 2e-7})
      .list(1.332492e6, 4.0, 0, 0, 0,
            {1.0, 0.0, 0.999826, 6e-6, 0.0, 0.0, 1.264e-4, 2e-6, 1.137e-4, 2e-6, 1.1e-5, 2e-7})
      .list(0.0, 1.0, 0, 0, 1, {1.0, 0.0, 9.64e4, 242.0, 0.0, 0.0})  // beta block
      .list(3.181518e5, 500.0, 0, 0, 0, {1.0, 1.0, 0.9988, 3e-4, 0.0, 0.0})
      .list(0.0, 9.0, 0, 0, 1, {1.0, 0.0, 0.8, 0.05, 0.0, 0.0})  // X-ray block
      .list(7.47815e3, 70.0, 0, 0, 0, {1.0, 0.0, 3.19e-5, 3e-6, 0.0, 0.0});
  return f;
}

TEST(EndfNumber, FieldForms) {
  struct Case {
    const char* field;
    bool ok;
    double value;
  };
  // These rows pin the field rules. A number must be right-aligned: "-1.0000+00 " with a trailing
  // blank fails while "-1.000000+0" passes. Blank and empty fields read 0. E-notation is accepted
  // only when right-aligned. An exponent of -400 underflows to 0 and is still accepted.
  const Case cases[] = {
      {" 1.663442+8", true, 1.663442e8},
      {" 9.985000-1", true, 0.9985},
      {" 9.99826-10", true, 9.99826e-10},
      {" 1.55200-12", true, 1.552e-12},
      {"-1.0000+00 ", false, 0.0},
      {"-1.000000+0", true, -1.0},
      {"          6", true, 6.0},
      {"           ", true, 0.0},
      {"", true, 0.0},
      {"   1.0E+00 ", false, 0.0},
      {"    1.0E+00", true, 1.0},
      {"    2.5e-3", true, 0.0025},
      {"  +5", true, 5.0},
      {"2.00000+00 ", false, 0.0},
      {"  1.0+", false, 0.0},
      {"        abc", false, 0.0},
      {"    1.2.3+4", false, 0.0},
      {"   12 34", false, 0.0},
      {" 1.000000-400", true, 0.0},
  };
  for (const auto& c : cases) {
    // Seeded with -99 so that a successful parse which leaves the value untouched shows up as a
    // mismatch.
    double value = -99.0;
    EXPECT_EQ(parseEndfNumber(c.field, value), c.ok) << "field \"" << c.field << "\"";
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << "field \"" << c.field << "\"";
    }
  }
}

TEST(EndfDecayModes, TextOfDecayTypes) {
  struct Case {
    double rtyp;
    const char* text;
  };
  // Each decimal digit of RTYP after the first adds a mode: 1.5 gives digits 1, 5 and "B-N". A
  // repeated digit becomes a count, so 1.55 gives "B-2N" and 1.1 gives "2B-". RTYP 0, 9 and -1
  // give empty text.
  const Case cases[] = {{1.0, "B-"},  {2.0, "EC"},  {3.0, "IT"},    {4.0, "A"},   {5.0, "N"},     {6.0, "SF"},
                        {7.0, "P"},   {1.5, "B-N"}, {1.55, "B-2N"}, {2.7, "ECP"}, {2.77, "EC2P"}, {1.4, "B-A"},
                        {1.1, "2B-"}, {0.0, ""},    {9.0, ""},      {-1.0, ""}};
  for (const auto& c : cases) EXPECT_EQ(decayModeText(c.rtyp), c.text) << "RTYP " << c.rtyp;
  EXPECT_EQ(decayTypeDigits(1.55), (std::vector<int>{1, 5, 5}));
}

TEST(EndfDecayFile, ReadsHeaderModesAndLines) {
  const EndfReadResult r = parseEndfDecay(cobaltLike().text());
  ASSERT_TRUE(r.ok()) << r.error;
  const EndfDecay& d = r.decay;
  EXPECT_EQ(d.z, 27);
  EXPECT_EQ(d.a, 60);
  EXPECT_EQ(d.isomer, 0);
  EXPECT_FALSE(d.stable);
  EXPECT_DOUBLE_EQ(d.halfLifeSeconds, 1.663442e8);
  EXPECT_DOUBLE_EQ(d.halfLifeUncSeconds, 1.2096e4);
  EXPECT_EQ(d.library, "ENDF/B-VIII.1");
  EXPECT_EQ(d.evaluationDate, "2005-11-01");
  EXPECT_EQ(d.distributionDate, "2024-08-30");
  ASSERT_EQ(d.branches.size(), 1u);
  EXPECT_DOUBLE_EQ(d.branches[0].rtyp, 1.0);
  EXPECT_DOUBLE_EQ(d.branches[0].branching, 1.0);
  ASSERT_EQ(d.spectra.size(), 3u);
  EXPECT_EQ(d.spectra[0].type, 0);
  ASSERT_EQ(d.spectra[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(d.spectra[0].lines[0].energyEv, 1.173228e6);
  EXPECT_DOUBLE_EQ(d.spectra[0].lines[0].intensity, 0.9985);
  // kConversion is read from the ninth item of the 1.173228 MeV line's list.
  EXPECT_DOUBLE_EQ(d.spectra[0].lines[0].kConversion, 1.5e-4);
  EXPECT_DOUBLE_EQ(d.spectra[0].lines[1].energyEv, 1.332492e6);
  EXPECT_DOUBLE_EQ(d.spectra[0].lines[1].intensity, 0.999826);
  EXPECT_EQ(d.spectra[1].type, 1);
  EXPECT_DOUBLE_EQ(d.spectra[1].lines[0].energyEv, 3.181518e5);
  EXPECT_EQ(d.spectra[2].type, 9);
}

TEST(EndfDecayFile, SkipsContinuousSpectraAndTheirCovariances) {
  DecayFileText f;
  // The beta block has one discrete line and LCON 2, so a continuum follows it. That continuum has
  // a TAB1 with LCOV 1 and then a covariance list, and the reader must skip both to reach the
  // gamma block.
  f.tape("ENDF/B-VIII.1")
      .head(38090, 0, 0, 2)
      .list(9.1e8, 1e6, 0, 0, 0, {0, 0, 0, 0, 0, 0})
      .list(0.0, 1.0, 0, 0, 1, {1.0, 0.0, 5.46e5, 1e3, 1.0, 0.0})
      .list(0.0, 1.0, 2, 0, 1, {1.0, 0.0, 1.96e5, 100.0, 0.0, 0.0})  // beta: lines and a continuum (LCON 2)
      .list(5.46e5, 1e3, 0, 0, 0, {1.0, 1.0, 1.0, 0.0, 0.0, 0.0})
      .cont(endfNumber(1.0), endfNumber(0.0), 0, 1, 1, 3)  // TAB1 with LCOV 1: one region, three points
      .raw(endfLine({endfInteger(3), endfInteger(2)}))
      .raw(endfLine(
          {endfNumber(0.0), endfNumber(0.0), endfNumber(1e5), endfNumber(1e-6), endfNumber(5.46e5), endfNumber(0.0)}))
      .list(0.0, 0.0, 0, 1, 2, {0.0, 1.0, 5.46e5, 1.0})         // covariance list
      .list(0.0, 0.0, 0, 0, 1, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0})  // gamma block after it
      .list(1.0e5, 1.0, 0, 0, 0, {1.0, 0.0, 0.01, 0.0, 0.0, 0.0});
  const EndfReadResult r = parseEndfDecay(f.text());
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.decay.spectra.size(), 2u);
  EXPECT_EQ(r.decay.spectra[0].lcon, 2);
  ASSERT_EQ(r.decay.spectra[0].lines.size(), 1u);
  EXPECT_EQ(r.decay.spectra[1].type, 0);
  ASSERT_EQ(r.decay.spectra[1].lines.size(), 1u);
  EXPECT_DOUBLE_EQ(r.decay.spectra[1].lines[0].intensity, 0.01);
}

TEST(EndfDecayFile, StableAndIsomerHeaders) {
  DecayFileText stable;
  // NST 1 in the head marks a stable file.
  stable.tape("ENDF/B-VIII.1").head(26056, 0, 1, 0).list(0.0, 0.0, 0, 0, 0, {0, 0, 0, 0, 0, 0});
  const EndfReadResult s = parseEndfDecay(stable.text());
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_TRUE(s.decay.stable);

  DecayFileText isomer;
  isomer.tape("ENDF/B-VIII.1")
      .description(56137, 661659.0, " 56-Ba-137M BNL        EVAL-APR11 Conversion from ENSDF",
                   " /ENSDF/              DIST-AUG24 REV1-NOV19            20240830")
      .head(56137, 1, 0, 0)
      .list(153.12, 0.06, 0, 0, 0, {0, 0, 0, 0, 0, 0})
      .list(5.5, -1.0, 0, 0, 1, {3.0, 0.0, 661659.0, 3.0, 1.0, 0.0});
  const EndfReadResult m = parseEndfDecay(isomer.text());
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.decay.isomer, 1);
  EXPECT_DOUBLE_EQ(m.decay.levelEnergyEv, 661659.0);
  EXPECT_EQ(m.decay.evaluationDate, "2011-04-01");
  EXPECT_TRUE(m.decay.spectra.empty());
}

TEST(EndfDecayFile, DamagedFilesNameTheLine) {
  // Cut after the gamma block's first line record header: the section ends early.
  std::string text = cobaltLike().text();
  // The cut falls right after the first gamma line's header line, so its items are missing and the
  // section ends early.
  const std::size_t cut = text.find(" 1.173228+6");
  ASSERT_NE(cut, std::string::npos);
  const std::size_t endOfLine = text.find('\n', cut);
  const EndfReadResult truncated = parseEndfDecay(text.substr(0, endOfLine + 1));
  EXPECT_FALSE(truncated.ok());
  EXPECT_NE(truncated.error.find("ends early"), std::string::npos) << truncated.error;

  // Shift one record line by one column, as the two misaligned files of the library are.
  std::string shifted = cobaltLike().text();
  const std::size_t at = shifted.find(" 5.000000+0");
  ASSERT_NE(at, std::string::npos);
  // One blank is removed from the start of the branch header's fields and one is inserted nine
  // columns before the line end. The line keeps its length, but every field moves one column left.
  shifted.erase(at, 1);
  shifted.insert(shifted.find('\n', at) - 9, " ");
  const EndfReadResult misaligned = parseEndfDecay(shifted);
  EXPECT_FALSE(misaligned.ok());
  EXPECT_NE(misaligned.error.find("is not a number"), std::string::npos) << misaligned.error;
  EXPECT_EQ(misaligned.error.rfind("line ", 0), 0u) << misaligned.error;

  // Text with no ENDF record at all must fail with "no decay data".
  const EndfReadResult none = parseEndfDecay("just some text\nwithout any record\n");
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error.find("no decay data"), std::string::npos);

  // A decay mode whose final state RFS is no state number (found by fuzzing: it was cast to an integer).
  DecayFileText state;
  state.tape("ENDF/B-VIII.1")
      .head(27060, 0, 0, 0)
      .list(1.663442e8, 1.2096e4, 0, 0, 0, {9.6769e4, 242.0, 2.5038e6, 352.0, 0.0, 0.0})
      .list(5.0, 1.0, 0, 0, 1, {1.0, 2.2e13, 2.8239e6, 500.0, 1.0, 0.0});
  const EndfReadResult rfs = parseEndfDecay(state.text());
  EXPECT_FALSE(rfs.ok());
  EXPECT_NE(rfs.error.find("decay mode 1 has no isomeric state number RFS"), std::string::npos) << rfs.error;

  DecayFileText huge;
  // An N1 of 99999999 must be rejected as an impossible count before any items are read.
  huge.tape("ENDF/B-VIII.1").head(27060, 0, 0, 1).cont(endfNumber(1.0), endfNumber(0.0), 0, 0, 99999999, 0);
  const EndfReadResult counted = parseEndfDecay(huge.text());
  EXPECT_FALSE(counted.ok());
  EXPECT_NE(counted.error.find("impossible item count"), std::string::npos) << counted.error;
}

TEST(EndfDecayFile, AcceptsCrLfLineEnds) {
  std::string text = cobaltLike().text();
  std::string crlf;
  for (char c : text) {
    // Every "\n" becomes "\r\n"; the parse must find the same three spectra.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const EndfReadResult r = parseEndfDecay(crlf);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.decay.spectra.size(), 3u);
}

}  // namespace
}  // namespace orvane::nuclides
