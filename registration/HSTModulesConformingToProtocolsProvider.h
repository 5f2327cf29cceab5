#pragma once

#include "platform/Object.h"
#include "ui-runtime/DependencyProvider.h"

// The extra image URL loaders, image data decoders and URL request handlers,
// by class name. The application has none.
class HSTModulesConformingToProtocolsProvider : public platform::Object {
public:
  static ui::ClassNameList imageURLLoaderClassNames();
  static ui::ClassNameList imageDataDecoderClassNames();
  static ui::ClassNameList URLRequestHandlerClassNames();
};
