// What the main menu and the settings screen share: the video offer dialog, the social
// links, the "is this app installed" query and the device's back key. Free functions over
// the calling screen's own objects; they keep no state.
#pragma once

#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class Object;
class Platform;
class Input;
}  // namespace engine

namespace frontend {

// The Android package of the Facebook app, whose page link opens in that app.
inline constexpr const char* kFacebookPackage = "com.facebook.katana";

// Whether an app with that package name is installed. The desktop has no package manager:
// the answer comes from the configuration (apps_installed) or the platform. Logs
// " ********LaunchOtherApp ", and "exception" + the message when the query fails (then false).
bool IsAppInstalled(engine::Platform& platform, const std::string& bundleID);

// The three social buttons: true (and the link opened) for "facebook_button",
// "instagram_button" and "twitter_button", false for any other name.
bool open_social_link(engine::Platform& platform, const std::string& clicked);

// Fills the video offer texts (slots 8 and 28) and attaches the handlers of "see_video"
// (click, hide "video_dialog", request a rewarded video) and "no_video" (click, hide).
void attach_video_offer(engine::Behaviour& screen, std::function<void()> click);

// Shows "video_dialog" as a modal layer whose cancel is "no_video".
void open_video_offer(engine::Behaviour& screen);

// The label of a named object (its child "text"), when the object exists.
void set_label(engine::Behaviour& screen, const char* name, const std::string& text);

// The device's back key, held this frame.
bool back_key_held(const engine::Input& input);

// The back key closes the game, once: `closing` records that the quit was asked for. With
// `ask`, the key runs it instead (a screen that asks before closing). Only while nothing is
// over the screen: an open dialog's cancel is the modal stack's to press.
void quit_on_back_key(engine::Behaviour& screen, bool& closing,
                      const std::function<void()>& ask = {});
// The menu screens' own layer of the modal stack: the whole screen, or, while the data sync's
// panel after a reward is up, only its "Continue". The dialogs (the video offer, the quit
// question, the update notice) push themselves over it. Called at the start of the
// screen's frame and before each press.
void refresh_menu_mode(engine::Behaviour& screen);

// The button clicked since the last frame (Exchange::button_clicked) goes to `act`; when it
// acts, `click` sounds afterwards and the click is used up.
void take_button_click(const std::function<bool(const std::string&)>& act,
                       const std::function<void()>& click);

// Scale 1 to show, 0 to hide; absent objects are skipped.
void show(engine::Object* object, bool visible);

}  // namespace frontend
