/*
 * Checks that appendPdfInfo refuses, with a non-empty error string, files it cannot add
 * information to, and that it leaves their bytes exactly as they were.
 */
#include "desktop/pages/PdfInfoUpdate.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trev {
namespace {

using namespace fixture;

// Files it cannot update are refused and left as they were.
TEST(PdfInfoUpdate, RefusesFilesItCannotUpdateAndLeavesThem) {
  PageFolder dir;
  // The cases are an empty file, a header with no PDF body, a trailer naming /Encrypt, a trailer
  // without /Size, a trailer with no startxref, and a cross-reference stream in place of a
  // trailer.
  const std::string cases[] = {
      "",
      "%PDF-1.4\nnot a pdf at all\n",
      "%PDF-1.4\ntrailer\n<< /Size 5 /Root 2 0 R /Encrypt 9 0 R >>\nstartxref\n10\n%%EOF\n",
      "%PDF-1.4\ntrailer\n<< /Root 2 0 R >>\nstartxref\n10\n%%EOF\n",
      "%PDF-1.4\ntrailer\n<< /Size 5 /Root 2 0 R >>\n%%EOF\n",
      "%PDF-1.5\n7 0 obj << /Type /XRef /Size 8 /Root 2 0 R >> stream\nendstream\nstartxref\n9\n%%EOF\n",
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    const std::string path = dir.path() + "/f" + std::to_string(n++) + ".pdf";
    std::ofstream(path, std::ios::binary) << bytes;
    // A non-empty return is the error text; an empty string would mean the update succeeded.
    EXPECT_NE(appendPdfInfo(path, PdfInfo{"t", "c", "p", "s"}), "") << bytes;
    EXPECT_EQ(slurp(path), bytes);
  }
  // A path that does not exist is refused even with empty information.
  EXPECT_NE(appendPdfInfo(dir.path() + "/missing.pdf", PdfInfo{}), "");
}

}  // namespace
}  // namespace trev
