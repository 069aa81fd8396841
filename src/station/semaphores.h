#pragma once
// Names in the common path and the semaphore files that coordinate stations.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/search.h"
#include "station/test_codes.h"

// 1 while a batch run is going on and group semaphores are in force.
extern int16_t batch_running;

// The common path, a backslash unless it ends in one, and the name.
std::string common_path_join(std::string_view name);

int sem_exists(std::string_view name);
// Given stamp, it receives the new file's time by the file server's clock.
int sem_create(std::string_view name, std::timespec* stamp = nullptr);
int sem_delete(std::string_view name);
// sem_delete of a name already joined to a common path.
int sem_delete_at(const std::string& path);
void clear_semaphores();
// What clear_semaphores deletes besides the locks: the selections, the I/O
// decision, the stations' I/O stages and the batch groups, and the program's
// own hidden files left by stations that were killed.
void clear_test_files();
int count_common_files(std::string_view pattern);
// Deletes every file in the common path matching the pattern, ignoring failures.
void delete_common_files(std::string_view pattern);

// The common path as messages name it: the start directory for ".".
std::string common_path_named();
// Empty while the common path can be searched; otherwise the message that
// names it and says what is wrong.
std::string common_path_problem();
// The same for the state a search of the common path found.
std::string common_path_problem(dos::DirectoryState state);
// What to tell of a failure that a common path which is gone would cause as
// well (a lock refused, no file found): the path's problem when it has one,
// otherwise the message.
std::string common_path_problem_or(std::string message);

// The semaphore file that selects the test of this code (1, 2, 3, 5).
const char* selection_file(int16_t code);
int post_test_selection(int16_t code);
// The file server's time on the test selection this station last posted,
// read from the file it created; when it could not create one (one was there
// already), the server's time then. Zero when neither could be read.
extern std::timespec selection_posted_at;
// One search of the common path for a test selection: the code of the
// first one listed (0 for none) and the common path's state as found.
struct SelectionPoll {
  int16_t code = 0;
  dos::DirectoryState path = dos::DirectoryState::missing;
};
SelectionPoll poll_test_selection();
int wait_io_decision();
int wait_until_gone(std::string_view name);
int group_not_selected();
