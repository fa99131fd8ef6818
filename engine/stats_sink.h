#pragma once

#include "engine/plugin_statistics.h"

class CPlugin;

// Receives the counts of what a service erased or could not erase.
class CStatsSinkBase {
 public:
  virtual void AddErased(const EraseTally& tally) = 0;
  virtual void AddNotErased(const EraseTally& tally) = 0;
  virtual void AddFailed(const EraseTally& tally) = 0;
  // Files left on the list of those deleted at the next restart.
  virtual void AddScheduled(const EraseTally&) {}
  // Files and folders an erase left as they were, neither deleted nor left
  // for the restart. Told as they happen, for a caller that reports them.
  virtual void AddStayed(const EraseTally&) {}

 protected:
  ~CStatsSinkBase() = default;
};

// Feeds one cleaner's last-run and failed counters.
class CStatsSink : public CStatsSinkBase {
 public:
  explicit CStatsSink(CPlugin* plugin) : plugin_(plugin) {}
  void AddErased(const EraseTally& tally) override;
  void AddNotErased(const EraseTally& tally) override;
  void AddFailed(const EraseTally& tally) override;

 private:
  CPlugin* plugin_;
};

// Adds up, for a caller that uses the totals itself, and passes every count
// on to `next` when there is one.
class CStatsAccumulator : public CStatsSinkBase {
 public:
  explicit CStatsAccumulator(CStatsSinkBase* next = nullptr) : next_(next) {}
  void AddErased(const EraseTally& tally) override;
  void AddNotErased(const EraseTally& tally) override;
  void AddFailed(const EraseTally& tally) override;
  void AddScheduled(const EraseTally& tally) override;
  void AddStayed(const EraseTally& tally) override;

  EraseTally erased;
  EraseTally failed;
  EraseTally scheduled;
  EraseTally stayed;

 private:
  CStatsSinkBase* next_;
};
