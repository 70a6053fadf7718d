#pragma once
// Lays a report's bands onto pages, one band at a time as its caller prints them, and appends
// each page to the run's page store the moment it is full: only the open page is in memory.
//
//   ReportEngine e(def, folder);
//   e.begin();                    // reads the pictures (after any translation of the definition)
//   for each record: e.detail(band);
//   e.end();                      // footer bands, then the last page
//   e.pageFiles()                 // the pages' names in page order (readPageBytes reads one)
//
// The definition must stay as it is from begin() to end() (the engine reads its controls in place).
// Each call returns false once the run has failed (a picture it cannot read, a page it cannot
// write); error() says why. The caller then drops the run and its folder.
#include "runtime/report/Page.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/ReportDef.h"
#include "runtime/values/Number.h"
#include "runtime/values/Picture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trev {

class ReportEngine {
 public:
  ReportEngine(const ReportDef& def, PageFolder& folder);
  ~ReportEngine();
  ReportEngine(const ReportEngine&) = delete;
  ReportEngine& operator=(const ReportEngine&) = delete;

  bool begin();
  // Prints one detail band (an index the definition returned) with the variables as they are now.
  bool detail(int band);
  // Prints the footer bands and closes the last page; a run without details still gets one page.
  bool end();

  const std::vector<std::string>& pageFiles() const { return files_; }
  int pageCount() const { return int(files_.size()); }
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  // The page being filled (nullptr between pages): only ever one.
  const Page* openPage() const { return page_.get(); }
  // The value a total shows now (its control number); 0 for other controls.
  Number totalValue(int control) const;

 private:
  struct Compiled {
    const ReportControl* def = nullptr;
    std::optional<Picture> picture;
    Number sum;
    long long count = 0;
  };

  bool fail(std::string why);
  void startPage();
  bool finishPage();
  bool fits(int height) const;
  void placeBand(const ReportBand& band, int x, int y);
  void placeControl(const Compiled& c, int x, int y);
  Number totalOf(const Compiled& c) const;
  void tally(int band);
  bool printInBody(int band);

  const ReportDef& def_;
  PageFolder& folder_;
  std::vector<Compiled> controls_;
  std::unique_ptr<Page> page_;
  std::vector<std::string> files_;
  std::string error_;
  int pageNumber_ = 0;
  int cursor_ = 0;         // top of the next band in the body area
  bool bodyUsed_ = false;  // a band already stands in this page's body
  bool begun_ = false, ended_ = false;
};

}  // namespace trev
