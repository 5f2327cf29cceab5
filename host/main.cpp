/*
 * Starts the platform application loop with AppDelegate's registered class name.
 */
#include "AppDelegate.h"

#include "platform/ApplicationMain.h"

int main(int argc, char* argv[]) {
  return platform::ApplicationMain(argc, argv, std::nullopt, AppDelegate::runtimeClass().name());
}
