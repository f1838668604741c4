#pragma once
// The two application types: one runs the saver, the other configures it.
#include <cstdint>
#include <string>

#include "framework/application.h"

class ScreenSaverApp : public Application {
 public:
  // firstPattern: the pattern of the first clock, 0 for a random one.
  ScreenSaverApp(std::string name, uint8_t firstPattern);
  void MakeMainWindow() override;
  bool IdleHook() override;

 private:
  uint8_t firstPattern_;
};

class ConfigApp : public Application {
 public:
  using Application::Application;
  void MakeMainWindow() override;
};
