#pragma once
// What the financial forms share: naming prompts after the control they introduce, the
// bilingual messages, and the chain of cash-flow windows.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/window/Window.h"
#include "runtime/window/WindowDef.h"
#include "runtime/window/WindowManager.h"

namespace trev {

// The language number as it is now (2 Afrikaans, any other English).
int currentLanguage();

// A message pair in a box with only an OK button, no caption and no icon.
void tell(std::string_view afrikaans, std::string_view english);

// Names the prompt just before `control` after it ("?PERIODS:PROMPT"), so that its text
// can be translated and shown or hidden by name.
void namePrompt(WindowDef& w, int prompt, int control);

// Names each radio after its option ("?RADIOVALUE:RADIO3"), for the same reason.
void nameRadios(WindowDef& w);

// A prompt and an entry (or a display string) on one grid row; returns the control.
int entryRow(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v, std::string_view picture,
             std::string_view tip = {});
int stringRow(WindowDef& w, int row, std::string_view caption, std::string_view var, Var v,
              std::string_view picture);

// The seven frequencies of the option "Frequency" (?RADIOVALUE).
void frequencyOption(WindowDef& w, SHORT& value, int row, int column);

// Shows or hides a control together with its prompt (the control named "...:PROMPT").
void showRow(Window& w, int control, bool visible);

// One window of a chain of input windows (the cash flows of the net present value and the
// rate of return). Each window's Calculate asks for the next window above it; the chain is
// run as a loop, not a nesting of calls, so 9999 windows never touch the stack's depth. The
// windows below stay open and take no input; when the top window closes, each one below
// closes after it, down to the first.
class ChainLink {
 public:
  virtual ~ChainLink() = default;
  virtual WindowManager& manager() = 0;
  // The window above this one, once this one asked for it.
  virtual std::unique_ptr<ChainLink> next() = 0;
  bool wantsNext = false;
};
void runChain(std::unique_ptr<ChainLink> first);

}  // namespace trev
