/*
 * Gives the runtime three class-name lists, one per ClassNameKind, each filled once from
 * platform::emptyList under its own std::call_once and then returned by value on every call.
 */
#include "HSTModulesConformingToProtocolsProvider.h"

#include "platform/EmptyConstants.h"

#include <mutex>

namespace {

// The enumerators only select separate template instances; their values are never read.
enum class ClassNameKind { ImageURLLoader, ImageDataDecoder, URLRequestHandler };

// Each kind gets its own static and its own one-time token.
template <ClassNameKind> ui::ClassNameList guardedClassNames() {
  static ui::ClassNameList classNames;
  static std::once_flag onceToken;
  std::call_once(onceToken, [] { classNames = platform::emptyList<std::string>(); });
  return classNames;
}

} // namespace

ui::ClassNameList HSTModulesConformingToProtocolsProvider::imageURLLoaderClassNames() {
  return guardedClassNames<ClassNameKind::ImageURLLoader>();
}

ui::ClassNameList HSTModulesConformingToProtocolsProvider::imageDataDecoderClassNames() {
  return guardedClassNames<ClassNameKind::ImageDataDecoder>();
}

ui::ClassNameList HSTModulesConformingToProtocolsProvider::URLRequestHandlerClassNames() {
  return guardedClassNames<ClassNameKind::URLRequestHandler>();
}
