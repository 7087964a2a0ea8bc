/*
 * Applies the limits by plain arithmetic on a Limit and a time in seconds given by the caller.
 * may_send reads the count as it stands, so refresh must run first to clear an hour that has
 * passed.
 */
#include "server/code_limits.h"

#include <algorithm>

namespace server::code_limits {

void refresh(Limit& l, const CodeLimitPolicy& p, std::int64_t now) {
  if (now - l.window_start >= 60 * 60 || now < l.window_start) {
    l.window_start = now;
    l.sent = 0;
  }
  // A running lock-out keeps its failure count, even past forget_after.
  if (l.failures > 0 && now - l.last_failure >= p.forget_after && !locked(l, now)) {
    l.failures = 0;
    l.lockouts = 0;
  }
}

bool locked(const Limit& l, std::int64_t now) {
  return now < l.locked_until;
}

bool may_send(const Limit& l, const CodeLimitPolicy& p) {
  return l.sent < p.codes_per_hour;
}

void count_send(Limit& l, std::int64_t now) {
  if (l.sent == 0) l.window_start = now;
  ++l.sent;
}

void count_failure(Limit& l, const CodeLimitPolicy& p, std::int64_t now) {
  ++l.failures;
  l.last_failure = now;
  // With the default policy, failures 10, 15 and 20 lock for 900, 1800 and 3600 seconds.
  const int over = l.failures - p.free_failures;
  if (over < 0 || over % std::max(1, p.failures_per_lockout) != 0) return;
  std::int64_t lockout = p.first_lockout;
  for (int i = 0; i < l.lockouts && lockout < p.longest_lockout; ++i) lockout *= 2;
  l.locked_until = now + std::min(lockout, p.longest_lockout);
  ++l.lockouts;
}

void count_success(Limit& l) {
  l.failures = 0;
  l.lockouts = 0;
  l.locked_until = 0;
}

}  // namespace server::code_limits
