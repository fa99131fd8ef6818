// Times the AutoComplete cleaner's work on a locked tree of 2,000 and of
// 20,000 entries: the access take-over alone (every key opened up and put
// back), the scan and the clear, each the median of three runs, and prints
// the growth of each from the small tree to the large one.
//   ie_forms_bench.exe
// Run it in a prefix of its own (tools/bench-ieforms.sh): it makes the
// current user's AutoComplete tree there and deletes it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cleaners/browsers/ie_form_data.h"
#include "services/reg_key_security.h"
#include "services/reg_key_takeover.h"
#include "tests/services/key_locks.h"
#include "tools/bench/bench_clock.h"

namespace {

constexpr int kRuns = 3;

struct Times {
  std::vector<double> takeOver, scan, clear;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Ten entries for each field.
bool MakeLockedTree(const std::wstring& user, int entries) {
  bool made = true;
  for (int index = 0; index < entries && made; ++index) {
    made = CreateKey(HKEY_CURRENT_USER, FormDataItemKey(user) + L"\\field" +
                                            std::to_wstring(index % (entries / 10)) + L":" +
                                            std::to_wstring(index) + L"Data");
  }
  return made && LockTree(HKEY_CURRENT_USER, ProtectedStorageKey(user), kSystemOnly);
}

double TimeTakeOver(const std::wstring& user) {
  HeapSid sid;
  SECURITY_DESCRIPTOR descriptor;
  HeapAcl dacl;
  GetCurrentUserSid(&sid);
  BuildRegKeyDacl(sid.get(), &descriptor, &dacl);
  double start = Seconds();
  RegKeyTakeOver take_over(HKEY_CURRENT_USER, &descriptor);
  take_over.TakeKey(ProtectedStorageKey(user));
  take_over.TakeKey(ProtectedStorageKey(user) + L"\\Data");
  take_over.TakeTree(FormDataTypeKey(user));
  take_over.Restore();
  return Seconds() - start;
}

bool Run(const std::wstring& user, int entries, Times* times) {
  if (!MakeLockedTree(user, entries)) return false;
  times->takeOver.push_back(TimeTakeOver(user));
  CDomainMap domains;
  double start = Seconds();
  ScanIEFormData(domains, nullptr);
  times->scan.push_back(Seconds() - start);
  start = Seconds();
  bool cleared = ClearIEFormData(nullptr);
  times->clear.push_back(Seconds() - start);
  RemoveLockedTree(HKEY_CURRENT_USER, ProtectedStorageKey(user));
  return cleared && domains.size() == static_cast<size_t>(entries / 10);
}

void Print(const char* what, const std::vector<double>& small, const std::vector<double>& large) {
  std::printf("%-9s 2000: %7.3f s  20000: %7.3f s  ratio %.2f (linear: 10)\n", what, Median(small),
              Median(large), Median(large) / Median(small));
}

void Bench(const char* what, const std::vector<double>& small, const std::vector<double>& large) {
  std::printf("BENCH|ieforms %s 20000/2000 entries|%.4f|%.4f|ratio<=12|%d\n", what, Median(large),
              Median(small), kRuns);
}

}  // namespace

int wmain() {
  HeapSid sid;
  if (!GetCurrentUserSid(&sid)) return 2;
  const std::wstring user = SidToString(sid.get());
  Times small, large;
  // The two sizes take turns at going first.
  for (int run = 0; run < kRuns; ++run) {
    const bool ran = run % 2 ? Run(user, 20000, &large) && Run(user, 2000, &small)
                             : Run(user, 2000, &small) && Run(user, 20000, &large);
    if (!ran) {
      std::fprintf(stderr, "run %d failed\n", run);
      return 1;
    }
  }
  Print("take-over", small.takeOver, large.takeOver);
  Print("scan", small.scan, large.scan);
  Print("clear", small.clear, large.clear);
  Bench("take-over", small.takeOver, large.takeOver);
  Bench("scan", small.scan, large.scan);
  Bench("clear", small.clear, large.clear);
  return 0;
}
