// The start-up scene's account flow as the other layers see it. The flow itself (its
// requests, their replies, the e-mail box) belongs to the persistence layer
// (frontend::Account, a behaviour of the start-up scene); the start-up controller of the
// front end reaches it through this interface instead of including persist/.
//
// Lifetime: the account behaviour registers itself as Instance when its scene's objects are
// created and withdraws when the scene closes, so Instance is null outside the start-up
// scene. Main thread only.
#pragma once

namespace state {

struct AccountFlow {
  static inline AccountFlow* Instance = nullptr;

  virtual ~AccountFlow() = default;

  // Logs the known account in, or registers the player's e-mail address; ends in the scene
  // "MainMenu" or in the error display.
  virtual void LoadDataFromServer() = 0;
  // The progress display: bar and percentage label at p0 + p1 + p2 percent.
  virtual void UpdateProgress(int p0, int p1, int p2) = 0;
  // Shows the e-mail box asking for an address (e-mail mode) and hides the loading panel.
  virtual void OpenEmailBox() = 0;
  // The e-mail box's submit action: an address in e-mail mode, a code in code mode.
  virtual void SubmitEmail() = 0;
};

}  // namespace state
