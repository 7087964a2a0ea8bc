// Limits on validation codes, so that nobody can guess their way into an account or flood an
// address with mail: codes sent per hour, and wrong codes across codes with a lock-out that
// doubles each time. Pure functions over the counters that Storage keeps; the caller reads and
// writes them in the same unit as the code itself.
#pragma once

#include <cstdint>

#include "server/storage.h"

namespace server {

struct CodeLimitPolicy {
  int codes_per_hour = 3;        // e-mails one subject may cause in an hour
  int free_failures = 10;        // wrong codes before the first lock-out
  int failures_per_lockout = 5;  // after it, every this many wrong codes locks again
  std::int64_t first_lockout = 15 * 60;
  std::int64_t longest_lockout = 24 * 60 * 60;
  std::int64_t forget_after = 24 * 60 * 60;  // a quiet day clears the wrong-code count
};

namespace code_limits {

// Clears old counters: the hour of sent codes, and failures after a quiet day.
void refresh(Limit& l, const CodeLimitPolicy& p, std::int64_t now);
bool locked(const Limit& l, std::int64_t now);
// True while the hour's allowance of codes is not used up.
bool may_send(const Limit& l, const CodeLimitPolicy& p);
void count_send(Limit& l, std::int64_t now);
// Counts a wrong code; starts a lock-out when the count reaches the next threshold.
void count_failure(Limit& l, const CodeLimitPolicy& p, std::int64_t now);
void count_success(Limit& l);

}  // namespace code_limits
}  // namespace server
