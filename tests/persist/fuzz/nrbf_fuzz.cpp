// libFuzzer target for the settings file reader: any bytes must be read or refused without
// a crash, and a PlayerData that is read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "persist/nrbf_reader.h"
#include "persist/player_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const persist::nrbf::ReadResult stream = persist::nrbf::read(bytes);
  if (stream.stream && stream.stream->end > size) std::abort();

  const persist::PlayerDataResult record = persist::from_nrbf(bytes);
  if (record.data) {
    const persist::PlayerDataResult again = persist::from_nrbf(persist::to_nrbf(*record.data));
    if (!again.data || !(*again.data == *record.data)) std::abort();
  }
  return 0;
}
