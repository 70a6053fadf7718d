#pragma once
// Small report pages for the output tests, and a way to run the real clients on the results.
#include "runtime/report/Page.h"
#include "runtime/report/PageFolder.h"
#include "runtime/report/PageSvg.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trev::fixture {

// Page n of an amortisation-like report: a centred title, column headings, three rows of
// a date-like text, a word and two right-aligned amounts, a footer line with the page number.
inline Page reportPage(int n, Orientation o = Orientation::Portrait) {
  Page p(8500, 11000, o);
  auto text = [&](int x, int y, std::string s, TextAlign a = TextAlign::Left, bool bold = false) {
    p.add(TextRun{x, y, std::move(s), "Arial", 10, {bold, false, false}, 0, a});
  };
  text(p.width / 2, 600, "Loan Schedule", TextAlign::Center, true);
  text(500, 1000, "Period", TextAlign::Left, true);
  text(1500, 1000, "Item", TextAlign::Left, true);
  text(4500, 1000, "Payment", TextAlign::Right, true);
  text(6500, 1000, "Balance", TextAlign::Right, true);
  p.add(PageLine{500, 1050, 6500, 1050, 10, 0});
  for (int r = 0; r < 3; ++r) {
    int y = 1300 + r * 200;
    int period = (n - 1) * 3 + r + 1;
    text(500, y, "P" + std::to_string(period));
    text(1500, y, "row" + std::to_string(period) + "of" + std::to_string(n));
    text(4500, y, "1,234.5" + std::to_string(r), TextAlign::Right);
    text(6500, y, std::to_string(10000 - period) + ".00", TextAlign::Right);
  }
  text(500, 10500, "Page " + std::to_string(n), TextAlign::Left);
  return p;
}

// Writes pages 1..count into the folder and returns the file names.
inline std::vector<std::string> writeReport(const PageFolder& folder, int count,
                                            Orientation o = Orientation::Portrait) {
  std::vector<std::string> files;
  for (int n = 1; n <= count; ++n) {
    files.push_back(folder.pagePath(n));
    writePageSvg(reportPage(n, o), files.back());
  }
  return files;
}

struct Shell {
  int status = -1;
  std::string out;  // standard output and error together
};

// Runs a shell command; quote arguments with q().
inline Shell shell(const std::string& command) {
  Shell r;
  FILE* f = ::popen((command + " 2>&1").c_str(), "r");
  if (!f) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) r.out.append(buf.data(), n);
  int st = ::pclose(f);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline std::string q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// LibreOffice's CSV filter: commas, quotes, UTF-8, cells written as they are shown.
inline const std::string kCsvAsShown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true";

// LibreOffice headless conversion with a profile of its own, so parallel tests don't clash.
// Returns the converted file's text, or "" when the conversion failed.
inline std::string convertWithOffice(const std::string& file, const std::string& filter, const std::string& ext,
                                     const std::string& workDir) {
  std::string profile = workDir + "/lo-profile";
  Shell r = shell("HOME=" + q(workDir) + " soffice --headless --norestore -env:UserInstallation=file://" + profile +
                  " --convert-to " + q(filter) + " --outdir " + q(workDir + "/converted") + " " + q(file));
  std::string stem = std::filesystem::path(file).stem().string();
  std::string out = workDir + "/converted/" + stem + "." + ext;
  if (!std::filesystem::exists(out)) return {};
  return slurp(out);
}

}  // namespace trev::fixture
