#pragma once
// A page stored as one SVG file: drawable by any SVG renderer and read back exactly.
#include "runtime/report/Page.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trev {

std::string pageToSvg(const Page& page);
std::optional<Page> pageFromSvg(const std::string& svg);

// False when the file cannot be written.
bool writePageSvg(const Page& page, const std::string& path);
// Reads a page by its name (a stored page or a page file); empty when it is missing or is not
// a page written by pageToSvg.
std::optional<Page> readPageSvg(const std::string& path);
// Reads every file in order; on failure names the file in error and returns false.
bool readPageFiles(const std::vector<std::string>& files, std::vector<Page>& pages, std::string& error);
// Reads the files in order and hands each page to use before the next is read, so that a long
// report is held one page at a time. Stops at a file that cannot be read (naming it in error) or
// when use returns false (error left as it was); true when every page was used.
bool readPagesInTurn(const std::vector<std::string>& files, const std::function<bool(const Page&)>& use,
                     std::string& error);

}  // namespace trev
