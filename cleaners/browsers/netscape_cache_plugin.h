#pragma once

#include <cstdint>

#include "engine/plugin.h"
#include "engine/plugin_statistics.h"

// The disk caches of the Mozilla and Netscape 4 profiles: totals only. The
// erase deletes the files directly in each cache folder, overwriting them
// first when the options say so. The report shows what the erase took, what
// waits for the next restart and what it could not take.
class CNetscapeFileCachePlugin : public CPlugin {
 public:
  explicit CNetscapeFileCachePlugin(CPluginOwner* owner);
  ~CNetscapeFileCachePlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  uint64_t size = 0;
  int32_t files = 0;
  bool overwrite = true;
  EraseTally erased;
  EraseTally failed;
  EraseTally atRestart;  // left for the next restart
};
