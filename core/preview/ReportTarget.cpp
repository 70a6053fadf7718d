/*
 * Presents a report definition to the translator as if it were a window, with control 0 as the
 * window itself. Labels give and take their text; fields and page numbers give and take their
 * picture; lines and boxes carry none. Registered report definitions are kept in a function-local
 * static list, guarded by a mutex and handed out sorted.
 */
#include "core/preview/ReportTarget.h"

#include "runtime/values/Picture.h"
#include "runtime/window/Events.h"

namespace trev {

int ReportTarget::type(int control) const {
  if (control == 0) return windowTypeCode;
  const ReportControl* c = r_.find(control);
  if (!c) return 0;
  switch (c->kind) {
    case ReportControlKind::Line: return typeCode(ControlKind::Line);
    case ReportControlKind::Box: return typeCode(ControlKind::Box);
    // Labels, fields and page numbers all count as strings, and a number with no control counts as
    // type 0.
    default: return typeCode(ControlKind::String);
  }
}

std::string ReportTarget::text(int control) const {
  // A report has no caption to translate.
  if (control == 0) return {};
  const ReportControl* c = r_.find(control);
  if (!c) return {};
  if (c->kind == ReportControlKind::Label) return c->text;
  if (c->kind == ReportControlKind::Field || c->kind == ReportControlKind::PageNumber) return c->picture;
  return {};
}

void ReportTarget::setText(int control, std::string_view t) {
  if (control == 0) return;
  ReportControl* c = r_.find(control);
  if (!c) return;
  if (c->kind == ReportControlKind::Label) {
    c->text = std::string(t);
  } else if (c->kind == ReportControlKind::Field || c->kind == ReportControlKind::PageNumber) {
    // A translated picture the picture engine cannot read would fail the whole run: keep ours.
    try {
      // The Picture is built only as a check: when it throws, the old picture stays and the
      // translation is dropped without a word.
      Picture check{std::string(t)};
      c->picture = std::string(t);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace trev

#include <algorithm>
#include <mutex>

#include "core/preview/ReportRegistry.h"

namespace trev {
namespace {
std::mutex registryMutex;
std::vector<RegisteredReport>& registry() {
  static std::vector<RegisteredReport> r;
  return r;
}
}  // namespace

void registerReportDef(std::string procedure, std::function<ReportDef()> make) {
  std::lock_guard<std::mutex> lock(registryMutex);
  registry().push_back({std::move(procedure), std::move(make)});
}

std::vector<RegisteredReport> reportDefinitions() {
  std::lock_guard<std::mutex> lock(registryMutex);
  // The copy is sorted, not the list, so registration order stays as it was; duplicate names are
  // kept.
  std::vector<RegisteredReport> r = registry();
  std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.procedure < b.procedure; });
  return r;
}

}  // namespace trev
