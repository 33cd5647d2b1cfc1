#pragma once

// Work a benchmark program ends before main returns, in the reverse order of registration.
// Sessions that talk to the window system end here rather than as statics: by the time
// statics are destroyed the main thread's own message queue is already gone.
#include <functional>
#include <vector>

inline std::vector<std::function<void()>>& BenchTeardowns() {
  static std::vector<std::function<void()>> teardowns;
  return teardowns;
}

// One object for the whole run, made on first use and ended with the other teardowns.
template <typename T>
T& BenchSingleton() {
  static T* instance = [] {
    T* made = new T();
    BenchTeardowns().push_back([made] { delete made; });
    return made;
  }();
  return *instance;
}
