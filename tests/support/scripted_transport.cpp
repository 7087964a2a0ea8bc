/*
 * Plays scripted HTTP replies. start() only queues a request; pump() pairs it with a rule through
 * match() and then counts it forward until the rule's reply lands. Rules are read at each pump
 * rather than copied, so changing one also affects requests already matched to it.
 */
#include "tests/support/scripted_transport.h"

#include <algorithm>

namespace engine {

ScriptedTransport::Rule& ScriptedTransport::Rule::reply(std::string body) {
  return status(200, std::move(body));
}

ScriptedTransport::Rule& ScriptedTransport::Rule::reply(const std::vector<std::uint8_t>& bytes) {
  return status(200, std::string(bytes.begin(), bytes.end()));
}

// Codes from 400 up also set an error text, so 404 gives "HTTP 404", while 200 clears whatever an
// earlier fail() left.
ScriptedTransport::Rule& ScriptedTransport::Rule::status(long code, std::string body) {
  status_ = code;
  body_ = std::move(body);
  error_ = code >= 400 ? "HTTP " + std::to_string(code) : std::string();
  has_answer_ = true;
  return *this;
}

ScriptedTransport::Rule& ScriptedTransport::Rule::fail(std::string error) {
  status_ = 0;
  body_.clear();
  error_ = std::move(error);
  has_answer_ = true;
  return *this;
}

ScriptedTransport::Rule& ScriptedTransport::Rule::progress(std::vector<float> steps) {
  steps_ = std::move(steps);
  return *this;
}

ScriptedTransport::Rule& ScriptedTransport::Rule::delay(int pumps) {
  delay_ = std::max(0, pumps);
  return *this;
}

// Negative counts become 0, which matches nothing, because -1 in times_left_ means unlimited.
ScriptedTransport::Rule& ScriptedTransport::Rule::times(int n) {
  times_left_ = std::max(0, n);
  return *this;
}

ScriptedTransport::Rule& ScriptedTransport::Rule::hold() {
  held_ = true;
  return *this;
}

ScriptedTransport::Rule& ScriptedTransport::Rule::release() {
  held_ = false;
  return *this;
}

// The deque keeps references to its elements valid as rules are added at the end; callers and the
// rule pointers in pending_ rely on that.
ScriptedTransport::Rule& ScriptedTransport::on(std::string url_part) {
  Rule& rule = rules_.emplace_back();
  rule.url_part_ = std::move(url_part);
  return rule;
}

void ScriptedTransport::start(std::shared_ptr<HttpRequest> request) {
  requests_.push_back(request);
  pending_.push_back(Pending{std::move(request)});
}

// The answer is used up at matching, not at landing: a once() rule whose request is then cancelled
// is spent, though answered() stays 0.
ScriptedTransport::Rule* ScriptedTransport::match(const HttpRequest& request) {
  for (Rule& rule : rules_) {
    if (!rule.has_answer_ || rule.times_left_ == 0) continue;
    if (request.url.find(rule.url_part_) == std::string::npos) continue;
    if (rule.times_left_ > 0) --rule.times_left_;
    return &rule;
  }
  return nullptr;
}

void ScriptedTransport::pump() {
  std::erase_if(pending_, [](const Pending& p) { return p.request->cancelled(); });
  std::size_t count = pending_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Pending& p = pending_[i];
    if (!p.rule) {
      p.rule = match(*p.request);
      if (!p.rule) continue;
    }
    ++p.pumps;
    const Rule& rule = *p.rule;
    auto steps = static_cast<int>(rule.steps_.size());
    if (p.pumps <= steps) {
      p.request->set_progress(rule.steps_[p.pumps - 1]);
      continue;
    }
    // With one progress step and delay(2), pump 1 reports the step, pumps 2 and 3 are silent and
    // pump 4 finishes. Pumps keep counting while held, so a release after that point lands on the
    // next pump.
    if (p.pumps <= steps + rule.delay_ || rule.held_) continue;
    p.request->finish(rule.status_, rule.body_, rule.error_);
    ++p.rule->answered_;
  }
  std::erase_if(pending_, [](const Pending& p) { return p.request->done(); });
}

// Cancelled requests stay in pending_ until the next pump, hence the filter here.
std::size_t ScriptedTransport::in_flight() const {
  return static_cast<std::size_t>(
      std::count_if(pending_.begin(), pending_.end(),
                    [](const auto& p) { return !p.request->done() && !p.request->cancelled(); }));
}

std::vector<std::shared_ptr<HttpRequest>> ScriptedTransport::requests(
    std::string_view url_part) const {
  std::vector<std::shared_ptr<HttpRequest>> out;
  for (const auto& r : requests_)
    if (r->url.find(url_part) != std::string::npos) out.push_back(r);
  return out;
}

std::shared_ptr<HttpRequest> ScriptedTransport::last(std::string_view url_part) const {
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if ((*it)->url.find(url_part) != std::string::npos) return *it;
  return nullptr;
}

std::string ScriptedTransport::field(const HttpRequest& request, std::string_view name) {
  for (const auto& [k, v] : request.fields)
    if (k == name) return v;
  return {};
}

}  // namespace engine
