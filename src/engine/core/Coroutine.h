// The C++20 coroutine library under one name, `snip::coro`.
//
// The desktop's standard library has <coroutine>. The web build's (clang 14 with
// its libc++) has only <experimental/coroutine>: the compiler still accepts C++20
// coroutines through it (with a deprecation note), so the same names are taken
// from there. Code that writes coroutines includes this header, never the library's.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace snip::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace snip::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace snip::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace snip::coro
#else
#error "no coroutine library"
#endif
