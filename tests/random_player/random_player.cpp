#include "tests/random_player/random_player.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/scene_registry.h"
#include "common/games_proof.h"
#include "engine/app.h"
#include "engine/curl_transport.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "persist/file_management.h"
#include "play/game.h"
#include "play/level_pages.h"
#include "play/levels.h"
#include "play/unicode_upper.h"
#include "services/ads_service.h"
#include "state/config.h"
#include "state/exchange.h"
#include "state/mailboxes.h"
#include "state/team.h"
#include "tests/faults/fault_proxy.h"
#include "tests/support/headless_game.h"
#include "tests/support/png_bytes.h"
#include "tests/support/reference_server.h"
#include "tests/support/server_player.h"

namespace random_player {
namespace {

using state::Exchange;

constexpr int kReward = 20;      // the local ads' reward; 25 on the completion panel
constexpr int kHomeEvery = 150;  // actions between two tries of the way back to the menu
constexpr int kHomeSteps = 40;   // sensible actions the way back may take
constexpr int kMaxStalls = 4;    // stalled requests per proxy and run

const std::vector<faults::Fault>& injected_faults() {
  using faults::Fault;
  static const std::vector<Fault> f{Fault::Refused, Fault::Http500,      Fault::Stall,
                                    Fault::NotJson, Fault::CloseMidBody, Fault::CorruptImage};
  return f;
}

std::optional<faults::Fault> fault_named(const std::string& name) {
  for (faults::Fault f : injected_faults())
    if (name == faults::fault_name(f)) return f;
  return std::nullopt;
}

// Coins the player has spent, read from what the state holds: helps bought and groups open.
long spent() {
  long s = 0;
  for (const auto& h : Exchange::level_helps) {
    if (h[0] == 1) s += play::Game::kNationPrice;
    if (h[1] <= 2) s += play::Game::kCrestPrices[0];
    if (h[1] <= 1) s += play::Game::kCrestPrices[1];
    s += play::Game::kLetterPrice * h[2] * (h[2] + 1L) / 2;
  }
  for (const play::LevelGroup& g : play::kLevelGroups)
    if (Exchange::level_status[static_cast<std::size_t>(g.first_index)] != state::kLocked)
      s += g.price;
  return s;
}

int solved() {
  return static_cast<int>(
      std::count(Exchange::level_status.begin(), Exchange::level_status.end(), state::kSolved));
}

bool shown(engine::Object* o) {
  return o && o->visible();
}

// Coins the record's helps and groups cost.
long spent_in(const nlohmann::json& rec) {
  long s = 0;
  for (const auto& h : rec["level_helps"]) {
    const int nation = test_support::as_int(h[0]), crest = test_support::as_int(h[1]),
              letters = test_support::as_int(h[2]);
    if (nation == 1) s += play::Game::kNationPrice;
    if (crest <= 2) s += play::Game::kCrestPrices[0];
    if (crest <= 1) s += play::Game::kCrestPrices[1];
    s += play::Game::kLetterPrice * letters * (letters + 1L) / 2;
  }
  for (const play::LevelGroup& g : play::kLevelGroups)
    if (test_support::as_int(rec["level_status"][static_cast<std::size_t>(g.first_index)]) !=
        state::kLocked)
      s += g.price;
  return s;
}

// The second device on the player's account: signs in with the same games-service address,
// reaches the server directly (no faults), and plays by the record alone: it watches videos
// and solves open levels, saves after every change with the revision it grew from, and takes
// what the server merged. It only earns, so that every coin the account spent was spent on
// the game's side.
struct OtherDevice {
  int port = 0;
  long long id = 0;
  std::string token, device;
  nlohmann::json record;  // as the server answered it
  std::int64_t revision = 0;
  long earned = 0;  // coins earned here and acknowledged
  std::vector<int> solved_here;

  static nlohmann::json post(int port, const httplib::Params& fields) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(30, 0);
    auto r = c.Post("/tessaro/index.php", fields);
    if (!r) return nullptr;
    return nlohmann::json::parse(r->body, nullptr, false);
  }
  std::string credentials() const {
    return "id=>" + std::to_string(id) + state::Exchange::delimiter + "token=>" + token;
  }
  // "" when signed in and loaded, else why not.
  std::string sign_in(int server_port, const std::string& email, std::uint64_t seed) {
    port = server_port;
    device = "other-" + std::to_string(seed);
    const std::string d = state::Exchange::delimiter;
    const std::string proof = common::make_games_proof(
        test_support::kGamesSecret, email, static_cast<std::int64_t>(std::time(nullptr)) + 600);
    const auto reply =
        post(port, {{"key", "user"},
                    {"value", "registration"},
                    {"data", "lang=>en" + d + "email=>" + email + d + "proof=>" + proof}});
    if (!reply.is_object() || !reply.contains("token")) return "registration: " + reply.dump();
    id = reply["id"].get<long long>();
    token = reply["token"].get<std::string>();
    return load();
  }
  std::string load() {
    const auto reply =
        post(port, {{"key", "user-data"}, {"value", "load"}, {"data", credentials()}});
    if (!reply.is_object() || reply.value("error", "") != "0" || !reply.contains("revision"))
      return "load: " + reply.dump().substr(0, 200);
    record = reply;
    revision = reply["revision"].get<std::int64_t>();
    return "";
  }
  // Saves `changed` (the record after one change) on the revision it grew from.
  std::string save(const nlohmann::json& changed) {
    const std::string d = state::Exchange::delimiter;
    auto joined = [](const nlohmann::json& list, const char* sep, auto item) {
      std::string out;
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += sep;
        out += item(list[i]);
      }
      return out;
    };
    auto num = [](const nlohmann::json& v) { return std::to_string(test_support::as_int(v)); };
    const std::string data =
        credentials() + d + "coins=>" + num(changed["coins"]) + d + "remove_ads=>" +
        num(changed["remove_ads"]) + d + "total_coins=>" + num(changed["total_coins"]) + d +
        "video_ads=>" + num(changed["video_ads"]) + d + "level_status=>" +
        joined(changed["level_status"], "|", num) + d + "level_helps=>" +
        joined(changed["level_helps"], "||",
               [&](const nlohmann::json& g) { return joined(g, "|", num); }) +
        d + "level_text=>" + joined(changed["level_text"], "|", [](const nlohmann::json& t) {
          return t.get<std::string>();
        });
    const std::string base = "revision=>" + std::to_string(revision) + d + "coins=>" +
                             num(record["coins"]) + d + "total_coins=>" +
                             num(record["total_coins"]) + d + "video_ads=>" +
                             num(record["video_ads"]) + d + "device=>" + device;
    const auto reply =
        post(port, {{"key", "user-data"}, {"value", "edit"}, {"data", data}, {"base", base}});
    if (!reply.is_object() || reply.value("error", "") != "0" || !reply.contains("revision"))
      return "the other device's save was refused: " + reply.dump().substr(0, 200);
    revision = reply["revision"].get<std::int64_t>();
    record = reply.contains("level_status") ? reply : changed;
    return "";
  }
};

}  // namespace

struct Player::Impl {
  Impl(std::uint64_t s, Stats& st) : seed(s), rng(s), stats(st) {}

  std::uint64_t seed;
  std::mt19937_64 rng;
  Stats& stats;
  std::filesystem::path dir;
  std::unique_ptr<test_support::LoopbackServer> server;
  std::unique_ptr<faults::FaultProxy> data, images;
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::Driver> driver;
  std::vector<std::string> script;
  std::optional<Failure> failure;
  std::set<std::string> scenes;
  // Upper-case short and full names of the teams, with the levels they belong to.
  std::map<std::string, std::vector<int>> names;
  bool played = false;  // the main menu has been reached once: faults may be injected
  // Faults reach the start-up scene too, unless TESSARO_RANDOM_PLAYER_STARTUP_FAULTS=0.
  const bool startup_faults = [] {
    const char* v = std::getenv("TESSARO_RANDOM_PLAYER_STARTUP_FAULTS");
    return !v || std::string(v) != "0";
  }();
  int checked_at = -1;
  // The second device, and what both devices' invariants need: the coins the game earned
  // itself (its total's rises, less what merges brought in), the highest total the server
  // has shown, and the levels a device has had acknowledged as solved.
  OtherDevice other;
  bool other_ready = false;
  long own_earned = 0;
  long own_total = -1;  // the game's total after the last frame; -1 while a record loads
  std::size_t merge_lines_seen = 0;  // engine::LogSinks::written() when last looked at
  long server_total_seen = 0;
  std::set<int> solved_for_good;
  // A merged record came in: the screens show it from the next frame on.
  bool merged_last_frame = false;
  // A merged record came in since the last check.
  bool merged_since_check = false;
  // The balance without the reward while the completion panel was fading in over the level
  // in the last frame checked, else -1.
  int fading_balance_last_frame = -1;
  std::deque<std::string> sync_lines;  // the data sync's recent lines, for a failure report
  std::size_t log_checked = 0;         // log lines already looked at
  int data_stalls = 0,
      image_stalls = 0;  // the data proxy's request count at the last record comparison

  void setup();
  void teardown();
  void start_app();
  void frame();
  void settle(int frames);
  bool fail(const std::string& what);
  void check();
  void check_server_record();
  void check_names();
  void count_own_earnings();
  void check_account(const nlohmann::json& rec, const std::string& when);
  void other_acts(const std::string& what, int level);
  std::string scene() const { return app && app->scene() ? app->scene()->name() : ""; }

  // Actions; each writes its line to the script first.
  void act();
  void run_line(const std::string& line);
  std::vector<engine::Object*> clickables();
  void tap_object(engine::Object* o);
  void way_home();
  bool home_step();
  bool tap_if_shown(const std::string& name);

  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  }
  int chance() { return std::uniform_int_distribution<int>(0, 99)(rng); }
};

void Player::Impl::setup() {
  test_support::fresh_game(registry);
  dir = std::filesystem::temp_directory_path() /
        ("tessaro-random-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
  std::filesystem::remove_all(dir);
  for (int folder = 0; folder <= 3; ++folder) {
    std::filesystem::create_directories(dir / "crests" / std::to_string(folder));
    for (int i = 0; i < state::kLevels; ++i)
      test_support::write_grey_png(
          dir / "crests" / std::to_string(folder) / (std::to_string(i) + ".png"), 8 + folder,
          8 + folder, 120);
  }
  std::filesystem::create_directories(dir / "data");
  engine::Paths::set_data_dir(dir / "data");
  merge_lines_seen = engine::LogSinks::written();
  persist::FileManagement::path.clear();
  server = std::make_unique<test_support::LoopbackServer>(test_support::server_settings(dir));
  data = std::make_unique<faults::FaultProxy>(server->port());
  images = std::make_unique<faults::FaultProxy>(server->port());
  auto& cfg = state::Config::current();
  cfg.account_url = server->url();
  cfg.data_url = data->url();
  cfg.image_url = images->url();
  cfg.games_secret = test_support::kGamesSecret;
  cfg.games_mode = "email";
  cfg.games_email = "random-" + std::to_string(seed) + "@example.org";
  services::AdsService::Settings ads;
  ads.load_delay = 0.3;
  ads.video_length = 1.0;
  ads.reward_amount = kReward;
  services::AdsService::Activate(std::make_shared<services::AdsService>(ads));
  for (const auto& row : state::Team::teams)
    for (int col : {state::kShortName, state::kFullName})
      names[play::unicode_upper(row[static_cast<std::size_t>(col)])].push_back(
          static_cast<int>(&row - &state::Team::teams[0]));
  start_app();
}

void Player::Impl::start_app() {
  driver.reset();
  app.reset();
  app = std::make_unique<engine::App>(registry, test_support::headless_options(),
                                      std::make_unique<engine::CurlTransport>(engine::CurlSettings{
                                          .connect_timeout_ms = 1000, .timeout_ms = 2000}));
  std::string error;
  if (!app->open("LoadingData", &error)) {
    fail("the game does not open: " + error);
    return;
  }
  // The device clock follows the game clock, so the ads' spacings pass as the game plays.
  const auto start = app->platform().now_local();
  engine::App* a = app.get();
  app->platform().set_now(
      [start, a] { return start + std::chrono::seconds(static_cast<long>(a->ctx().time.time)); });
  driver = std::make_unique<engine::Driver>(*app);
}

void Player::Impl::teardown() {
  test_support::end_game(dir, driver, app, data, images, server);
}

void Player::Impl::frame() {
  if (failure) return;
  if (app->quit_requested()) {
    // The player left the game with the back key: it starts again, as a phone would.
    script.push_back("# the game quit; it starts again");
    ++stats.restarts;
    // The game ends first, as its process would (its scene keeps what is undelivered), then
    // a new one starts from the files.
    driver.reset();
    app.reset();
    state::reset_exchange();
    own_total = -1;
    start_app();
    return;
  }
  driver->frames(1);
  count_own_earnings();
  if (app->scene() && scenes.insert(scene()).second) ++stats.scenes_seen;
  if (scene() == "MainMenu") played = true;
  // With start-up faults off, the start-up scene meets a working server.
  if (scene() == "LoadingData" && !startup_faults) {
    data->disarm();
    images->disarm();
  }
  // Replies come on the proxies' and the server's threads: give them a moment.
  if (app->http().transport().in_flight() > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  check_server_record();
}

void Player::Impl::settle(int frames) {
  for (int i = 0; i < frames && !failure; ++i) frame();
}

bool Player::Impl::fail(const std::string& what) {
  if (failure) return false;
  Failure f;
  f.what = what + " (scene " + scene() + ")";
  if (app && app->scene()) {
    f.what += "\nmodal " + app->scene()->modals().describe() + ", JsonHandler reqid " +
              std::to_string(state::JsonHandler::reqid) + " request " +
              std::to_string(state::JsonHandler::request) + " saving " +
              std::to_string(state::JsonHandler::saving) + ", in flight " +
              std::to_string(app->http().transport().in_flight());
    if (auto* g = app->scene()->behaviour<play::Game>())
      f.what += ", savingAction " + std::to_string(g->savingAction) + " request_id " +
                std::to_string(g->request_id) + " cur " + std::to_string(Exchange::current_level);
  }
  f.what += "\ndata sync lines:";
  for (const auto& l : sync_lines) f.what += "\n  " + l;
  f.what += "\nlast log lines:";
  const auto lines = engine::LogSinks::captured();
  for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
    f.what += "\n  " + lines[i].substr(0, 200);
  f.seed = seed;
  f.action = stats.actions;
  std::ostringstream s;
  for (const auto& l : script) s << l << '\n';
  f.script = s.str();
  failure = f;
  return false;
}

void Player::Impl::check_server_record() {
  // After the server answered a save and nothing changed since, it holds what memory holds.
  if (failure || state::JsonHandler::request < 1 || state::JsonHandler::saving) return;
  if (app->http().transport().in_flight() > 0 || Exchange::id <= 0) return;
  if (data->requests() == checked_at) return;  // this answer has been compared already
  checked_at = data->requests();
  const auto rec =
      test_support::post_index(server->port(), "user-data", "load", test_support::credentials());
  if (!rec.is_object() || rec.value("error", "") != "0") return;
  if (test_support::as_int(rec["coins"]) != Exchange::coins ||
      test_support::as_int(rec["total_coins"]) != Exchange::total_coins)
    fail("after a good save the server holds coins " + rec["coins"].dump() + "/" +
         rec["total_coins"].dump() + ", memory " + std::to_string(Exchange::coins) + "/" +
         std::to_string(Exchange::total_coins));
  for (int i = 0; i < state::kLevels && !failure; ++i)
    if (test_support::as_int(rec["level_status"][static_cast<std::size_t>(i)]) !=
        Exchange::level_status[static_cast<std::size_t>(i)])
      fail("after a good save the server holds another status for level " + std::to_string(i));
  check_account(rec, "after the game's good save");
  // Every coin either device earned is on the server, once.
  const long expected = 50 + own_earned + other.earned;
  if (!failure && test_support::as_int(rec["total_coins"]) != expected)
    fail("the server's total is " + rec["total_coins"].dump() + ", the devices earned 50 + " +
         std::to_string(own_earned) + " + " + std::to_string(other.earned));
}

// What must hold for the account whenever the server's record is read: its total never drops,
// a level acknowledged as solved on either device stays solved, and the balance is the total
// less what was spent (only the game spends).
void Player::Impl::check_account(const nlohmann::json& rec, const std::string& when) {
  if (failure) return;
  const long total = test_support::as_int(rec["total_coins"]);
  if (total < server_total_seen)
    fail(when + ": the server's total dropped from " + std::to_string(server_total_seen) + " to " +
         std::to_string(total));
  server_total_seen = std::max(server_total_seen, total);
  for (int i : solved_for_good)
    if (!failure &&
        test_support::as_int(rec["level_status"][static_cast<std::size_t>(i)]) != state::kSolved)
      fail(when + ": level " + std::to_string(i) + " was solved and is not any more");
  for (int i = 0; i < state::kLevels; ++i)
    if (test_support::as_int(rec["level_status"][static_cast<std::size_t>(i)]) == state::kSolved)
      solved_for_good.insert(i);
  const long coins = test_support::as_int(rec["coins"]);
  if (!failure && total - coins != spent_in(rec))
    fail(when + ": the server holds " + std::to_string(coins) + "/" + std::to_string(total) +
         " but the helps and groups bought cost " + std::to_string(spent_in(rec)));
}

// The game's own earnings: its total's rise over a frame, less what a merge brought in (the
// data sync logs each merge with the total before and after). A record being loaded is not
// earned.
void Player::Impl::count_own_earnings() {
  long brought = 0;
  bool brought_any = false;
  static const std::string kMerged = "progress merged with another device's: coins ";
  const std::size_t written = engine::LogSinks::written();
  std::vector<std::string> lines;
  if (written != merge_lines_seen) lines = engine::LogSinks::captured();
  const std::size_t fresh = std::min(written - merge_lines_seen, lines.size());
  for (std::size_t i = lines.size() - fresh; i < lines.size(); ++i) {
    for (const char* word : {"progress", "kept", "req_", "error", "refused", "revision"})
      if (lines[i].find(word) != std::string::npos) {
        sync_lines.push_back("[" + std::to_string(stats.actions) + "] " + lines[i].substr(0, 120));
        if (sync_lines.size() > 60) sync_lines.pop_front();
        break;
      }
    const auto at = lines[i].find(kMerged);
    if (at == std::string::npos) continue;
    long c0 = 0, t0 = 0, c1 = 0, t1 = 0;
    brought_any = true;
    if (std::sscanf(lines[i].c_str() + at + kMerged.size(), "%ld/%ld -> %ld/%ld", &c0, &t0, &c1,
                    &t1) == 4)
      brought += t1 - t0;
  }
  merge_lines_seen = written;
  merged_last_frame = fresh > 0 && brought_any;
  merged_since_check = merged_since_check || merged_last_frame;
  if (!app->scene() || scene() == "LoadingData") {
    own_total = -1;
    return;
  }
  if (own_total >= 0) own_earned += Exchange::total_coins - own_total - brought;
  own_total = Exchange::total_coins;
}

// One action of the second device, and a save of its record.
void Player::Impl::other_acts(const std::string& what, int level) {
  if (Exchange::id <= 0) return;  // the game has no account yet
  if (!other_ready) {
    const std::string why =
        other.sign_in(server->port(), state::Config::current().games_email, seed);
    if (!why.empty()) {
      fail("the other device cannot sign in: " + why);
      return;
    }
    if (other.id != Exchange::id) {
      fail("the other device signed in to account " + std::to_string(other.id) + ", the game to " +
           std::to_string(Exchange::id));
      return;
    }
    other_ready = true;
  }
  nlohmann::json changed = other.record;
  int earned = 0;
  if (what == "video") {
    earned = kReward;
    changed["video_ads"] = test_support::as_int(changed["video_ads"]) + 1;
  } else if (what == "solve") {
    const auto i = static_cast<std::size_t>(level);
    if (level < 0 || level >= state::kLevels ||
        test_support::as_int(changed["level_status"][i]) != state::kOpen)
      return;
    earned = 50;
    changed["level_status"][i] = state::kSolved;
    changed["level_text"][i] = "";
  } else if (what == "restart") {
    // A new run of the other device: it loads the record again, under a new name.
    other.device = "other-" + std::to_string(seed) + "-" + std::to_string(stats.actions);
    if (const std::string why = other.load(); !why.empty()) fail(why);
    return;
  } else {
    return;
  }
  changed["coins"] = test_support::as_int(changed["coins"]) + earned;
  changed["total_coins"] = test_support::as_int(changed["total_coins"]) + earned;
  if (const std::string why = other.save(changed); !why.empty()) {
    fail(why);
    return;
  }
  other.earned += earned;
  if (what == "solve") {
    solved_for_good.insert(level);
    other.solved_here.push_back(level);
  }
  // The server's record is no longer what the game's last answer left: the game's own
  // comparison waits for its next save.
  checked_at = data->requests();
  check_account(other.record, "after the other device's save");
}

void Player::Impl::check_names() {
  engine::Scene* s = app->scene();
  if (!s) return;
  engine::for_each_in_draw_order(s->root(), [&](engine::Object& o) {
    if (failure || !o.text || o.text->text.empty() || !o.visible()) return;
    auto it = names.find(play::unicode_upper(o.text->text));
    if (it == names.end()) return;
    for (int i : it->second)
      if (Exchange::level_status[static_cast<std::size_t>(i)] == state::kSolved) return;
    fail("\"" + o.text->text + "\" of unsolved level " + std::to_string(it->second[0]) +
         " is shown in " + o.name);
  });
}

void Player::Impl::check() {
  if (failure || !app->scene()) return;
  if (Exchange::coins < 0) fail("coins below 0: " + std::to_string(Exchange::coins));
  // Paid once: the lifetime total is the start, 50 a solved level and the videos' rewards;
  // a level solved on both devices before either heard of the other's solve paid on both.
  const long gains = Exchange::total_coins - 50L - 50L * solved();
  const long v = Exchange::videoads_counter;
  const long both = static_cast<long>(other.solved_here.size());
  if (gains < kReward * v || gains > (kReward + 5) * v + 50 * both)
    fail("total_coins " + std::to_string(Exchange::total_coins) + " with " +
         std::to_string(solved()) + " solved and " + std::to_string(v) + " videos");

  const std::string sc = scene();
  if (sc != "Level") fading_balance_last_frame = -1;
  // A save asked for and not yet sent: a change is in flight (a reward paid this frame shows
  // on the counter in the next one).
  bool change_in_flight = state::JsonHandler::saving || merged_last_frame;
  if (sc == "Level") {
    play::Game* g = app->scene()->behaviour<play::Game>();
    const int a = g ? g->savingAction : -1;
    change_in_flight = change_in_flight || a == play::Game::kCrestSave ||
                       a == play::Game::kLetterSave || a == play::Game::kNationSave ||
                       shown(app->scene()->find("loading"));
    engine::Object* counter = app->scene()->find("total_coins");
    // While the completion panel fades in over the level, the counter keeps the balance
    // without the reward, which the panel then counts in. The fade is read as the game reads
    // it, from the level's own visibility (an ad over the scene holds the celebration, and
    // the fade with it). In the frame the fade ends the counter may still show the balance
    // without the reward: like every change, it shows in the next frame.
    engine::Object* view = app->scene()->find("level");
    const bool fading_in = g && g->coins_before_reward() >= 0 && view && view->self_visible();
    // A merge that came in since the last check makes that balance the merged one less the
    // reward, from the frame after the merge on (so also in a frame that ends the fade).
    const int before_reward = fading_in ? g->coins_before_reward() : -1;
    const int just_faded = before_reward < 0 ? fading_balance_last_frame : -1;
    const int just_faded_merged = just_faded >= 0 && merged_since_check
                                      ? std::max(0, Exchange::coins - play::Game::kReward)
                                      : -1;
    fading_balance_last_frame = before_reward;
    const int balance = fading_in ? before_reward : Exchange::coins;
    const bool shows_balance =
        counter && counter->label() &&
        (counter->label()->text == std::to_string(balance) ||
         (just_faded >= 0 && counter->label()->text == std::to_string(just_faded)) ||
         (just_faded_merged >= 0 && counter->label()->text == std::to_string(just_faded_merged)));
    if (g && !state::JsonHandler::saving && !merged_last_frame && shown(counter) &&
        counter->label() && a != play::Game::kCrestSave && a != play::Game::kLetterSave &&
        a != play::Game::kNationSave && !shows_balance)
      fail("the counter shows " + counter->label()->text + ", the balance is " +
           std::to_string(Exchange::coins) +
           (fading_in ? " and " + std::to_string(balance) + " before the reward" : ""));
  } else if (sc == "Levels") {
    play::Levels* l = app->scene()->behaviour<play::Levels>();
    change_in_flight =
        change_in_flight || (l && l->action == 1) || shown(app->scene()->find("proceed_button"));
  } else if (sc == "MainMenu" || sc == "Settings") {
    engine::Object* c = app->scene()->find("user_coins");
    engine::Object* t = c ? c->child("text") : nullptr;
    if (!change_in_flight && t && t->label() && shown(c) &&
        t->label()->text != std::to_string(Exchange::coins))
      fail("the balance shows " + t->label()->text + ", the balance is " +
           std::to_string(Exchange::coins));
  }
  if (!change_in_flight && sc != "LoadingData" &&
      Exchange::total_coins - Exchange::coins != spent())
    fail("total_coins - coins = " + std::to_string(Exchange::total_coins - Exchange::coins) +
         " but the helps and groups bought cost " + std::to_string(spent()));
  merged_since_check = false;
  check_names();
  const auto lines = engine::LogSinks::captured();
  for (std::size_t i = log_checked < lines.size() ? log_checked : 0; i < lines.size(); ++i)
    // A second scene change can only come from a press that the first one should have
    // stopped.
    for (const char* bad : {"ignored: no transition manager", "has no scene_transition overlay",
                            "ignored: a scene change is under way"})
      if (lines[i].find(bad) != std::string::npos) fail("log: " + lines[i]);
  log_checked = lines.size();
}

std::vector<engine::Object*> Player::Impl::clickables() {
  std::vector<engine::Object*> out;
  engine::Scene* s = app->scene();
  if (!s) return out;
  engine::for_each_in_draw_order(s->root(), [&](engine::Object& o) {
    if (!o.visible() || !o.clickable()) return;
    const engine::Rect r = o.world_rect();
    if (r.empty() || engine::hit_test(s->root(), r.centre()) != &o) return;
    if (driver->object(o.name) != &o) return;  // a script names it: the name must lead here
    out.push_back(&o);
  });
  return out;
}

void Player::Impl::tap_object(engine::Object* o) {
  app->input().queue_click(o->world_rect().centre());
}

void Player::Impl::run_line(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a, b, c;
  in >> cmd >> a >> b >> c;
  if (cmd.empty() || cmd[0] == '#') return;
  script.push_back(line);
  if (cmd == "tap" || cmd == "double") {
    for (const std::string& name : {a, b}) {
      if (name.empty()) continue;
      engine::Object* o = driver->object(name);
      if (o && o->visible()) tap_object(o);
    }
    settle(2);
  } else if (cmd == "slide") {
    engine::Object* from = driver->object(a);
    if (from && from->visible()) {
      engine::Scene* before = app->scene();
      const engine::Vec3 rest = from->scale;
      app->input().queue_press(from->world_rect().centre());
      settle(2);  // held for a frame or two, with its pressed look
      engine::Object* to = app->scene() == before ? driver->object(b) : nullptr;
      app->input().queue_release(to && to->visible() ? to->world_rect().centre()
                                                     : engine::Vec2{1e6f, 1e6f});
      settle(2);
      // Let go, it has its own scale again (unless the game gave it another meanwhile).
      const engine::Vec3 pressed{rest.x * 0.95f, rest.y * 0.95f, rest.z};
      if (app->scene() == before && app->input().pressed() == nullptr && from->scale == pressed)
        fail(a + " kept its pressed look after the release");
    } else {
      settle(2);
    }
  } else if (cmd == "other") {
    other_acts(a, b.empty() ? -1 : std::stoi(b));
    settle(1);
  } else if (cmd == "key") {
    driver->key(a);
    settle(1);
  } else if (cmd == "frames") {
    settle(std::stoi(a));
  } else if (cmd == "fault") {
    faults::FaultProxy& p = a == "images" ? *images : *data;
    if (b == "none") {
      p.disarm();
    } else if (auto f = fault_named(b)) {
      // A stalled request holds one of the proxy's threads for good: a few, or the proxy
      // itself would stop answering.
      int& stalls = a == "images" ? image_stalls : data_stalls;
      if (*f != faults::Fault::Stall || ++stalls <= kMaxStalls) {
        p.arm(*f, *f == faults::Fault::Stall ? 1 : std::stoi(c));
        ++stats.faults_armed;
      }
    }
    settle(1);
  }
}

void Player::Impl::act() {
  if (Exchange::id > 0 && scene() != "LoadingData" && chance() < 5) {
    // The other device: mostly solves (an open level of its record) and videos.
    const int o = chance();
    if (o < 10 || !other_ready) {
      run_line(other_ready ? "other restart" : "other video");
      return;
    }
    if (o < 45) {
      run_line("other video");
      return;
    }
    std::vector<int> open;
    for (int i = 0; i < state::kLevels; ++i)
      if (test_support::as_int(other.record["level_status"][static_cast<std::size_t>(i)]) ==
          state::kOpen)
        open.push_back(i);
    if (!open.empty()) {
      run_line("other solve " + std::to_string(open[pick(open.size())]));
      return;
    }
  }
  const int r = chance();
  auto objects = clickables();
  std::string line;
  if (r < 8 && scene() == "Level") {
    // Now and then a player who knows the club: the right letters, one tap each (the boxes
    // take them in order, over whatever was typed before).
    play::Game* g = app->scene()->behaviour<play::Game>();
    if (g && !g->team_chars.empty()) {
      const std::u16string answer = g->team_chars;  // the scene may end while it is typed
      for (std::size_t i = 0; i < answer.size(); ++i) run_line("tap del");
      for (char16_t c : answer)
        if (c < 128 && std::isalpha(static_cast<int>(c)))
          run_line(std::string("tap ") + static_cast<char>(std::tolower(static_cast<int>(c))));
      return;
    }
    line = "frames 5";
  } else if (r < 62 && !objects.empty()) {
    line = "tap " + objects[pick(objects.size())]->name;
  } else if (r < 68 && !objects.empty()) {
    line =
        "double " + objects[pick(objects.size())]->name + " " + objects[pick(objects.size())]->name;
  } else if (r < 76) {
    static const std::vector<std::string> keys = [] {
      std::vector<std::string> k{"backspace", "left", "right"};
      for (char ch = 'a'; ch <= 'z'; ++ch) k.emplace_back(1, ch);
      return k;
    }();
    line = "key " + keys[pick(keys.size())];
  } else if (r < 80) {
    line = "key escape";
  } else if (r < 83 && !objects.empty()) {
    // Pressed on one object, let go on another (or the same): only the latter acts, and only
    // when it is the one pressed.
    line =
        "slide " + objects[pick(objects.size())]->name + " " + objects[pick(objects.size())]->name;
  } else if (r < 96) {
    line = "frames " + std::to_string(1 + pick(chance() < 80 ? 30 : 240));
  } else if (played && scene() != "LoadingData") {
    const bool on_images = chance() < 40;
    if (chance() < 30) {
      line = std::string("fault ") + (on_images ? "images" : "data") + " none";
    } else {
      const auto& f = injected_faults();
      line = std::string("fault ") + (on_images ? "images" : "data") + " " +
             faults::fault_name(f[pick(f.size())]) + " " + std::to_string(1 + pick(3));
    }
  } else {
    line = "frames 10";
  }
  run_line(line);
}

bool Player::Impl::tap_if_shown(const std::string& name) {
  engine::Object* o = driver->object(name);
  if (!o || !o->visible() || o->world_rect().empty()) return false;
  if (engine::hit_test(app->scene()->root(), o->world_rect().centre()) != o) return false;
  if (!app->scene()->modals().offers(*o)) return false;  // it would not act now
  run_line("tap " + name);
  return true;
}

// One sensible step towards the main menu; true when it is there.
bool Player::Impl::home_step() {
  const std::string sc = scene();
  engine::Scene* s = app->scene();
  auto up = [&](const char* name) { return shown(s ? s->find(name) : nullptr); };
  if (sc == "MainMenu" && !up("video_dialog") && !up("loading") &&
      s->modals().describe() == "screen")
    return true;
  if (up("ads_video")) {
    run_line("frames 70");  // let it pay
    if (!tap_if_shown("ads_video_close")) run_line("frames 30");
    return false;
  }
  if (up("ads_interstitial")) {
    if (!tap_if_shown("ads_interstitial_close")) run_line("frames 30");
    return false;
  }
  if (up("achievement_list")) {
    run_line("key escape");
    return false;
  }
  for (const char* name : {"proceed_button", "quit_no", "no_help", "no_video", "button_no",
                           "not_download_en", "not_download_it", "policy_accept_en", "allow_en",
                           "en", "retry_button", "close_level", "back_levels", "back_button"})
    if (tap_if_shown(name)) {
      run_line("frames 20");
      if (app->http().transport().in_flight() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return false;
    }
  run_line("frames 30");
  // A stalled request ends on the transport's timeout, in real time.
  if (app->http().transport().in_flight() > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  return false;
}

void Player::Impl::way_home() {
  script.push_back("# the way back to the main menu");
  run_line("fault data none");
  run_line("fault images none");
  ++stats.way_home_runs;
  for (int i = 0; i < kHomeSteps && !failure; ++i) {
    if (home_step()) {
      check();
      // Back home: the log starts afresh, so a long run does not pile it up.
      engine::LogSinks::clear();
      log_checked = 0;
      return;
    }
    check();
  }
  if (failure) return;
  // Before calling it a dead end: how long does the request still on the wire take?
  const auto t0 = std::chrono::steady_clock::now();
  while (app->http().transport().in_flight() > 0 &&
         std::chrono::steady_clock::now() - t0 < std::chrono::seconds(6)) {
    driver->frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (int i = 0; i < 10 && !failure; ++i)
    if (home_step()) {
      fail("the way back needed " + std::to_string(waited) + " s more for a request on the wire");
      return;
    }
  std::string shown_objects;
  if (app->scene())
    for (engine::Object* o : clickables()) shown_objects += " " + o->name;
  fail("no way back to the main menu within " + std::to_string(kHomeSteps) +
       " sensible steps (and " + std::to_string(waited) + " s more); clickable:" + shown_objects);
}

Player::Player(std::uint64_t seed) : impl_(std::make_unique<Impl>(seed, stats_)) {
  impl_->setup();
}

Player::~Player() {
  impl_->teardown();
}

std::optional<Failure> Player::run(long actions) {
  Impl& p = *impl_;
  p.script.push_back("# seed " + std::to_string(p.seed));
  for (long i = 0; i < actions && !p.failure; ++i) {
    p.act();
    ++stats_.actions;
    p.check();
    if ((i + 1) % kHomeEvery == 0 && !p.failure) p.way_home();
  }
  if (!p.failure) p.way_home();
  stats_.solved = solved();
  return p.failure;
}

std::optional<Failure> Player::replay(const std::string& script) {
  Impl& p = *impl_;
  std::istringstream in(script);
  std::string line;
  while (!p.failure && std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    p.run_line(line);
    ++stats_.actions;
    p.check();
  }
  return p.failure;
}

}  // namespace random_player
