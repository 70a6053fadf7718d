// Fuzz target for the picture engine: the input's first line is a picture, the rest a text.
// The text is shown through the picture (as text and as a number), entered through it, and
// stored through DEFORMAT into each kind of variable. A refused picture or entry is expected;
// a crash, a sanitizer report, a shown text not exactly the picture's width, or an entry
// whose shown text does not enter back as the same value is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/Decimal.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Strings.h"
#include "runtime/values/Var.h"

using namespace trev;

namespace {

[[noreturn]] void finding(const Picture& p, std::string_view what, std::string_view shown) {
  std::fprintf(stderr, "picture \"%s\": %.*s: \"%.*s\"\n", p.text().c_str(), static_cast<int>(what.size()), what.data(),
               static_cast<int>(shown.size()), shown.data());
  std::abort();
}

void checkWidth(const Picture& p, const std::string& shown, std::string_view what) {
  if (LEN(shown) != static_cast<std::size_t>(p.width())) finding(p, what, shown);
}

template <typename T>
void throughVariable(const Picture& p, std::string_view text, T value) {
  Var v(value);
  if (deformat(v, text, p.text())) checkWidth(p, format(v, p.text()), "FORMAT after DEFORMAT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = in.find('\n');
  if (eol == std::string_view::npos) return 0;
  const std::string_view pic = in.substr(0, eol), text = in.substr(eol + 1);

  std::optional<Picture> parsed;
  try {
    parsed.emplace(pic);
  } catch (const ValueError&) {
    return 0;
  }
  const Picture& p = *parsed;

  checkWidth(p, p.format(text), "text shown");
  if (auto n = Number::tryParse(text)) checkWidth(p, p.format(*n), "number shown");

  Picture::Entry e = p.parseEntry(text);
  if (e.value) {
    const std::string shown = p.format(*e.value);
    checkWidth(p, shown, "entry shown");
    if (p.kind() == Picture::Kind::Number) {
      // An accepted number shows, and what it shows enters as the number rounded to the places.
      if (shown.find('#') != std::string::npos) finding(p, "accepted entry shows as too wide", shown);
      auto back = p.parse(shown);
      if (!back || compare(*back, e.value->round(p.places())) != 0) finding(p, "shown entry does not come back", shown);
    } else if (p.kind() != Picture::Kind::String && shown.find('#') == std::string::npos) {
      // What a date, time or pattern shows can be entered, and shows the same again.
      auto back = p.parse(shown);
      if (!back) finding(p, "shown entry is refused", shown);
      if (p.format(*back) != shown) finding(p, "shown entry shows differently", shown);
    }
  }

  throughVariable(p, text, Dec<9, 2>());
  throughVariable(p, text, LONG());
  throughVariable(p, text, BYTE());
  throughVariable(p, text, Date());
  throughVariable(p, text, Time());
  throughVariable(p, text, 0.0);
  throughVariable(p, text, FString<4>());
  throughVariable(p, text, std::string());
  return 0;
}
