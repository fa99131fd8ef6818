#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/custom_plugin_data.h"
#include "engine/custom_rule_checks.h"
#include "engine/plugin.h"

class CProgressReporter;
class CStatsAccumulator;
class CStatsSinkBase;

// The cleaner a ".pld" file describes: files, folder contents, folder trees
// and registry values. Rules whose paths, names or roots are unsafe are never
// acted on: they find nothing and fail their erase.
class CCustomPlugin : public CPlugin {
 public:
  explicit CCustomPlugin(CPluginOwner* owner);
  ~CCustomPlugin() override;

  // Reads the file and takes id, names, description and enabled flag from it.
  bool LoadFromFile(const std::wstring& file_path);

  int ShowDescription(ElementRef element) override;
  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  void LoadTemplates(const CString& language_folder) override;
  int Scan() override;
  int Erase() override;

  CString GetCustomHtmlFolder() const;
  const CCustomPluginData& GetData() const { return data; }

 protected:
  // The macros' values; tests give their own.
  virtual std::vector<PathMacro> GetMacros() const;

  int ScanFileRules();
  int ScanRegistryRules();
  int EraseFileRules();
  int EraseRegistryRules();

  CString path;
  CString description;
  CCustomPluginData data;
  uint64_t foundBytes = 0;
  int32_t filesFound = 0;
  int32_t regValuesFound = 0;
  uint64_t erasedBytes = 0;
  int32_t filesErased = 0;
  int32_t regValuesErased = 0;

 private:
  // Sets the rule's expanded path; its target when the rule is safe to use.
  std::optional<std::wstring> PrepareFileRule(CPluginFileRule& rule,
                                              const std::vector<PathMacro>& macros) const;
  bool IsKeptFolder(const std::wstring& folder) const;
  bool EraseFileRule(const CPluginFileRule& rule, const std::optional<std::wstring>& target,
                     CProgressReporter* reporter, CStatsSinkBase* sink);
  bool EraseRegRule(const CPluginRegRule& rule, CProgressReporter* reporter,
                    CStatsAccumulator* accumulator);
  CString FileRuleText(const CPluginFileRule& rule) const;
  CString RegRuleText(const CPluginRegRule& rule) const;

  // Per file rule, from the last scan.
  std::vector<std::optional<std::wstring>> targets_;
  // Folders a tree rule empties but never removes: the macros' folders.
  std::vector<std::wstring> keptFolders_;
};
