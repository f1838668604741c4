#pragma once
// The two application types: one runs the saver, the other configures it.
#include "framework/application.h"

class ScreenSaverApp : public Application {
 public:
  using Application::Application;
  void MakeMainWindow() override;
  bool IdleHook() override;
};

class ConfigApp : public Application {
 public:
  using Application::Application;
  void MakeMainWindow() override;
};
