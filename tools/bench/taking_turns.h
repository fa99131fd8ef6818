#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/scoped_handle.h"

// Two benchmark processes in one prefix taking turns at their steps: each
// step of one runs while the other waits, so that both see the same load of
// the machine, neither beside the other, and each keeps a heap of its own.
// Both run the same number of steps. A process without a partner runs its
// steps at once.
class TakingTurns {
 public:
  // `mine` and `partner` name the two processes' wake-up events; the first
  // process starts once its partner is up.
  TakingTurns(const std::wstring& mine, const std::wstring& partner, bool first)
      : first_(first), alone_(partner.empty()) {
    if (alone_) return;
    mine_.Reset(CreateEventW(nullptr, FALSE, FALSE, (kPrefix + mine).c_str()));
    partner_.Reset(CreateEventW(nullptr, FALSE, FALSE, (kPrefix + partner).c_str()));
    if (!first_) Pass();
  }

  // Runs `step` in this process's turn; false when the partner never came.
  template <typename Step>
  bool Run(Step step) {
    if (!Take()) return false;
    step();
    Pass();
    return true;
  }

  // The first waits out the partner's last step.
  bool Finish() { return !first_ || Take(); }

 private:
  static constexpr DWORD kPartnerBound = 300000;  // ms; only a hung partner takes this long
  inline static const std::wstring kPrefix = L"qe-bench-turn-";

  bool Take() { return alone_ || WaitForSingleObject(mine_.Get(), kPartnerBound) == WAIT_OBJECT_0; }
  void Pass() {
    if (!alone_) SetEvent(partner_.Get());
  }

  bool first_;
  bool alone_;
  ScopedHandle mine_;
  ScopedHandle partner_;
};

// Runs `render` (which gives its own seconds) `renders` times, a turn each,
// waits out the partner and prints "<tag>| <seconds>...". 0, or 1 when the
// partner never came.
template <typename Render>
int RenderInTurns(TakingTurns& turns, int renders, const char* tag, Render render) {
  std::vector<double> times;
  for (int run = 0; run < renders; ++run) {
    if (!turns.Run([&] { times.push_back(render()); })) return 1;
  }
  if (!turns.Finish()) return 1;
  std::printf("%s|", tag);
  for (double seconds : times) std::printf(" %.6f", seconds);
  std::printf("\n");
  return 0;
}
