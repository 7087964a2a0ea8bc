// Test helpers for the reference server: a temporary data directory with a few crest files,
// an HTTP client for 127.0.0.1, and builders for the request "data" the game sends.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/reference_server.h"
#include "tests/support/temp_dir.h"

namespace server_test {

inline const std::string D = "|||,|||";
inline const std::string& kSecret = test_support::kGamesSecret;

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("server-test") {}
};

// <dir>/<folder>/<file>.png for folders 0-3 and files 0-2, each holding its own name.
inline std::string crest_bytes(int folder, int file) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + std::to_string(folder) + "/" + std::to_string(file);
}
inline void make_crests(const std::filesystem::path& dir) {
  for (int folder = 0; folder < 4; ++folder) {
    std::filesystem::create_directories(dir / std::to_string(folder));
    for (int file = 0; file < 3; ++file)
      std::ofstream(dir / std::to_string(folder) / (std::to_string(file) + ".png"),
                    std::ios::binary)
          << crest_bytes(folder, file);
  }
}

// The nine pairs of a save, with a record that varies with `seed`.
struct Save {
  int coins = 50, remove_ads = 0, total_coins = 50, video_ads = 0;
  std::vector<int> status = std::vector<int>(400, 0);
  std::vector<std::vector<int>> helps = std::vector<std::vector<int>>(400, {0, 3, 0});
  std::vector<std::string> text = std::vector<std::string>(400);

  static Save varied(int seed) {
    Save s;
    s.coins = seed * 7;
    s.total_coins = seed * 11;
    s.video_ads = seed % 13;
    s.remove_ads = seed % 2;
    for (int i = 0; i < 400; ++i) {
      s.status[i] = (i + seed) % 3;
      s.helps[i] = {(i * seed) % 2, 3 - (i + seed) % 3, (i + seed) % 5};
    }
    s.text[seed % 400] = "AB_!";
    s.text[(seed + 7) % 400] = "\xC3\x89_";  // "É_"
    return s;
  }

  std::string data(long long id, const std::string& token) const {
    // Joined from the actual sizes, so that tests can send wrong counts.
    std::string st, he, tx;
    for (std::size_t i = 0; i < status.size(); ++i) {
      if (i) st += '|';
      st += std::to_string(status[i]);
    }
    for (std::size_t i = 0; i < helps.size(); ++i) {
      if (i) he += "||";
      for (std::size_t k = 0; k < helps[i].size(); ++k) {
        if (k) he += '|';
        he += std::to_string(helps[i][k]);
      }
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i) tx += '|';
      tx += text[i];
    }
    return "id=>" + std::to_string(id) + D + "token=>" + token + D + "coins=>" +
           std::to_string(coins) + D + "remove_ads=>" + std::to_string(remove_ads) + D +
           "total_coins=>" + std::to_string(total_coins) + D + "video_ads=>" +
           std::to_string(video_ads) + D + "level_status=>" + st + D + "level_helps=>" + he + D +
           "level_text=>" + tx;
  }

  // True when a "load" reply carries exactly this record.
  bool matches(const nlohmann::json& r) const {
    return r.value("error", "") == "0" && r["coins"] == coins && r["total_coins"] == total_coins &&
           r["video_ads"] == video_ads && r["remove_ads"] == remove_ads &&
           r["level_status"] == nlohmann::json(status) &&
           r["level_helps"] == nlohmann::json(helps) && r["level_text"] == nlohmann::json(text);
  }
};

class Client {
 public:
  explicit Client(int port) : http_("127.0.0.1", port) {
    http_.set_read_timeout(30, 0);
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
  }

  // Posts a form and returns the status; the body goes to *body.
  int post(const std::string& path, const httplib::Params& fields, std::string* body = nullptr) {
    auto res = http_.Post(path.c_str(), fields);
    last_error_ = res.error();
    if (!res) return -1;
    if (body) *body = res->body;
    return res->status;
  }

  // An index.php request; a reply that is not JSON or not HTTP 200 comes back as {"error": null}.
  nlohmann::json request(const std::string& key, const std::string& value,
                         const std::string& data) {
    std::string body;
    const int status =
        post("/tessaro/index.php", {{"key", key}, {"value", value}, {"data", data}}, &body);
    if (status != 200) return {{"error", nullptr}, {"status", status}};
    return nlohmann::json::parse(body, nullptr, false);
  }

  httplib::Client& http() { return http_; }
  httplib::Error last_error() const { return last_error_; }

 private:
  httplib::Error last_error_ = httplib::Error::Success;
  httplib::Client http_;
};

}  // namespace server_test
