// An HTTP back end for tests: it records every request and answers with replies the test
// scripts, on the pumps (frames) the test chooses. Nothing touches the network.
//
//   ScriptedTransport net;
//   net.on("image-downloader").progress({0.5f}).reply(png);  // 50% on one pump, then the image
//   net.on("index.php").fail("Couldn't connect to server").once();
//   auto& save = net.on("index.php").reply(R"({"error":"0"})").hold();
//   ...  save.release();                                     // lands on the next pump
//
// Matching: a request takes the first rule, in the order added, whose URL part occurs in
// its URL ("" matches every URL) and that has answers left. A request no rule matches
// stays pending (like a server that never answers) and is matched again on every pump, so
// a rule added later still answers it. Once matched, a request counts pumps: the rule's
// progress steps play one per pump, then the reply lands on the following pump, or later
// while the rule is held. A cancelled request is dropped on the next pump and never lands.
//
// Lifetime: rules live as long as the transport (references to them stay valid); the
// transport keeps every request it saw, for tests to inspect.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http.h"

namespace engine {

class ScriptedTransport : public HttpTransport {
 public:
  class Rule {
   public:
    Rule& reply(std::string body);  // status 200
    Rule& reply(const std::vector<std::uint8_t>& bytes);
    Rule& status(long code, std::string body = {});  // an error "HTTP <code>" when code >= 400
    Rule& fail(std::string error);                   // a transport failure (status 0)
    Rule& progress(std::vector<float> steps);        // one step per pump before the reply
    Rule& delay(int pumps);  // pumps without news between the last step and the reply
    Rule& once() { return times(1); }
    Rule& times(int n);  // answers n requests, then matches no more (default: every one)
    Rule& hold();        // replies wait until release()
    Rule& release();
    int answered() const { return answered_; }

   private:
    friend class ScriptedTransport;
    std::string url_part_;
    long status_ = 200;
    std::string body_;
    std::string error_;
    std::vector<float> steps_;
    int delay_ = 0;
    int times_left_ = -1;  // -1: unlimited
    int answered_ = 0;
    bool held_ = false;
    bool has_answer_ = false;  // a rule without reply(), status() or fail() matches nothing
  };

  // A new rule for URLs containing `url_part`; it answers nothing until given a reply.
  Rule& on(std::string url_part = {});

  void start(std::shared_ptr<HttpRequest> request) override;
  void pump() override;
  std::size_t in_flight() const override;

  // Every request started, in order, done or not.
  const std::vector<std::shared_ptr<HttpRequest>>& requests() const { return requests_; }
  // Requests whose URL contains `url_part`, in order.
  std::vector<std::shared_ptr<HttpRequest>> requests(std::string_view url_part) const;
  // The last request whose URL contains `url_part`, or null.
  std::shared_ptr<HttpRequest> last(std::string_view url_part = {}) const;
  // The value of the first field `name` of a request ("" when absent).
  static std::string field(const HttpRequest& request, std::string_view name);

 private:
  struct Pending {
    std::shared_ptr<HttpRequest> request;
    Rule* rule = nullptr;
    int pumps = 0;  // pumps since the rule was matched
  };

  Rule* match(const HttpRequest& request);

  std::deque<Rule> rules_;
  std::vector<Pending> pending_;
  std::vector<std::shared_ptr<HttpRequest>> requests_;
};

}  // namespace engine
