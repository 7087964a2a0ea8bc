// The controller of the level scene "Level": loads the level's crests with a percentage,
// lays out the solution boxes and the keyboard, runs the three helps and the video offer,
// reacts to finished server saves and plays the completion sequence.
//
// Lifetime: one Game per opening of the scene; its handlers and routines die with the
// scene. Cross-scene state goes only through state::Exchange and the mailboxes. Objects are
// found by name; a missing object is tolerated (nothing is shown on it). Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/http.h"
#include "engine/modal_stack.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "play/solution_grid.h"

namespace play {

// The stages of the level as input meets them: the screen's own layer of the modal stack.
enum class LevelMode { Loading, Playing, Saving, Panel };
const char* level_mode_name(LevelMode m);

class Game : public engine::Behaviour {
 public:
  // Reactions to a finished save (savingAction).
  static constexpr int kNoSave = -1;
  static constexpr int kBoxSave = -2;
  static constexpr int kBackSave = 0;
  static constexpr int kCrestSave = 1;
  static constexpr int kSolvedSave = 2;
  static constexpr int kLetterSave = 5;
  static constexpr int kVideoSave = 7;
  static constexpr int kNationSave = 9;
  static constexpr int kExtraVideo = 10;

  static constexpr int kReward = 50;
  static constexpr int kNationPrice = 350;
  static constexpr std::array<int, 2> kCrestPrices = {50, 100};  // the first, the second download
  static constexpr int kLetterPrice = 50;  // the n-th letter of a level costs n times this

  int progress = 0;
  int p0 = 0;
  int p1 = 0;
  int team_counter = -1;
  std::array<std::string, 26> alphabet = make_alphabet();
  std::string team;
  std::u16string team_chars;
  std::vector<SolutionRow> solution;
  int image_loaded = 0;
  bool request_help = false;
  int savingAction = kNoSave;
  int request_id = -1;
  bool loading_level = true;
  engine::AudioSource* click_effect = nullptr;
  engine::AudioSource* wrong_effect = nullptr;
  engine::AudioSource* correct_effect = nullptr;
  std::shared_ptr<engine::Sprite> tmp_texture;
  int _ncoins = 0;
  bool wrong_animation = false;
  int pos_newLetter = -1;
  bool close = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Loading (game_loading.cpp).
  engine::Routine LoadLevel();
  engine::Routine LoadImageFromUrl(int folder, int file, engine::Object* img, int ncoins);
  void UpdateProgress();

  // Boxes and keyboard (game_boxes.cpp).
  void SetSolutionBoxes();
  void InsertLetter(std::string letter, bool help);
  void DeleteLetter(int id);
  void DeleteLastTyped();
  void CreateSolutionString();
  void WrongAnimation();
  engine::Routine MoveText(engine::Object* txt);

  // Helps and the video offer (game_helps.cpp).
  void ShowDialog(int nhelp);

  // Completion (game_completion.cpp).
  engine::Routine LevelCompleted();
  // The balance just before the level's reward was paid (helps paid for already taken off),
  // from which the coins on screen count the reward in; -1 until the level is solved.
  int coins_before_reward() const { return coins_before_reward_; }

  // Input (game_modes.cpp): the level's stage, worked out from where the level is, and the
  // screen's layer of the modal stack brought up to date with it.
  LevelMode mode() const;
  void refresh_mode();

 private:
  struct DialogState {
    bool clicked = false;
    int nhelp = 0;
    int price = 0;
  };

  static std::array<std::string, 26> make_alphabet();

  // Scene helpers: all tolerate a missing object.
  void show(const std::string& name, float scale = 1.0f);
  void hide(const std::string& name);
  void set_text(const std::string& name, const std::string& text);
  void set_color(const std::string& name, engine::Color color);
  void set_sprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite);
  void on_click(const std::string& name, engine::Button::Handler handler);
  void play(engine::AudioSource* source);
  void click();
  void restore_level_view();
  void show_coins();
  int level() const;

  void attach_help_handlers();
  void attach_video_handlers();
  void attach_keyboard();
  void handle_physical_keys();
  void handle_back_button();
  void handle_finished_save();
  void react(int action, bool ok);
  void toggle_audio();

  void help_pressed(int nhelp);
  // The message under the helps saying why a used-up help does nothing (slot `slot`), for
  // kHelpUsedSeconds.
  void tell_help_used(int slot);
  engine::Routine hide_help_used(int shown);
  static constexpr double kHelpUsedSeconds = 2.5;
  int help_used_shown_ = 0;
  void confirm_help(const std::shared_ptr<DialogState>& state);
  void cancel_help();
  void better_crest_arrived(std::shared_ptr<engine::Sprite> image, int ncoins);
  void better_crest_failed();
  void letter_save_finished(bool ok);
  // Rows the add-a-letter help may fill: empty or wrong, in row order.
  std::vector<int> help_candidates() const;

  void close_pressed();
  void extra_video_pressed();

  void declare_modals();
  // Shows a dialog and pushes it over the level.
  void open_dialog(const engine::Modal& dialog);
  // Playing, with nothing over the level: typed letters act.
  bool playing_on_top() const;

  std::vector<std::weak_ptr<engine::HttpRequest>> downloads_;
  bool completing_ = false;  // the completion sequence has started
  int coins_before_reward_ = -1;
  std::array<engine::Modal, 4> stages_;  // by LevelMode
  engine::Modal help_dialog_, video_dialog_;
  bool keyboard_ready_ = false;
  SolutionRow before_help_{};    // the help row as it was, restored if its save fails
  int extra_video_req_id_ = -1;  // JsonHandler::req_id when "video_extra" was pressed
};

}  // namespace play
