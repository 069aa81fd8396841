// The loads with the progress line drawn and without it, each against its
// reference tool in the same run: the NIC load against dd iflag=direct, the
// CPU load against a bare chdir(".") loop, the I/O load against fio (psync,
// one job) on tmpfs. A round measures the reference, the load without a
// screen and the load on a pixel screen in memory (its line redrawn and its
// pixels composed every second), in an order that turns from round to
// round. Prints, per load, the median ratio to the reference of each and
// that of the two, with their spread over the rounds; last, what one move
// of the line costs.
//
//   progress_bench [seconds per measurement, default 3] [rounds, default 7] [directory for the NIC file]
//
// The directory should be on a disk file system (tmpfs takes no direct
// reads). dd writes to /dev/null: run it as a user other than root.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "comparison.h"
#include "reference_tools.h"
#include "loads/cpu_load.h"
#include "loads/io_load.h"
#include "loads/nic_load.h"
#include "platform/fileserver/file_server.h"
#include "platform/fileserver/lock_stamps.h"
#include "platform/ui/memory_display.h"
#include "screen/colour_tables.h"
#include "screen/progress_line.h"
#include "screen/screen.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/station_identity.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::seconds_since;

namespace {

// The pixel display: what the window back end composes, without a window.
void build_memory_screen() {
  display = std::make_unique<ui::MemoryDisplay>(ui::PixelGrid{});
  event_manager = std::make_unique<ui::EventManager>(*display, 100);
  window_manager = std::make_unique<ui::WindowManager>(*display, *event_manager);
  ui::use_colour_table(normal_colours);
  build_status_line();
}

// One load's three measurements in each round.
class ShownAndWithout {
 public:
  ShownAndWithout(std::string what, std::function<double()> reference, std::function<double()> load)
      : what_(std::move(what)), reference_(std::move(reference)), load_(std::move(load)) {}

  void round(int number) {
    double reference = 0, without = 0, shown = 0;
    const std::array<std::function<void()>, 3> steps = {
        [&] { reference = reference_(); },
        [&] { without = load_(); },
        [&] {
          build_memory_screen();
          shown = load_();
          destroy_screen();
        }};
    for (int i = 0; i < 3; ++i) steps[static_cast<std::size_t>((number + i) % 3)]();
    without_.push_back(bench::ratio(without, reference));
    shown_.push_back(bench::ratio(shown, reference));
    shown_over_without_.push_back(bench::ratio(shown, without));
  }

  void report(double target) const {
    const auto print = [](const char* what, const bench::Spread& s) {
      std::printf("  %-9s %.3f [%.3f-%.3f]", what, s.median, s.low, s.high);
    };
    std::printf("%-44s", what_.c_str());
    print("without", bench::spread_of(without_));
    print("shown", bench::spread_of(shown_));
    const bench::Spread both = bench::spread_of(shown_over_without_);
    print("shown/without", both);
    std::printf("  (target >= %.2f)%s\n", target, both.median >= target ? "" : "  BELOW TARGET");
    std::fflush(stdout);
  }

 private:
  std::string what_;
  std::function<double()> reference_;
  std::function<double()> load_;
  std::vector<double> without_, shown_, shown_over_without_;
};

// fio on the I/O load's file size, block and mix (psync, page cache, a closing sync).
double fio_mix_iops(const fs::path& dir, double seconds) {
  std::ostringstream job;
  job << "--ioengine=psync --filename='" << (dir / "fio.dat").string() << "' --size=" << test_parameters.io_file_size_kb
      << "k --bs=" << test_parameters.io_block_size << " --rw=randrw --rwmixread=75 --direct=0 --time_based"
      << " --runtime=" << seconds << " --norandommap --randrepeat=0 --end_fsync=1";
  return bench::fio_iops(job.str());
}

// What one move of the line costs the load at its clock check: a new text
// set and the pixel screen composed, in microseconds, median of the rounds.
bench::Spread redraw_microseconds(int rounds) {
  build_memory_screen();
  std::vector<double> each;
  for (int round = 0; round < rounds; ++round) {
    constexpr int redraws = 200;
    const auto start = Clock::now();
    for (int i = 0; i < redraws; ++i) set_progress_line(clock_time(i) + " of 1:00");
    each.push_back(seconds_since(start) * 1e6 / redraws);
  }
  clear_progress_line();
  destroy_screen();
  return bench::spread_of(each);
}

}  // namespace

int main(int argc, char** argv) {
  fileserver::attach_file_server();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  const int32_t length_ms = static_cast<int32_t>(seconds * 1000);
  const std::string tag = "tessaron-progress-bench-" + std::to_string(::getpid());
  const fs::path dir = fs::path(argc > 3 ? argv[3] : fs::temp_directory_path().string()) / tag;
  const fs::path shm = fs::path("/dev/shm") / tag;
  fs::create_directories(dir);
  fs::create_directories(shm);
  // Without a screen the loads' windows go to standard error.
  if (std::freopen((dir / "messages.txt").c_str(), "w", stderr) == nullptr) return 1;

  // The NIC load reads the program's copy in the common path.
  const fs::path file = dir / program_copy_name;
  {
    std::vector<char> chunk(1 << 20, 'x');
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 256; ++i) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  station_identity.station_id = "001";
  test_parameters.common_path = dir.string();
  test_parameters.test_length_min = 1;
  test_parameters.nic_block_size = 4096;
  test_parameters.io_file_size_kb = 64 * 1024;
  test_parameters.io_block_size = 4096;
  test_parameters.sequential = 0;
  test_parameters.do_writes = 1;
  test_parameters.rw_ratio = 3;
  // A station holds a stamped file during its load (its presence file, or a
  // coordinator's locks): the load looks at its stamps after every block.
  const fs::path held = dir / "held.sem";
  std::ofstream{held};
  fileserver::hold_stamped(held.string());

  std::printf("Tessaron loads with the progress line drawn (shown) and without a screen, each as a ratio to its\n"
              "reference tool; %.1f s a measurement, median of %d rounds [lowest-highest]\n",
              seconds, rounds);
  uint64_t blocks = 0;  // dd reads as many blocks as the load's last run did
  ShownAndWithout nic(
      "NIC 4096 B, direct, vs dd iflag=direct", [&] { return bench::dd_rate(file, 4096, "direct", blocks > 0 ? blocks : 100000); },
      [&] {
        const auto start = Clock::now();
        if (run_nic_test(length_ms) != 0) return 0.0;
        blocks = static_cast<uint64_t>(bench::captured_field(dir, 3));
        return static_cast<double>(blocks) * 4096 / seconds_since(start);
      });
  ShownAndWithout cpu("CPU units vs bare chdir(\".\") loop", [&] { return bench::bare_chdir_rate(seconds); }, [&] {
    const auto start = Clock::now();
    run_cpu_test(length_ms);
    return bench::captured_field(dir, 2) / seconds_since(start);
  });
  ShownAndWithout io("I/O random read/write 3, tmpfs, vs fio", [&] { return fio_mix_iops(shm, seconds); }, [&] {
    const fs::path here = fs::current_path();
    fs::current_path(shm);  // the test file lies in the current directory
    make_io_test_file();
    const auto start = Clock::now();
    const int16_t result = run_io_test(length_ms);
    fs::current_path(here);
    return result != 0 ? 0.0 : (bench::captured_field(dir, 2) + bench::captured_field(dir, 3)) / seconds_since(start);
  });
  for (int round = 0; round < rounds; ++round) {
    nic.round(round);
    cpu.round(round);
    io.round(round);
  }
  nic.report(0.98);
  cpu.report(0.98);
  io.report(0.98);
  const bench::Spread redraw = redraw_microseconds(rounds);
  std::printf("One move of the line on the pixel screen: %.0f us [%.0f-%.0f], once a second of a load\n", redraw.median,
              redraw.low, redraw.high);

  fileserver::release_stamped(held.string());
  fs::remove_all(dir);
  fs::remove_all(shm);
  return 0;
}
