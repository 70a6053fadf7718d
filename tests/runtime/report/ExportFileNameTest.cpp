#include "runtime/report/ExportFileName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trev {
namespace {

std::string cwd() { return std::filesystem::current_path().string(); }

TEST(DefaultFilePath, CompletesNames) {
  struct Case {
    std::string typed;
    DefaultFolder folder;
    bool allowCommas;
    std::string expected;
  };
  const Case cases[] = {
      {"AmortReport.pdf", {}, false, cwd() + "/AmortReport.pdf"},
      {"AmortReport.pdf   ", {}, false, cwd() + "/AmortReport.pdf"},  // a padded field
      {"Report 2024,1.pdf", {}, false, cwd() + "/Report 2024_1.pdf"},
      {"Report 2024,1.pdf", {}, true, cwd() + "/Report 2024,1.pdf"},
      {"/home/a,b/x,y.pdf", {}, false, "/home/a,b/x_y.pdf"},  // commas in folders are left alone
      {"Report/2024,1.pdf", {}, false, "Report/2024_1.pdf"},  // a relative folder: the export completes it
      {"x.pdf", {-2, "/srv/out"}, false, "/srv/out/x.pdf"},
      {"x.pdf", {-2, "/srv/out/"}, false, "/srv/out/x.pdf"},
      {"x.pdf", {-2, ""}, false, cwd() + "/x.pdf"},
      {"x.pdf", {5, ""}, false, cwd() + "/x.pdf"},
      // Only -2 takes the named folder: the current directory, and the other systems' folders, do not.
      {"x.pdf", {-1, "/srv/out"}, false, cwd() + "/x.pdf"},
      {"x.pdf", {5, "/srv/out"}, false, cwd() + "/x.pdf"},
      {"x.pdf", {-3, "/srv/out"}, false, cwd() + "/x.pdf"},
      {"x.pdf", {0, "/srv/out"}, false, cwd() + "/x.pdf"},
      {"", {}, false, ""},
      {"    ", {}, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFilePath(c.typed, c.folder, c.allowCommas), c.expected) << c.typed;
}

TEST(ExportFilePath, AddsExtensionAndFolder) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"AmortReport", cwd() + "/AmortReport.pdf"},
      {"AmortReport.pdf", cwd() + "/AmortReport.pdf"},
      {"/out/x", "/out/x.pdf"},
      {"/out/x.PDF", "/out/x.PDF"},
      {"/out.d/x", "/out.d/x.pdf"},  // a dot in the folder is no extension
      {"sub/x", cwd() + "/sub/x.pdf"},
      {"/out/", ""},
      {"/out/..", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportFilePath(c.name, ".pdf"), c.expected) << c.name;
}

}  // namespace
}  // namespace trev
