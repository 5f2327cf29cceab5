#pragma once

#include "module-system/ModuleClass.h"

// The capability modules, one designation each, for the application's module
// provider to list.
namespace capabilities::moduleClasses {

const modules::ModuleClass& fetch();
const modules::ModuleClass& appInfo();
const modules::ModuleClass& assetDownload();
const modules::ModuleClass& videoView();
const modules::ModuleClass& camera();
const modules::ModuleClass& deviceConstants();
const modules::ModuleClass& digest();
const modules::ModuleClass& files();
const modules::ModuleClass& legacyFiles();
const modules::ModuleClass& fontLoader();
const modules::ModuleClass& fontTools();
const modules::ModuleClass& mediaPicker();
const modules::ModuleClass& keepAwake();
const modules::ModuleClass& deepLink();
const modules::ModuleClass& inAppBrowser();

} // namespace capabilities::moduleClasses
