#pragma once
// The private folder (mode 0700) that holds one run's page files; removed with its contents
// when the owner is done (preview closed, printed, cancelled).
#include <string>
#include <vector>

namespace trev {

class PageFolder {
 public:
  // Creates a fresh folder under $TMPDIR (or /tmp); throws std::runtime_error when it cannot.
  PageFolder();
  ~PageFolder();
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

  const std::string& path() const { return path_; }
  // The file name of page n (1-based): page-000001.svg, so that names sort in page order;
  // empty once the folder is removed.
  std::string pagePath(int n) const;
  // Deletes the folder and everything in it now; failures are ignored.
  void remove();

 private:
  std::string path_;
};

// Deletes every named file; a file that cannot be deleted is skipped.
void DeletePreviewFiles(const std::vector<std::string>& files);

}  // namespace trev
