/*
 * Tests OutputFile and beginExport. OutputFile::open checks the target and returns an error
 * message, or an empty string when it accepts. The caller writes to the temporary at tempPath(),
 * and commit() puts those bytes at the target. An OutputFile dropped without commit() leaves no
 * file behind. The tests also cover refusals for a folder, a missing folder and a link under the
 * target's name, and check that beginExport reads the first page but writes nothing.
 */
#include "runtime/report/OutputFile.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trev {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OutputFile, RefusesToOverwriteUnlessTold) {
  PageFolder dir;
  std::string target = dir.path() + "/r.pdf";
  // Seeds an existing target, so both the refusal and the later overwrite can be checked against
  // its bytes.
  std::ofstream(target) << "old";
  {
    OutputFile out;
    // With overwrite false, an existing target is refused by a non-empty message and its bytes
    // stay as they were.
    EXPECT_NE(out.open(target, false), "");
  }
  EXPECT_EQ(slurp(target), "old");
  OutputFile out;
  ASSERT_EQ(out.open(target, true), "");
  std::ofstream(out.tempPath()) << "new";
  EXPECT_EQ(slurp(target), "old");  // untouched until the export is complete
  // The result's path is the target itself, not the temporary, and only now does the target hold
  // the new bytes.
  ExportResult r = out.commit();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.path, target);
  EXPECT_EQ(slurp(target), "new");
}

TEST(OutputFile, AbandonedExportLeavesNothing) {
  PageFolder dir;
  std::string target = dir.path() + "/r.xlsx";
  {
    OutputFile out;
    ASSERT_EQ(out.open(target, false), "");
    std::ofstream(out.tempPath()) << "half";
  }
  // Leaving scope without commit() must remove the temporary too, so the folder ends empty.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OutputFile, ANameAsLongAsTheFileSystemAllowsIsWritten) {
  PageFolder dir;
  // Names up to 255 bytes are tried, so the temporary must have a short name of its own rather
  // than one built from the target's.
  for (std::size_t length : {244u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'r') + ".pdf";
    const std::string target = dir.path() + "/" + name;
    OutputFile out;
    ASSERT_EQ(out.open(target, false), "") << length;
    EXPECT_LT(fs::path(out.tempPath()).filename().string().size(), 32u) << "the temporary's name is short";
    EXPECT_EQ(fs::path(out.tempPath()).parent_path(), fs::path(target).parent_path()) << "beside the target";
    std::ofstream(out.tempPath()) << "report";
    ExportResult r = out.commit();
    EXPECT_TRUE(r.ok) << length << ": " << r.error;
    EXPECT_EQ(slurp(target), "report") << length;
  }
}

TEST(OutputFile, Refusals) {
  PageFolder dir;
  OutputFile out;
  EXPECT_NE(out.open(dir.path(), true), "");                 // a folder
  EXPECT_NE(out.open("/nonexistent/dir/r.pdf", false), "");  // no such folder
}

// An export's target that is a link (to a file of the user's, or to none yet) is never written
// through or replaced, even when overwriting is allowed; the linked file stays as it was.
TEST(OutputFile, ALinkUnderTheNameIsNeitherWrittenThroughNorReplaced) {
  PageFolder dir;
  const std::string mine = dir.path() + "/mine.pdf", made = dir.path() + "/made.pdf";
  std::ofstream(mine) << "mine";
  for (const std::string& to : {mine, made}) {
    const std::string target = dir.path() + "/r-" + fs::path(to).filename().string();
    fs::create_symlink(to, target);
    OutputFile out;
    EXPECT_NE(out.open(target, true), "") << target;
    // The refused open leaves the link a link, pointing where it did.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
  }
  EXPECT_EQ(slurp(mine), "mine");
  EXPECT_FALSE(fs::exists(made));
}

TEST(OutputFile, ExportStartRefusals) {
  PageFolder dir;
  std::string page = dir.path() + "/p1.svg";
  ASSERT_TRUE(writePageSvg(Page{}, page));
  std::string target = dir.path() + "/x.pdf";
  struct Case {
    std::vector<std::string> pages;
    std::string target;
    bool refused;
  };
  // Cases: no pages, an empty target, a page file that does not exist, and one valid page that
  // must be accepted.
  for (const Case& c : {Case{{}, target, true}, Case{{page}, "", true},
                        Case{{dir.path() + "/missing.svg"}, target, true}, Case{{page}, target, false}}) {
    Page first;
    // A nonzero width, so the check below proves beginExport replaced it with the page read from
    // the file.
    first.width = 1;
    OutputFile out;
    // Like open(), beginExport signals success by an empty string.
    EXPECT_EQ(beginExport(c.pages, c.target, false, first, out).empty(), !c.refused) << c.target;
    if (!c.refused) EXPECT_EQ(first, Page{}) << "the first page is read";
  }
  EXPECT_FALSE(fs::exists(target));  // nothing written before the export commits
}

}  // namespace
}  // namespace trev
