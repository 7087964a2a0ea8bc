// The coroutine library types under one name, engine::coro, for standard libraries that ship
// only the Coroutines TS header (the libc++ of Debian's Emscripten has <experimental/coroutine>
// and no <coroutine>). The compiler's own lookup finds the TS traits there, so routines
// written against engine::coro build and run the same on both.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
