#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Quivane {

struct SNativeThread;

// Called on the new thread once it has been released, with its record and owner.
using SNativeThreadEntry = void (*)(SNativeThread* record, void* owner);

// The operating-system side of one worker thread. The new thread reports "started" once
// its message queue exists and then waits for "go", so its owner can set the priority
// (and anyone can post to it) before the thread function runs. Both signals stay set
// once set, like manual-reset events. Made and freed only by the functions below.
struct SNativeThread {
  std::thread thread;
  std::mutex mutex;  // guards started, go and entry, and orders joins
  std::condition_variable changed;
  bool started = false;
  bool go = false;
  bool ended = false;
  void* owner = nullptr;
  SNativeThreadEntry entry = nullptr;  // cleared to cancel a thread not yet released
  uint32_t threadId = 0;               // target of thread messages
  int32_t createQueue = 0;
};

// Message number of events posted to a worker thread; events for the user-interface
// thread travel as the application's posted call (WM_APP+2, through the event pool).
constexpr uint32_t kThreadEventMessage = 0x8000 + 1;

// Null when the thread cannot be made; otherwise returns once the thread has started.
SNativeThread* CreateNativeThread(SNativeThreadEntry entry, int32_t createQueue, void* owner);
// Ends the thread (a thread never released runs no entry) and frees the record; null is fine.
void DestroyNativeThread(SNativeThread* record);
// Priorities 1 to 5 (lowest to highest); 1 on success, 0 on failure, priority when there
// is no record.
int32_t SetNativeThreadPriority(SNativeThread* record, int32_t priority);
// The system nice value a priority maps to, given the process's normal nice value.
int32_t NiceValueForPriority(int32_t priority, int32_t normalNice);
// Lets the thread run its entry; 0 when there is no record.
int32_t ReleaseNativeThread(SNativeThread* record);
// Waits until the thread has ended; nothing for null or when called on that very thread.
void JoinNativeThread(SNativeThread* record);

void SleepFor(std::chrono::nanoseconds span);
uint32_t GetCurrentThreadIdentifier();

// Posts a thread event message carrying key to the record's thread; 0 when there is no
// record or the thread's queue is gone.
int32_t PostThreadEvent(SNativeThread* record, uint64_t key);
// On a thread with a queue: blocks for the next thread event message; 0 only when the
// thread's queue was asked to quit instead.
int32_t WaitThreadMessage(uint64_t& key);
// Takes the next thread event message without blocking; 0 when there is none. Window
// messages of the thread are never taken.
int32_t PeekThreadMessage(uint64_t& key);

// The keyboard belongs to the input layer: it installs a probe here; until it does, the
// Escape key never reads as down.
using SEscapeKeyProbe = bool (*)();
void SetEscapeKeyProbe(SEscapeKeyProbe probe);
bool IsEscapeKeyDown();

}  // namespace Quivane
