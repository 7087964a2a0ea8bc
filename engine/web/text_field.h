// A phone's keyboard for the game's text boxes: while a text box (an InputField, the e-mail
// box) is on screen, a real <input> of the page lies over it, so a tap on it opens the
// system keyboard (which only a real input can ask for) and the keyboard's text reaches the
// box. The tap that focuses the <input> is also given to the game as a click on the box, so
// the box is focused through the same hit-testing as any other tap; what is typed replaces
// the box's text (within its character limit), and Enter is the game's Enter. The game's
// own letter keyboard stays the only keyboard of the quiz: no other object gets an <input>.
#pragma once

namespace engine {
class App;
}

namespace engine::web {

// Once per frame, before App::frame(): moves, shows or hides the <input> and hands over
// what was typed. True when the game has something new to show (the next frame must run).
bool sync_text_field(App& app);

}  // namespace engine::web
