#pragma once
// The program side as the desktop sees it: a port that records what the desktop sends back,
// and snapshots made from definitions the way the runtime makes them.
#include <mutex>
#include <thread>
#include <vector>

#include "desktop/QtDesktop.h"

namespace trev::test {

struct FakeProgram {
  std::mutex m;
  std::vector<std::pair<WindowId, UserInput>> inputs;
  std::vector<std::pair<RequestId, ModalAnswer>> answers;

  QtDesktop::Port port() {
    return {[this](WindowId w, const UserInput& in) {
              std::lock_guard lock(m);
              inputs.emplace_back(w, in);
            },
            [this](RequestId r, const ModalAnswer& a) {
              std::lock_guard lock(m);
              answers.emplace_back(r, a);
            }};
  }
  std::vector<UserInput> inputsOf(WindowId w, InputKind kind) {
    std::lock_guard lock(m);
    std::vector<UserInput> out;
    for (auto& [id, in] : inputs)
      if (id == w && in.kind == kind) out.push_back(in);
    return out;
  }
  bool answered(RequestId r, ModalAnswer* a = nullptr) {
    std::lock_guard lock(m);
    for (auto& [id, ans] : answers)
      if (id == r) {
        if (a) *a = ans;
        return true;
      }
    return false;
  }
};

inline WindowSnapshot snapshot(WindowId id, int thread, const WindowDef& def, bool modal = false) {
  WindowSnapshot s;
  s.id = id;
  s.thread = thread;
  s.modal = modal;
  s.def = def;
  s.caption = def.caption;
  for (const ControlDef& d : def.controls()) {
    ControlState st;
    st.number = d.number;
    st.kind = d.kind;
    st.text = d.text;
    st.tip = d.tip;
    st.msg = d.msg;
    st.icon = d.icon;
    st.hidden = d.hidden;
    st.disabled = d.disabled;
    st.checked = d.checked;
    st.columns = d.columns;
    st.rangeLow = d.rangeLow;
    st.rangeHigh = d.rangeHigh;
    s.controls.push_back(st);
  }
  return s;
}

// Sends from a thread of its own, as a program thread would.
template <class F>
void fromProgramThread(F f) {
  std::thread t(f);
  t.join();
}

}  // namespace trev::test
