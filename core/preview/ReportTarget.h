#pragma once
// A report definition as the translator's target: labels translate their text, fields and page
// numbers their picture ("@pPage <<<#p" becomes "@pBladsy <<<#p").
#include "core/lang/TranslationTarget.h"
#include "runtime/report/ReportDef.h"

namespace trev {

class ReportTarget : public TranslationTarget {
 public:
  explicit ReportTarget(ReportDef& r) : r_(r) {}
  int type(int control) const override;
  std::string text(int control) const override;
  std::string message(int) const override { return {}; }
  std::string tip(int) const override { return {}; }
  void setText(int control, std::string_view t) override;
  void setMessage(int, std::string_view) override {}
  void setTip(int, std::string_view) override {}
  std::string listFormat(int) const override { return {}; }
  void setListFormat(int, std::string_view) override {}

 private:
  ReportDef& r_;
};

}  // namespace trev
