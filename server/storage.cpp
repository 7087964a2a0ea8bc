#include "server/storage.h"

#include <future>
#include <memory>

namespace server {

void Storage::run(const Unit& unit) {
  // The promise belongs to the callback too: the store may still be returning from done when
  // this thread wakes and leaves.
  auto finished = std::make_shared<std::promise<void>>();
  auto result = finished->get_future();
  submit([&unit](Transaction& tx) { unit(tx); },
         [finished](std::exception_ptr error) {
           if (error)
             finished->set_exception(error);
           else
             finished->set_value();
         });
  result.get();
}

}  // namespace server
