#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"
#include "engine/plugin_owner.h"
#include "tools/bench/bench_clock.h"

// The benchmarks' clock, median and the owner of the cleaners they drive.

// A scan of the sample takes a millisecond or a few: each run's figure is
// the mean of a batch, which a moment's load on the machine sways less.
inline constexpr int kScanBatch = 10;

template <typename Work>
double TimedBatch(Work work) {
  return Timed([&] {
           for (int i = 0; i < kScanBatch; ++i) work();
         }) /
         kScanBatch;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs every side `runs` times, one run of each side in turn, the side that
// goes first moving on by one each run so that none always goes first; the
// median of the seconds each side gives.
inline std::vector<double> MediansInTurns(int runs,
                                          const std::vector<std::function<double()>>& sides) {
  std::vector<std::vector<double>> seconds(sides.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t turn = 0; turn < sides.size(); ++turn) {
      const size_t side = (turn + static_cast<size_t>(run)) % sides.size();
      seconds[side].push_back(sides[side]());
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& side : seconds) medians.push_back(Median(std::move(side)));
  return medians;
}

// Takes no notice of anything; the options are the defaults.
class QuietOwner : public CPluginOwner {
 public:
  CString GetLanguage() override { return L"English"; }
  OptionMap GetOptions() override { return {}; }
  void PostProgress(const CString&, int, int, const std::wstring&) override {}
  void NotifyScanDone(const CString&, int) override {}
  void NotifyEraseDone(const CString&, int) override {}
};

// A domain cleaner with a given map, as a scan would leave it.
template <typename Cleaner>
class ScannedCleaner : public Cleaner {
 public:
  ScannedCleaner(CPluginOwner* owner, bool (*order)(const CDomainEntry*, const CDomainEntry*))
      : Cleaner(owner), order_(order) {}
  void Use(const CDomainMap& map) {
    this->view.clear();
    this->domains = map;
    BuildDomainView(this->domains, this->view, order_);
    this->state = kScanned;
  }

 private:
  bool (*order_)(const CDomainEntry*, const CDomainEntry*);
};
