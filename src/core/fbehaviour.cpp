/*
 * Gives components their common services: events through EventMgr, dialogs, language and vibration
 * through hooks, and textures, positions and pooled nodes through the engine. The hooks are
 * std::functions held per world; until one is set, its caller logs an error, falls back to a
 * default or does nothing. GetLanguageStr also notes its latest answers in a per-thread ring,
 * which RecentTagOfText searches to get from a text back to its tag.
 */
#include "core/fbehaviour.h"

#include <set>

#include "core/config_mgr.h"
#include "core/language_conf.h"
#include "core/main_camera_locator.h"
#include "core/save_keys.h"
#include "core/save_system.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {
// What the layers above register, per world.
struct FBehaviourHooks {
  FBehaviour::DialogOpener opener;
  FBehaviour::LanguageSource language;
  FBehaviour::LanguageSink languageSink;
  FBehaviour::Vibrator vibrator;
};
FBehaviourHooks& Hooks() { return core::CurrentService<FBehaviourHooks>(); }
}  // namespace

FBehaviour::~FBehaviour() {
  // The bus knows listeners by address, so the entries go before the address can be reused. The
  // bus may already be gone when a world is torn down.
  if (EventMgr* bus = EventMgr::ins()) bus->removeEvents(this);
}

void FBehaviour::onEv(std::string_view eType, EventCallback callback) {
  if (EventMgr* bus = EventMgr::ins()) bus->registEvent(eType, this, std::move(callback));
}

void FBehaviour::pushEv(std::string_view eType, const std::any& param) {
  if (EventMgr* bus = EventMgr::ins()) bus->pushEvent(eType, param);
}

void FBehaviour::RemoveEv(std::string_view eType) {
  if (EventMgr* bus = EventMgr::ins()) bus->removeEvents(eType, this);
}

void FBehaviour::OpenDialog(const std::string& path, const std::any& param, bool isImmediately) {
  const DialogOpener& opener = Hooks().opener;
  if (!opener) {
    engine::Log::Error("OpenDialog('{}'): no dialog presenter in this world", path);
    return;
  }
  opener(path, param, isImmediately);
}

void FBehaviour::SetDialogOpener(DialogOpener opener) { Hooks().opener = std::move(opener); }
void FBehaviour::SetLanguageSource(LanguageSource source) { Hooks().language = std::move(source); }
void FBehaviour::SetLanguageSink(LanguageSink sink) { Hooks().languageSink = std::move(sink); }
std::string FBehaviour::CurrentLanguage() {
  const LanguageSource& source = Hooks().language;
  // Until a source is set the language is "en".
  return source ? source() : std::string("en");
}
void FBehaviour::ChangeLanguage(const std::string& code) {
  if (const LanguageSink& sink = Hooks().languageSink) sink(code);
}
void FBehaviour::SetVibrator(Vibrator v) { Hooks().vibrator = std::move(v); }

namespace {
// A missing text is logged once per tag and language, not on every frame.
void LogMissingText(std::string_view tag, const std::string& code, const char* what) {
  thread_local std::set<std::string> logged;
  // The separator keeps pairs apart that would otherwise join to the same key, such as "a" with
  // "bc" and "ab" with "c". The reason is not part of the key, so a second reason for the same
  // pair is not logged.
  std::string key = code + '\x1f' + std::string(tag);
  if (logged.insert(key).second) engine::Log::Warn("No text for '{}' in '{}': {}", tag, code, what);
}
}  // namespace

namespace {
// The last answers of GetLanguageStr, newest at `next - 1` (the strings keep
// their buffers, so the lookup path does not allocate once they are warm).
struct RecentText {
  std::string tag, text;
};
constexpr size_t kRecentTexts = 32;
thread_local RecentText tRecent[kRecentTexts];
thread_local size_t tRecentNext = 0;
}  // namespace

std::string FBehaviour::RecentTagOfText(std::string_view text) {
  for (size_t k = 1; k <= kRecentTexts; ++k) {
    // Walks from the newest slot to the oldest, so the latest tag wins when two share a text.
    // Adding kRecentTexts first keeps the unsigned subtraction from wrapping: with tRecentNext 0,
    // k = 1 gives slot 31 and k = 32 gives slot 0.
    const RecentText& r = tRecent[(tRecentNext + kRecentTexts - k) % kRecentTexts];
    // Slots not yet written have an empty tag and are passed over.
    if (!r.tag.empty() && r.text == text) return r.tag;
  }
  return "";
}

std::string FBehaviour::GetLanguageStr(std::string_view tag) {
  std::string code = CurrentLanguage();
  const auto* table = ConfigMgr::GetConfig_S<KeyedTable<LanguageConf>>("language");
  if (!table) {
    LogMissingText(tag, code, "no language table");
    return "?";
  }
  const LanguageConf* rec = table->Find(tag);
  if (!rec) {
    LogMissingText(tag, code, "no such tag");
    return "?";
  }
  const std::string* text = rec->Column(code);
  // An empty cell is treated like a missing column. The "?" answers return before the ring is
  // written, so RecentTagOfText does not find them.
  if (!text || text->empty()) {
    LogMissingText(tag, code, "no such column");
    return "?";
  }
  RecentText& recent = tRecent[tRecentNext];
  recent.tag.assign(tag);
  recent.text.assign(*text);
  // Each successful lookup takes a new slot, even for a repeated tag, so the ring holds the last
  // 32 answers and not 32 different tags.
  tRecentNext = (tRecentNext + 1) % kRecentTexts;
  return *text;
}

void FBehaviour::Vibrate() {
  SaveSystem* save = Save();
  // Without a saved setting the default is false, so nothing vibrates.
  if (!save || !save->LoadBool(SaveKeys::shake_setting, false)) return;
  if (const Vibrator& vibrator = Hooks().vibrator) vibrator(50);
}

engine::Vec2 FBehaviour::CalPositionAt(const engine::RectTransform& from, const engine::RectTransform& at) {
  return at.WorldToLocal(from.WorldPosition());
}

engine::Vec2 FBehaviour::CalPositionAt(const engine::RectTransform& from, const engine::RectTransform& at,
                                       const engine::Camera* uiCamera) {
  // The caller's camera comes first, then the located main camera. With neither, the world
  // position is converted directly.
  if (!uiCamera)
    if (MainCameraLocator* locator = MainCameraLocator::instance()) uiCamera = locator->MainCamera.get();
  if (!uiCamera) return CalPositionAt(from, at);
  // Goes to screen space and back through the same camera before converting to the local space of
  // `at`.
  engine::Vec2 screen = uiCamera->WorldToScreenPoint(from.WorldPosition());
  return at.WorldToLocal(uiCamera->ScreenToWorldPoint(screen));
}

std::string FBehaviour::LoadTexture(const std::string& path) {
  // Nothing is loaded here: a known path is its own handle, and an empty string reports an unknown
  // one.
  if (engine::HasProceduralSprite(path)) return path;
  engine::Log::Error("LoadTexture: no texture '{}'", path);
  return {};
}

engine::Node* FBehaviour::GenerateApFormObjectPool(const std::string& templatePath, engine::Node* parent) {
  engine::World* w = engine::World::Current();
  if (!w) {
    engine::Log::Error("GenerateApFormObjectPool('{}'): no world", templatePath);
    return nullptr;
  }
  // Without a parent the node goes under the scene root.
  return w->pool().Get(templatePath, parent ? parent : w->sceneRoot());
}

void FBehaviour::RemoveApToObjectPool() {
  // Returns the whole node, not just this component, to the pool of the component's own world,
  // which need not be the current one.
  if (engine::World* w = world()) w->pool().Return(node());
}
