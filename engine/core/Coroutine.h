#pragma once

// The library side of C++20 coroutines, under names that every standard library the game
// builds with provides: libc++ 13 (the WebAssembly build's) still keeps them in
// <experimental/coroutine>, where clang 14 also looks for them.
#if __has_include(<coroutine>)
#include <coroutine>
#define ENGINE_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define ENGINE_COROUTINE_NAMESPACE std::experimental
#endif

namespace engine {

template <typename Promise = void>
using CoroutineHandle = ENGINE_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using SuspendAlways = ENGINE_COROUTINE_NAMESPACE::suspend_always;
using SuspendNever = ENGINE_COROUTINE_NAMESPACE::suspend_never;

}  // namespace engine

#undef ENGINE_COROUTINE_NAMESPACE
