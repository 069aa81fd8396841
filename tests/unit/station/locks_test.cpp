/*
 * Forked processes play stations that race for one lock file in a shared directory, and the tests
 * require exactly one winner in every round. The parent starts a round with one byte down each
 * station's go pipe, collects one result byte from each, then deletes the lock for the next round.
 * Closing the go pipes ends the children, which the parent then waits for.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "station/locks.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "support/lock_holders.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

// Owns both ends. An end closed early must be set to -1, or the destructor would close its number
// a second time, when it may belong to another open file.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds.data()), 0); }
  ~Pipe() {
    for (int fd : fds) ::close(fd);
  }
  std::array<int, 2> fds{-1, -1};
};

// Stations racing for the lock, each in its own process, round after round;
// the number of rounds in which exactly one of them won. Before each round
// the lock is left as a station that died leaves it, when asked.
int race(int stations, int rounds, const char* lock, bool stale_before_each_round = false) {
  TempDir common;
  // Set before the forks, so that each child inherits the same directory.
  test_parameters.common_path = common.path();
  const auto leave_stale = [&] { testing_support::leave_lock(common.path(), lock, 120, true); };

  std::vector<Pipe> go(stations), results(stations);
  std::vector<pid_t> children;
  for (int s = 0; s < stations; ++s) {
    const pid_t pid = ::fork();
    EXPECT_GE(pid, 0);
    if (pid < 0) return 0;
    if (pid == 0) {
      // Only this station's two ends stay open, so that it sees the end of its go pipe.
      for (int other = 0; other < stations; ++other) {
        ::close(go[other].fds[1]);
        ::close(results[other].fds[0]);
        if (other != s) {
          ::close(go[other].fds[0]);
          ::close(results[other].fds[1]);
        }
      }
      char token;
      // The read blocks until the parent starts a round and returns 0 once the go pipe is closed.
      // The child leaves through _exit, so the objects copied from the parent, such as the
      // temporary directory, are not destroyed in it.
      while (::read(go[s].fds[0], &token, 1) == 1) {
        // The stale form takes Lock::parameters whatever name was passed, so the caller must pass
        // that lock's own file name.
        const char won = static_cast<char>(stale_before_each_round ? hold_lock(Lock::parameters) : sem_create(lock));
        if (::write(results[s].fds[1], &won, 1) != 1) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (int s = 0; s < stations; ++s) {
    ::close(go[s].fds[0]);
    go[s].fds[0] = -1;
    ::close(results[s].fds[1]);
    results[s].fds[1] = -1;
  }

  int rounds_with_one_winner = 0;
  for (int round = 0; round < rounds; ++round) {
    if (stale_before_each_round) leave_stale();
    // Every station is started before any result is read; otherwise they would try one after
    // another and not race.
    for (int s = 0; s < stations; ++s) EXPECT_EQ(::write(go[s].fds[1], "g", 1), 1);
    int winners = 0;
    for (int s = 0; s < stations; ++s) {
      char won = 0;
      EXPECT_EQ(::read(results[s].fds[0], &won, 1), 1);
      winners += won;
    }
    if (winners == 1) ++rounds_with_one_winner;
    // The lock is deleted only after all have answered, so a slow station cannot win a second time
    // in the same round. The result 1 also shows that the lock was there.
    EXPECT_EQ(sem_delete(lock), 1);
    for (const std::string& name : common.entries())
      EXPECT_FALSE(name.starts_with(".tessaron-breaking.")) << "a taken-over lock left behind";
  }
  // This must come before the wait below, since the children run until their go pipes end.
  for (int s = 0; s < stations; ++s) {
    ::close(go[s].fds[1]);
    go[s].fds[1] = -1;
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return rounds_with_one_winner;
}

}  // namespace

TEST(SemaphoreRace, ExactlyOneStationWinsEachRound) {
  const struct {
    int stations;
    int rounds;
    const char* lock;
  } cases[] = {
      {6, 200, "fileopt.sem"},
      {8, 1000, "fileopt.sem"},
      {8, 200, "evalopt.sem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stations << " stations for " << c.lock);
    EXPECT_EQ(race(c.stations, c.rounds, c.lock), c.rounds);
  }
}

// Here the lock already exists at the start of each round, so winning means taking it over and not
// merely creating it.
TEST(SemaphoreRace, ExactlyOneStationTakesOverAStaleLockEachRound) {
  EXPECT_EQ(race(8, 300, "fileopt.sem", true), 300);
}
