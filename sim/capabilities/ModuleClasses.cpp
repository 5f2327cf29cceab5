/*
 * Defines the module classes that the header lists, each built once on first call through a
 * function-local static, so repeated calls return the same object. Most of them are capabilities
 * this machine lacks: one macro pairs a class name with an UnavailableModule factory that carries
 * the script-visible module name, a reason and the method names. Only Files and DeepLink construct
 * working modules, through the generic factory.
 */
#include "ModuleClasses.h"

#include "DeepLinkModule.h"
#include "FilesModule.h"
#include "UnavailableModule.h"

namespace capabilities::moduleClasses {

namespace {

// These reason texts reach the script inside the error message of every method of the modules that
// use them.
constexpr const char* notInThisHost = "this host does not provide it";
constexpr const char* noNetwork = "this host makes no network requests";

} // namespace

// Expands to an accessor named `function` that returns a static ModuleClass named `typeName`. The
// remaining arguments brace-initialise an UnavailableCapability in field order: module name,
// reason, method names. For example, fetch() yields Fetch.request and Fetch.cancel, and each fails
// with the no-network reason.
#define CAPABILITY_UNAVAILABLE(function, typeName, ...)                                            \
  const modules::ModuleClass& function() {                                                         \
    static const modules::ModuleClass cls(typeName, UnavailableModule::factoryFor({__VA_ARGS__})); \
    return cls;                                                                                    \
  }

CAPABILITY_UNAVAILABLE(fetch, "FetchModule", "Fetch", noNetwork, {"request", "cancel"})
CAPABILITY_UNAVAILABLE(appInfo, "AppInfoModule", "AppInfo", notInThisHost,
                       {"getInfo", "getInstallationTime"})
CAPABILITY_UNAVAILABLE(assetDownload, "AssetDownloadModule", "AssetDownload", noNetwork,
                       {"download"})
CAPABILITY_UNAVAILABLE(videoView, "VideoViewModule", "VideoView",
                       "this machine has no video player", {"enterFullScreen", "exitFullScreen"})
CAPABILITY_UNAVAILABLE(camera, "CameraModule", "Camera", "this machine has no camera",
                       {"takePicture", "recordVideo", "scanBarcodes", "requestPermissions"})
CAPABILITY_UNAVAILABLE(deviceConstants, "DeviceConstantsModule", "DeviceConstants", notInThisHost,
                       {"getConstants", "getUserAgent"})
CAPABILITY_UNAVAILABLE(digest, "DigestModule", "Digest", notInThisHost,
                       {"digest", "randomBytes", "randomUUID"})
CAPABILITY_UNAVAILABLE(legacyFiles, "LegacyFilesModule", "LegacyFiles", notInThisHost,
                       {"getInfo", "readAsText", "writeAsText", "delete", "move", "copy",
                        "download"})
CAPABILITY_UNAVAILABLE(fontLoader, "FontLoaderModule", "FontLoader", "this machine draws no text",
                       {"loadFont", "loadedFonts"})
CAPABILITY_UNAVAILABLE(fontTools, "FontToolsModule", "FontTools", "this machine draws no text",
                       {"renderGlyph"})
CAPABILITY_UNAVAILABLE(mediaPicker, "MediaPickerModule", "MediaPicker",
                       "this machine has no camera or photo library",
                       {"pickFromLibrary", "pickFromCamera", "requestPermissions"})
CAPABILITY_UNAVAILABLE(keepAwake, "KeepAwakeModule", "KeepAwake",
                       "this machine has no screen to keep awake", {"activate", "deactivate"})
CAPABILITY_UNAVAILABLE(inAppBrowser, "InAppBrowserModule", "InAppBrowser",
                       "this machine has no browser", {"open", "dismiss", "openAuthSession"})

#undef CAPABILITY_UNAVAILABLE

const modules::ModuleClass& files() {
  // Unlike the macro-built classes, this class constructs a real FilesModule for each context.
  static const modules::ModuleClass cls("FilesModule",
                                        modules::ModuleClass::factoryOf<FilesModule>());
  return cls;
}

const modules::ModuleClass& deepLink() {
  static const modules::ModuleClass cls("DeepLinkModule",
                                        modules::ModuleClass::factoryOf<DeepLinkModule>());
  return cls;
}

} // namespace capabilities::moduleClasses
