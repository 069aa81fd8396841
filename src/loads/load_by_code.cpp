/*
 * Runs the load for a test code between arming and disarming its start instant, which the load
 * picks up through start_load_run.
 */
#include "loads/load_by_code.h"

#include "loads/cpu_load.h"
#include "loads/io_load.h"
#include "loads/load_run.h"
#include "loads/nic_load.h"
#include "platform/dos/assertion.h"
#include "station/test_codes.h"

namespace {

int16_t load_of(int16_t code, int32_t length) {
  switch (code) {
    case test_nic: return run_nic_test(length);
    case test_io: return run_io_test(length);
    default: DOS_ASSERT(code == test_cpu); return run_cpu_test(length);
  }
}

}  // namespace

int16_t run_load(int16_t code, int32_t length, std::optional<int64_t> instant_ns) {
  arm_load_start(instant_ns);
  // The load captures its result in here, before disarming discards the run.
  const int16_t result = load_of(code, length);
  disarm_load_start();
  return result;
}
