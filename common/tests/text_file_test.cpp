/*
 * Tests the text-file helpers against real files under the build tree: line splitting, CR LF
 * writing and reading back, the whole-or-nothing save, and the cases readWholeFile refuses. Each
 * test starts from scratchFolder, which empties its own folder first, so a run does not depend on
 * files left by an earlier one.
 */
#include "common/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the build tree for one test.
fs::path scratchFolder(const std::string& name) {
  const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "common" / name;
  // Emptied first, because the tests below count directory entries, and leftovers would change
  // those counts.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Binary mode keeps the bytes as written, so CR LF line ends are compared exactly.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// A CR is treated as part of the line end only before an LF or as the text's last byte. A CR
// inside a line is kept.
TEST(SplitLines, AcceptsCrLfLfAndAMissingLastLineEnd) {
  const SplitCase cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"no last end", "a\r\nb", {"a", "b"}},
      {"mixed", "a\nb\r\nc", {"a", "b", "c"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"empty text", "", {}},
      {"only a line end", "\r\n", {""}},
      {"cut after the CR", "a\r\nb\r", {"a", "b"}},
      {"CR inside a line stays", "a\rb\n", {"a\rb"}},
      {"blanks kept", "  x  \r\n", {"  x  "}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.name;
}

TEST(TextFile, WritesCrLfAndReadsItBack) {
  const fs::path dir = scratchFolder("roundtrip");
  const std::vector<std::string> lines = {"[chn dir]", "/data/", "", "last"};
  ASSERT_TRUE(writeTextFile(dir / "a.inf", lines).ok);
  EXPECT_EQ(fileText(dir / "a.inf"), "[chn dir]\r\n/data/\r\n\r\nlast\r\n");
  const TextLines back = readTextFile(dir / "a.inf");
  ASSERT_TRUE(back.ok) << back.message;
  EXPECT_EQ(back.lines, lines);
}

// Counting the entries checks that the temporary file made by each save was renamed away, leaving
// only x.txt.
TEST(TextFile, SaveReplacesTheOldFileAndLeavesNoTemporary) {
  const fs::path dir = scratchFolder("replace");
  ASSERT_TRUE(saveFileAtomically(dir / "x.txt", "old").ok);
  ASSERT_TRUE(saveFileAtomically(dir / "x.txt", "new").ok);
  EXPECT_EQ(fileText(dir / "x.txt"), "new");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(TextFile, FailedSaveKeepsTheOldFileAndNamesThePath) {
  const fs::path dir = scratchFolder("failed");
  // A folder in the way of the rename: the new content cannot take its place.
  fs::create_directories(dir / "busy" / "inner");
  // The rename onto a non-empty folder fails. The temporary file must then be removed and the
  // folder left untouched, so busy is the only entry left.
  const FileStatus status = saveFileAtomically(dir / "busy", "text");
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find((dir / "busy").string()), std::string::npos) << status.message;
  EXPECT_TRUE(fs::is_directory(dir / "busy" / "inner"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "the temporary file must be removed";

  // A folder that does not exist.
  const FileStatus missing = saveFileAtomically(dir / "nowhere" / "x.txt", "text");
  // Here not even the temporary file can be created, yet the message must still name the path.
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("nowhere"), std::string::npos);
}

TEST(TextFile, FailedSaveInAReadOnlyFolderKeepsTheOldFile) {
  // The superuser is not bound by folder permissions, so the save would succeed and the test would
  // not apply.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path dir = scratchFolder("readonly");
  ASSERT_TRUE(saveFileAtomically(dir / "keep.txt", "old").ok);
  // Without write permission on the folder, no temporary file can be created. Permissions are
  // restored right after the save so that later runs can remove the folder.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const FileStatus status = saveFileAtomically(dir / "keep.txt", "new");
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(fileText(dir / "keep.txt"), "old");
}

// The size limit is inclusive: a 100-byte file is refused with a limit of 99 and accepted with a
// limit of 100.
TEST(TextFile, ReadRefusesMissingFoldersAndOversizedFiles) {
  const fs::path dir = scratchFolder("refuse");
  const FileBytes missing = readWholeFile(dir / "absent.txt");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("absent.txt"), std::string::npos);

  const FileBytes folder = readWholeFile(dir);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.message.find("folder"), std::string::npos);

  ASSERT_TRUE(saveFileAtomically(dir / "big.txt", std::string(100, 'x')).ok);
  const FileBytes big = readWholeFile(dir / "big.txt", 99);
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.message.find("big.txt"), std::string::npos);
  EXPECT_TRUE(readWholeFile(dir / "big.txt", 100).ok);
}

// A FIFO that nobody writes to (or a device) is refused at once: a reader that waited on it would hang for ever.
TEST(TextFile, ReadRefusesFifosAndDevicesWithoutWaiting) {
  const fs::path dir = scratchFolder("fifo");
  // A FIFO with no writer: a blocking open of it for reading would wait.
  ASSERT_EQ(::mkfifo((dir / "x.spe").c_str(), 0600), 0);
  const FileBytes fifo = readWholeFile(dir / "x.spe");
  EXPECT_FALSE(fifo.ok);
  EXPECT_EQ(fifo.message, (dir / "x.spe").string() + ": is a FIFO (named pipe), not a file");
  const FileBytes device = readWholeFile("/dev/zero");
  EXPECT_FALSE(device.ok);
  EXPECT_EQ(device.message, "/dev/zero: is a device or socket, not a file");
}

}  // namespace
}  // namespace orvane
