#include "loads/load_by_code.h"

#include "loads/cpu_load.h"
#include "loads/io_load.h"
#include "loads/nic_load.h"
#include "platform/dos/assertion.h"
#include "station/test_codes.h"

int16_t run_load(int16_t code, int32_t length) {
  switch (code) {
    case test_nic: return run_nic_test(length);
    case test_io: return run_io_test(length);
    default: DOS_ASSERT(code == test_cpu); return run_cpu_test(length);
  }
}
