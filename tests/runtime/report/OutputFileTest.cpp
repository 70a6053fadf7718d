#include "runtime/report/OutputFile.h"
#include "runtime/report/PageFolder.h"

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
  std::ofstream(target) << "old";
  {
    OutputFile out;
    EXPECT_NE(out.open(target, false), "");
  }
  EXPECT_EQ(slurp(target), "old");
  OutputFile out;
  ASSERT_EQ(out.open(target, true), "");
  std::ofstream(out.tempPath()) << "new";
  EXPECT_EQ(slurp(target), "old"); // untouched until the export is complete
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
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OutputFile, Refusals) {
  PageFolder dir;
  OutputFile out;
  EXPECT_NE(out.open(dir.path(), true), "");                 // a folder
  EXPECT_NE(out.open("/nonexistent/dir/r.pdf", false), ""); // no such folder
  EXPECT_NE(exportRefusal({}, "/tmp/x.pdf"), "");
  EXPECT_NE(exportRefusal({"p1.svg"}, ""), "");
  EXPECT_EQ(exportRefusal({"p1.svg"}, "/tmp/x.pdf"), "");
}

} // namespace
} // namespace trev
