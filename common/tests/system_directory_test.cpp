/*
 * Tests where the program's settings folder is placed and that it is created on first use.
 * systemDirectoryFor is given the two environment values directly. systemDirectory reads
 * XDG_CONFIG_HOME itself, so those tests change the variable under an XdgGuard that restores the
 * old value when the test ends.
 */
#include "common/system_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// An absolute XDG_CONFIG_HOME wins, with its trailing slash dropped. An empty or relative one
// falls back to HOME/.config. With no absolute HOME there is no path at all.
TEST(SystemDirectory, LocationFollowsXdgThenHome) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/orvane"},
      {"/cfg/", "/home/u", "/cfg/orvane"},
      {"", "/home/u", "/home/u/.config/orvane"},
      {nullptr, "/home/u/", "/home/u/.config/orvane"},
      {"relative/cfg", "/home/u", "/home/u/.config/orvane"},
      {nullptr, "/", "/.config/orvane"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(systemDirectoryFor(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

// Restores XDG_CONFIG_HOME after a test changed it.
class XdgGuard {
 public:
  // An unset variable stays an empty optional, so the destructor can tell unset apart from empty
  // and unset it again.
  XdgGuard() {
    const char* v = std::getenv("XDG_CONFIG_HOME");
    if (v) saved_ = v;
  }
  ~XdgGuard() {
    if (saved_) {
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  std::optional<std::string> saved_;
};

// The target sits below folders that do not yet exist, so the first call must create the missing
// parents. The second call must accept the folder that now exists.
TEST(SystemDirectory, CreatedOnFirstUse) {
  XdgGuard guard;
  const fs::path base = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "common" / "sysdir";
  fs::remove_all(base);
  ::setenv("XDG_CONFIG_HOME", (base / "deep" / "cfg").c_str(), 1);
  const SystemDirectory dir = systemDirectory();
  ASSERT_TRUE(dir.ok) << dir.message;
  EXPECT_EQ(dir.path, (base / "deep" / "cfg" / "orvane").string());
  EXPECT_TRUE(fs::is_directory(dir.path));
  EXPECT_TRUE(systemDirectory().ok) << "a second use finds it";
}

// A plain file standing where the folder should go must make the call fail with a message that
// names that path.
TEST(SystemDirectory, AFileInTheWayIsReported) {
  XdgGuard guard;
  const fs::path base = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "common" / "sysdir-blocked";
  fs::remove_all(base);
  fs::create_directories(base);
  {
    std::FILE* f = std::fopen((base / "orvane").c_str(), "w");
    std::fclose(f);
  }
  ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
  const SystemDirectory dir = systemDirectory();
  EXPECT_FALSE(dir.ok);
  EXPECT_NE(dir.message.find((base / "orvane").string()), std::string::npos) << dir.message;
}

}  // namespace
}  // namespace orvane
