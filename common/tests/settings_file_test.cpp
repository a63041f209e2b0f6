/*
 * Tests the settings-file readers and writers. SectionReader moves a cursor forward through lines
 * to headers that match exactly. splitFreeFields cuts a line into fields separated by commas or
 * blanks, honouring quotes. FreeFieldReader reads typed fields one after another following a
 * quoted header. The writing helpers must produce text that the splitter reads back unchanged.
 */
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include "common/number_parse.h"

namespace orvane {
namespace {

// seek searches only forward from the cursor, while seekFromStart rewinds first. nextValueLine
// stops at a line that starts with "[", whereas nextLine returns any line.
TEST(SectionReader, FindsHeadersInFileOrderOnly) {
  SectionReader r({"[b]", "2", "[a]", "1", "[c]", "3"});
  ASSERT_TRUE(r.seek("[a]"));
  EXPECT_EQ(r.nextValueLine(), "1");
  EXPECT_FALSE(r.seek("[b]")) << "a section before one already read is not found";
  ASSERT_TRUE(r.seek("[c]")) << "a failed search keeps the position, so later sections are still found";
  EXPECT_EQ(r.nextValueLine(), "3");
  EXPECT_EQ(r.nextValueLine(), std::nullopt);
  ASSERT_TRUE(r.seekFromStart("[b]"));
  EXPECT_EQ(r.nextLine(), "2");
  EXPECT_EQ(r.nextValueLine(), std::nullopt) << "a line beginning with [ ends the values";
  EXPECT_EQ(r.nextLine(), "[a]");
}

// Leading or trailing blanks and a change of case all miss. The first three headers are therefore
// skipped, and the value after the fourth is read.
TEST(SectionReader, HeaderMustMatchTheWholeLineExactly) {
  SectionReader r({"[chn dir] ", "/x/", " [chn dir]", "/y/", "[CHN DIR]", "/z/", "[chn dir]", "/w/"});
  ASSERT_TRUE(r.seek("[chn dir]"));
  EXPECT_EQ(r.nextLine(), "/w/");
}

struct FieldsCase {
  const char* line;
  std::vector<std::string> texts;
  std::vector<bool> quoted;
};

// Both commas and runs of blanks separate fields, and blanks around a field are dropped. An empty
// field between commas or after the last comma is kept. A quoted field keeps its commas and
// trailing blanks, and an unclosed quote runs to the end of the line. An empty or all-blank line
// gives no fields.
TEST(FreeFields, SplitTable) {
  const FieldsCase cases[] = {
      {"\"[system dir]\"", {"[system dir]"}, {true}},
      {"1,2,3,4", {"1", "2", "3", "4"}, {false, false, false, false}},
      {"00 01 02 ", {"00", "01", "02"}, {false, false, false}},
      {" 1 , 2 ,3", {"1", "2", "3"}, {false, false, false}},
      {"1,,3", {"1", "", "3"}, {false, false, false}},
      {"1,", {"1", ""}, {false, false}},
      {"\"a, b\",7", {"a, b", "7"}, {true, false}},
      {"100,200,300,400,\"remark   \"", {"100", "200", "300", "400", "remark   "}, {false, false, false, false, true}},
      {"\"open", {"open"}, {true}},
      {"", {}, {}},
      {"   ", {}, {}},
  };
  for (const auto& c : cases) {
    const auto fields = splitFreeFields(c.line);
    ASSERT_EQ(fields.size(), c.texts.size()) << c.line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].text, c.texts[i]) << c.line << " field " << i;
      EXPECT_EQ(fields[i].quoted, c.quoted[i]) << c.line << " field " << i;
    }
  }
}

// Headers are quoted fields that are looked up by their text without the quotes. Reading continues
// across line ends: the count, the six positions and the name come from two lines. After the last
// field, and after a header that is not found, no text is returned.
TEST(FreeFieldReader, LooksSectionsUpByKeyFromTheStart) {
  const std::vector<std::string> lines = {"\"[ene cal]\"",
                                          "0,.5,0,1",
                                          "\"[system dir]\"",
                                          "\"C:\\WINDOWS\"",
                                          "\"[pk pos]\"",
                                          "1",
                                          "10,20,30,40,50,60,\"peak one                \""};
  FreeFieldReader r(lines);
  ASSERT_TRUE(r.seekFromStart("[system dir]"));
  EXPECT_EQ(r.nextText(), "C:\\WINDOWS");
  ASSERT_TRUE(r.seekFromStart("[ene cal]"));
  EXPECT_EQ(r.nextNumber(), 0.0);
  EXPECT_EQ(r.nextNumber(), 0.5);
  EXPECT_EQ(r.nextNumber(), 0.0);
  EXPECT_EQ(r.nextInteger(), 1);
  ASSERT_TRUE(r.seekFromStart("[pk pos]"));
  EXPECT_EQ(r.nextInteger(), 1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(r.nextInteger(), 10 * k);
  EXPECT_EQ(r.nextText(), "peak one                ");
  EXPECT_EQ(r.nextText(), std::nullopt);
  EXPECT_FALSE(r.seekFromStart("[form pos]"));
  EXPECT_EQ(r.nextText(), std::nullopt);
}

// A field that is not a number still moves the reader on, so the following read gets 5.
// 99999999999 is refused as an integer and also gives nothing.
TEST(FreeFieldReader, ANonNumberIsConsumedAndReportedEmpty) {
  FreeFieldReader r({"abc,5,99999999999"});
  EXPECT_EQ(r.nextNumber(), std::nullopt);
  EXPECT_EQ(r.nextInteger(), 5);
  EXPECT_EQ(r.nextInteger(), std::nullopt);
}

// plainNumber must use no exponent and no blanks, yet every value, including 1/3 and -1e-300, must
// read back through numberField as the same double. quotedField turns inner double quotes into
// single ones, so a quoted field cannot end early.
TEST(FreeFormatWriting, NumbersReadBackExactlyAndQuotesAreSafe) {
  const double values[] = {0.0, -0.0, 3.0, -0.25, 1234.5, 0.1, 1.0 / 3.0, 2.6e-7, 6.02e23, -1e-300};
  for (double v : values) {
    const std::string text = plainNumber(v);
    EXPECT_EQ(text.find_first_of(" eE"), std::string::npos) << text;
    EXPECT_EQ(numberField(text), v) << text;
  }
  EXPECT_EQ(plainNumber(3.0), "3");
  EXPECT_EQ(plainNumber(-0.25), "-0.25");
  EXPECT_EQ(quotedField("say \"hi\""), "\"say 'hi'\"");
  EXPECT_EQ(freeFormatLine({quotedField("a"), plainNumber(1), plainNumber(2.5)}), "\"a\",1,2.5");
  const auto back = splitFreeFields(freeFormatLine({quotedField("x, y"), plainNumber(-7)}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].text, "x, y");
  EXPECT_EQ(back[1].text, "-7");
}

}  // namespace
}  // namespace orvane
