// Missing or damaged content files must not stop the game: the tables are read during
// static initialisation, so the check runs this test program again with its content
// directory pointed at such files, and the child looks at what it got.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "state/cups.h"
#include "state/exchange.h"
#include "state/team.h"

namespace {

namespace fs = std::filesystem;
using state::Exchange;

// The parent sets this variable to "missing" or "damaged" on the child's command line. Both tests
// read it to learn which process they are in, so exactly one of them does its work.
constexpr const char* kChildVar = "TESSARO_DAMAGED_CONTENT_CHILD";

bool all_texts_empty() {
  for (const auto* t : {&Exchange::language_it, &Exchange::language_en, &Exchange::language_es,
                        &Exchange::language_fr, &Exchange::language_de}) {
    for (const auto& s : *t) {
      if (!s.empty()) return false;
    }
  }
  return true;
}

bool logged(const std::string& part) {
  for (const auto& l : engine::LogSinks::captured()) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

// Runs only inside the child started below.
TEST(DamagedContent, Child) {
  // In an ordinary run the variable is unset and the test skips, since the real content directory
  // would fail the checks for empty tables.
  const char* mode = std::getenv(kChildVar);
  if (!mode) GTEST_SKIP() << "runs only as the child of DamagedContent.GameStillStarts";
  const fs::path dir = engine::Paths::content_dir();
  EXPECT_TRUE(all_texts_empty());
  EXPECT_EQ(Exchange::text(5), "");
  // The table keeps kLevels rows even when no file could be read. This is an ASSERT because the
  // fixed indexes below, up to 399, would otherwise reach past the end.
  ASSERT_EQ(state::Team::teams.size(), static_cast<std::size_t>(state::kLevels));
  EXPECT_TRUE(state::Cups::coppe.empty());
  EXPECT_TRUE(Exchange::ISO_countries.empty());
  if (std::string(mode) == "missing") {
    EXPECT_TRUE(logged("ui texts " + (dir / "ui_texts.tsv").string() +
                       ": cannot be read; all texts left empty"));
    EXPECT_TRUE(logged("content table " + (dir / "teams.tsv").string() + ": cannot be read"));
    EXPECT_EQ(state::Team::teams[399][0], "");
  } else {
    // The damaged header has only two columns, so the whole file is refused and its row "0,
    // LEVELS" is not taken either.
    EXPECT_TRUE(logged("ui texts " + (dir / "ui_texts.tsv").string() +
                       ": line 1: header is not slot, it, en, es, fr, de; all texts left empty"));
    EXPECT_TRUE(logged("content table " + (dir / "teams.tsv").string() +
                       " line 2: 1 columns instead of 5, line skipped"));
    EXPECT_TRUE(
        logged("content table " + (dir / "teams.tsv").string() + ": 2 rows instead of 400"));
    EXPECT_EQ(state::Team::teams[1][0], "Roma");
    EXPECT_EQ(state::Team::teams[2][0], "");
  }
}

// Returns the child's stdout and stderr as one text. The status is written only once the child was
// started, so the caller must set it to a failing value first.
std::string run_child(const char* mode, const fs::path& content, int* status) {
  char exe[4096];
  // readlink adds no terminator, so one byte of the buffer is held back for it.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = '\0';
  const std::string cmd = std::string(kChildVar) + "=" + mode + " TESSARO_CONTENT_DIR='" +
                          content.string() + "' '" + exe +
                          "' --gtest_filter=DamagedContent.Child 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::size_t got = std::fread(buf, 1, sizeof buf, p)) out.append(buf, got);
    *status = ::pclose(p);
  }
  return out;
}

TEST(DamagedContent, GameStillStarts) {
  // Without this skip, a child run without the filter would start children of its own.
  if (std::getenv(kChildVar)) GTEST_SKIP();
  // The process id keeps test programs running at the same time out of each other's directories.
  const fs::path root =
      fs::temp_directory_path() / ("tessaro-content-" + std::to_string(::getpid()));
  fs::create_directories(root / "missing");
  fs::create_directories(root / "damaged");
  std::ofstream(root / "damaged" / "ui_texts.tsv") << "slot\ten\n0\tLEVELS\n";
  std::ofstream(root / "damaged" / "teams.tsv")
      << "Juventus\tJuventus Football Club\t\tBianco|Nero\tITA\nbroken\n"
         "Roma\tAssociazione Sportiva Roma\t\tGiallo|Rosso\tITA\n";
  // A file of zero bytes: it can be opened but holds no rows, and the child expects no cups in
  // either mode.
  std::ofstream(root / "damaged" / "cups.tsv") << "";

  for (const char* mode : {"missing", "damaged"}) {
    int status = -1;
    const std::string out = run_child(mode, root / mode, &status);
    EXPECT_EQ(status, 0) << mode << ":\n" << out;
    // A skipped test also exits with 0, so the summary line must show that one test really passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << mode << ":\n" << out;
  }
  fs::remove_all(root);
}

}  // namespace
