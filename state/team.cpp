/*
 * Turns the content file into exactly kLevels rows, once, on the first call; later calls share the
 * same table by reference.
 */
#include "state/team.h"

#include "engine/paths.h"
#include "state/exchange.h"
#include "state/tsv.h"

namespace state {
namespace {

std::vector<TeamRow> load() {
  const auto file = engine::Paths::content_dir() / kTeamsFile;
  std::vector<TeamRow> rows = load_tsv_table<kTeamColumns>(file).rows;
  if (rows.size() != static_cast<std::size_t>(kLevels)) {
    content_log("content table " + file.string() + ": " + std::to_string(rows.size()) +
                " rows instead of " + std::to_string(kLevels));
    rows.resize(static_cast<std::size_t>(kLevels));
  }
  return rows;
}

}  // namespace

const std::vector<TeamRow>& team_table() {
  static const std::vector<TeamRow> rows = load();
  return rows;
}

}  // namespace state
