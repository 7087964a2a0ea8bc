// How fast a save's form is read: the URL-encoded body of a whole record, decoded in place,
// split into its fields and pairs, and every number and text of the record checked. Reports
// bytes of form per second (the goal is 500 MB/s and more).
#include <benchmark/benchmark.h>

#include "bench/server/bench_form.h"
#include "server/form.h"
#include "server/progress_record.h"
#include "tests/server/server_client.h"

namespace {

using bench::escape;

// Forms of a few different records, as the game's HTTP client encodes them.
std::vector<std::string> bodies() {
  std::vector<std::string> out;
  for (int seed = 1; seed <= 16; ++seed) {
    const std::string data =
        server_test::Save::varied(seed * 37).data(1000 + seed, std::string(64, 'a'));
    out.push_back("key=user-data&value=edit&data=" + escape(data));
  }
  return out;
}

void BM_SaveForm(benchmark::State& state) {
  const auto forms = bodies();
  std::string body;
  std::size_t bytes = 0, k = 0;
  for (auto _ : state) {
    const std::string& source = forms[k++ % forms.size()];
    body.assign(source);  // parsing works in place
    const server::Form form = server::Form::urlencoded(body);
    const auto data = form.single("data");
    std::string_view id, token;
    std::string why;
    auto record = server::ProgressRecord::from_data(data.value_or(""), &id, &token, &why);
    if (!record || !form.single("key") || !form.single("value")) state.SkipWithError("refused");
    benchmark::DoNotOptimize(record);
    bytes += source.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["form_bytes"] = static_cast<double>(forms[0].size());
}
BENCHMARK(BM_SaveForm);

}  // namespace

BENCHMARK_MAIN();
