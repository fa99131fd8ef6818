#include "ui/ui_controller.h"

PluginList CreateBuiltInPlugins(CUIController&) {
  PluginList cleaners;
  return cleaners;
}
