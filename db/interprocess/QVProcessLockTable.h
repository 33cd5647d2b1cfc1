#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The process-wide table of well-known locks: each registered lock name maps to the
// object name "32464C59-F24E-4E70-BE2A-07256BBD9738-<user key>-<index>", shared by every
// program of the suite that registers the same index.
void CreateProcessLockTable();
void RegisterProcessLock(int index, const QVString& name);
void DestroyProcessLockTable();

// The object name a lock of that name opens: the table's entry when there is one,
// else name + "-" + user key.
QVString GetInterProcessLockObjectName(const QVString& name);

// Remove the lock objects of indices 0 to 31 / of name + "-" + user key. A lock that
// some process holds, in either mode, is left alone: locks are released by the system
// when their holder ends, so only unused objects are ever worth removing.
void RemoveStaleProcessLocks();
void RemoveInterProcessLock(const QVString& name);

// Remove one lock object by its object name unless it is in use; true when removed.
bool RemoveUnusedLockObject(const QVString& objectName);

}  // namespace Quivane
