/*
 * Moves one integer between the application's profile and g_expandPicture, which callers read
 * after Load and set before Save.
 */
#include "viewer/app_settings.h"

#include "framework/app.h"

int g_expandPicture = 0;

namespace {
constexpr char kSection[] = "PelmoraSettings";
constexpr char kExpandPicture[] = "ExpandPicture";
}  // namespace

void CAppSettings::Load() {
  const App* app = App::Current();
  g_expandPicture = app ? app->GetProfileInt(kSection, kExpandPicture, 0) : 0;
}

void CAppSettings::Save() {
  // Without a current App the value is silently not stored.
  if (const App* app = App::Current()) app->WriteProfileInt(kSection, kExpandPicture, g_expandPicture);
}
