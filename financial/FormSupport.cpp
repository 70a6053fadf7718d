/*
 * Holds shared pieces of the financial forms: a frequency option group, a form manager that
 * replays its choice and frequency controls on opening, and a reporter for investment results. It
 * also holds the loop that runs chains of input windows. In a chain each ChainInputManager sets
 * its link's wantsNext on Calculate, and runChain, which owns every link, then opens the next
 * window on top.
 */
#include "financial/FormSupport.h"

#include "financial/PaymentFrequency.h"

namespace trev {

void frequencyOption(WindowDef& w, SHORT& value, int row, int column) {
  w.option("Frequency", "RADIOVALUE", Var(value)).at(row, column, 7, 1);
  int n = 0;
  // Each radio's value is the number of periods per year it stands for, and its equate is numbered
  // RADIO1 to RADIO7 in this order.
  for (auto [caption, periods] : {std::pair{"Yearly", 1},
                                  {"6 monthly", 2},
                                  {"3 monthly", 4},
                                  {"2 monthly", 6},
                                  {"Monthly", 12},
                                  {"Weekly", 52},
                                  {"Daily", 365}})
    w.radio(caption, periods).equate("?RADIOVALUE:RADIO" + std::to_string(++n));
  w.end();
}

ChoiceFormManager::ChoiceFormManager(Window& w, std::string procedure, const ChoiceFormControls& c,
                                     std::function<RelationManager&()> primary, FString<20>& frequencyText,
                                     SHORT& periodsPerYear)
    : FormManager(w, formFrame(std::move(procedure), c.ok, c.cancel, std::move(primary))),
      controls_(c),
      frequencyText_(frequencyText),
      periodsPerYear_(periodsPerYear) {}

int ChoiceFormManager::OnWindowEvent(int event) {
  if (event == ev::OpenWindow) {
    // Posting both as accepted runs the layout and frequency handling once on opening, as if the
    // user had chosen them.
    window.post(ev::Accepted, controls_.choice);
    window.post(ev::Accepted, controls_.frequency);
  }
  return FormManager::OnWindowEvent(event);
}

int ChoiceFormManager::OnAccepted(int control) {
  int level = FormManager::OnAccepted(control);
  if (level != level::Benign) return level;
  if (control == controls_.choice) {
    layOut();
  } else if (control == controls_.frequency) {
    setFrequency(frequencyText_, periodsPerYear_, currentLanguage());
    window.display();
  } else if (control == controls_.clear) {
    clear();
    window.display();
  }
  return level::Benign;
}

void showInvestment(Window& w, const InvestmentResult& r, int interest, int periods) {
  // Redisplays first; only Missing and TooLarge go on to tell the user and move focus to the input
  // named by r.focus.
  w.display();
  if (r.outcome == InvestmentOutcome::Missing)
    tell("Tik data in asb.", "Please insert data");
  else if (r.outcome == InvestmentOutcome::TooLarge)
    tell("Die resultaat is te groot om te wys.", "The result is too large to be shown.");
  else
    return;
  w.select(r.focus == InvestmentInput::Interest ? interest : periods);
}

void runChain(std::unique_ptr<ChainLink> first) {
  std::vector<std::unique_ptr<ChainLink>> chain;
  // Pushed before Init, so a link whose window fails to open is still killed in the teardown
  // below.
  auto open = [&](std::unique_ptr<ChainLink> link) {
    chain.push_back(std::move(link));
    return chain.back()->manager().Init() == level::Benign;
  };
  bool running = open(std::move(first));
  while (running) {
    ChainLink& top = *chain.back();
    Window& window = top.manager().window;
    running = false;
    // Only the top window takes events. When it closes without asking for a next link, running
    // stays false and the whole chain ends.
    while (window.accept()) {
      if (top.manager().TakeEvent() == level::Fatal) break;
      if (top.wantsNext) {
        top.wantsNext = false;
        running = open(top.next());
        break;
      }
    }
  }
  // The top window has closed (or could not open): the rest close after it, newest first.
  while (!chain.empty()) {
    chain.back()->manager().Kill();
    chain.pop_back();
  }
}

ChainInputManager::ChainInputManager(Window& w, FrameInfo info, int payment, ChainLink& link)
    : FormManager(w, std::move(info)), payment_(payment), link_(link) {}

int ChainInputManager::OnWindowEvent(int event) {
  if (event == ev::OpenWindow) opened();
  return FormManager::OnWindowEvent(event);
}

void ChainInputManager::calculate() {
  if (isLast()) {
    window.post(ev::CloseWindow);
    return;
  }
  // When take() fails, focus returns to the payment field and no next window is asked for.
  if (!take()) {
    tell("Tik betaling in", "Enter payment");
    window.select(payment_);
    return;
  }
  UpdateFromControls();
  // runChain reads this flag after TakeEvent returns and opens the next link.
  link_.wantsNext = true;
}

}  // namespace trev
