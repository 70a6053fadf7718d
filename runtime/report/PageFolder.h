#pragma once
// The private folder (mode 0700) that holds one run's pages: its page store, made with the first
// page, and any page file written into it. Removed with its contents when the owner is done
// (preview closed, printed, cancelled).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

class PageStore;

class PageFolder {
 public:
  // Creates a fresh folder under $TMPDIR (or /tmp); throws std::runtime_error when it cannot.
  PageFolder();
  ~PageFolder();
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

  const std::string& path() const { return path_; }
  // The file name of page n (1-based) as a file of its own: page-000001.svg, so that names sort
  // in page order; empty once the folder is removed.
  std::string pagePath(int n) const;
  // The page store's file ("pages" in the folder); empty once the folder is removed.
  std::string storePath() const;
  // Appends the next page to the store (made on the first); the page's name, or empty with why in error.
  std::string addPage(std::string_view svg, std::string& error);
  // Deletes the folder and everything in it now; failures are ignored.
  void remove();

 private:
  std::string path_;
  std::unique_ptr<PageStore> store_;
  int lock_ = -1;  // held while the folder is this run's
};

// At a start: removes the page folders of report runs that were killed (in $TMPDIR or /tmp, this
// user's, named as PageFolder names them), never one of a run alive in another process, nor one
// made less than minimumAgeSeconds ago (its run may not hold it yet). Returns how many went.
int removeStalePageFolders(int minimumAgeSeconds = 300);

// Deletes the file of every named page (a page store once, however many of its pages are named);
// a file that cannot be deleted is skipped.
void DeletePreviewFiles(const std::vector<std::string>& files);

}  // namespace trev
