#pragma once
// One run's pages in one file: each page appended behind a short header as the engine finishes
// it, and read back by its name. Creating a file per page cost the kernel more than laying the
// pages out; one file costs one create.
//
// A page's name is the store's path, then "/page-NNNNNN@OFFSET+LENGTH.svg". No real file can
// bear it (the store is a file, not a folder), the previewer, printing and export take it as they
// took a page file's name, and reading it needs nothing but the name: the header before the
// bytes must say the same page and length, so a stale or made-up name reads nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trev {

class PageStore {
 public:
  // Creates the store file (mode 0600; it must not exist yet); throws std::runtime_error when it cannot.
  explicit PageStore(std::string path);
  ~PageStore();
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Appends the next page; its name, or empty when it could not be written whole (error() says
  // why). After a failure nothing more is appended.
  std::string append(std::string_view bytes);
  const std::string& path() const { return path_; }
  int pageCount() const { return pages_; }
  const std::string& error() const { return error_; }
  // Closes the file; the store's folder goes with its owner.
  void close();

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t end_ = 0;
  int pages_ = 0;
  std::string error_;
};

// A page's bytes by its name: a page in a store, or else a page file of its own. Empty when it
// cannot be read, or the store holds no such page there.
std::optional<std::string> readPageBytes(const std::string& name);
// The file a page lives in: its store, or the page file itself.
std::string pageFileOf(const std::string& name);
// The names of the pages a store file holds, in page order; empty when it is no store or is cut
// short. For looking at what a run left on disk.
std::vector<std::string> storedPageNames(const std::string& storePath);

}  // namespace trev
