#pragma once
// <coroutine>, or on toolchains whose standard library still ships it as
// <experimental/coroutine> (the web build's libc++ 13), the same names brought into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// Clang then warns at every coroutine that the experimental names are going away; with this
// library they are the only ones there are (the pragma holds for the rest of the file).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
