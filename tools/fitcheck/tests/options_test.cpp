/*
 * Tests parseOptions, which turns the fitcheck argument list into options or a single error
 * message. --seeds sets the seed count and wins over --quick in either order, --scenario may
 * repeat and gathers names in order, and --show-bad and --first-seed fill their own fields.
 */
#include "tools/fitcheck/options.h"

#include <gtest/gtest.h>

namespace orvane::fitcheck {
namespace {

TEST(Options, DefaultsQuickAndSeeds) {
  // No arguments give kDefaultSeeds, and --quick alone gives kQuickSeeds.
  EXPECT_EQ(parseOptions({}).options.seeds, kDefaultSeeds);
  EXPECT_EQ(parseOptions({"--quick"}).options.seeds, kQuickSeeds);
  EXPECT_EQ(parseOptions({"--seeds", "7", "--quick"}).options.seeds, 7);
  EXPECT_EQ(parseOptions({"--quick", "--seeds", "7"}).options.seeds, 7);
  const auto o = parseOptions({"--scenario", "iso-1e4", "--scenario", "dbl-1e5-s1.0-r3-tail"}).options;
  EXPECT_EQ(o.scenarios, (std::vector<std::string>{"iso-1e4", "dbl-1e5-s1.0-r3-tail"}));
  // The first seed is read as an unsigned whole number large enough for this 15-digit value.
  const auto bad = parseOptions({"--show-bad", "--first-seed", "262925509943215"}).options;
  EXPECT_TRUE(bad.showBad);
  EXPECT_EQ(bad.firstSeed, 262925509943215u);
}

TEST(Options, BadCommandLinesSayWhy) {
  // Each pair is an argument list and the exact error text it must give. Both the range check and
  // the whole-number check name the offending value in quotes.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--seeds"}, "--seeds needs a value"},
      {{"--seeds", "0"}, "--seeds takes a whole number from 1 to 100000, not '0'"},
      {{"--seeds", "12x"}, "--seeds takes a whole number from 1 to 100000, not '12x'"},
      {{"--scenario", ""}, "--scenario needs a name"},
      {{"--fast"}, "unknown argument '--fast'"},
      {{"--first-seed", "0"}, "--first-seed takes a whole number above 0, not '0'"},
      {{"--first-seed", "-3"}, "--first-seed takes a whole number above 0, not '-3'"},
  };
  // An error is compared by its full text, so any change to a message's wording must be matched
  // here.
  for (const auto& [args, message] : cases) EXPECT_EQ(parseOptions(args).error, message);
}

}  // namespace
}  // namespace orvane::fitcheck
