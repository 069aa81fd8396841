#include "station/locks.h"

#include "station/common_files.h"
#include "station/semaphores.h"

namespace {

const char* lock_file(Lock lock) {
  switch (lock) {
    case Lock::parameters:
      return parameter_lock_name;
    case Lock::evaluation:
      return evaluation_lock_name;
    case Lock::statistics:
      return statistics_lock_name;
  }
  return parameter_lock_name;
}

}  // namespace

bool hold_lock(Lock lock) { return sem_create(lock_file(lock)) == 1; }

bool release_lock(Lock lock) { return sem_delete(lock_file(lock)) == 1; }
