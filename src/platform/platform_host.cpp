/*
 * Passes URLs and clipboard text to hooks that the executable installs, and remembers the last of
 * each. The hooks and the remembered texts live in one HostState per world, which State fetches
 * anew on each use, so a call acts on the world that is current at that moment.
 */
#include "platform/platform_host.h"

#include "core/service.h"
#include "engine/log.h"

namespace {
struct HostState {
  PlatformHost::UrlOpener opener;
  PlatformHost::ClipboardWriter clipboardWriter;
  std::string lastUrl;
  std::string clipboard;
};
// Per world: each world has its own browser and clipboard hooks.
HostState& State() { return core::CurrentService<HostState>(); }

// Tests the prefix only and is case-sensitive, so a scheme in capitals is refused.
bool AllowedScheme(const std::string& url) {
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (url.rfind(scheme, 0) == 0) return true;
  return false;
}
}  // namespace

void PlatformHost::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }
void PlatformHost::SetClipboardWriter(ClipboardWriter writer) { State().clipboardWriter = std::move(writer); }

bool PlatformHost::OpenURL(const std::string& url) {
  // Stored before the checks, so LastUrl also shows a URL that was refused or could not be opened.
  State().lastUrl = url;
  if (!AllowedScheme(url)) {
    engine::Log::Warn("refusing to open a URL that is not http(s) or mailto: {}", url);
    return false;
  }
  if (!State().opener) {
    engine::Log::Info("open URL (no browser in this run): {}", url);
    return false;
  }
  bool ok = State().opener(url);
  if (!ok) engine::Log::Warn("could not open URL: {}", url);
  return ok;
}

void PlatformHost::SetClipboard(const std::string& text) {
  // The copy is kept even when a writer is installed. Clipboard returns this copy, not text that
  // another program has copied since.
  State().clipboard = text;
  if (State().clipboardWriter) State().clipboardWriter(text);
}

const std::string& PlatformHost::LastUrl() { return State().lastUrl; }
const std::string& PlatformHost::Clipboard() { return State().clipboard; }

DeviceSettings& DeviceSettings::Current() { return core::CurrentService<DeviceSettings>(); }
