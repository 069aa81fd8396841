#pragma once
// Locks in a common path as the two kinds of holder leave them: a station of
// this program, which marks each lock it holds and stamps the mark, and one
// that only makes the lock (another program's coordinator).

#include <string>

namespace testing_support {

// The lock, and its mark when marked, both last changed seconds_ago.
void leave_lock(const std::string& directory, const std::string& lock, int seconds_ago, bool marked);
// The mark's file name of the lock as it stands now.
std::string lock_mark_of(const std::string& directory, const std::string& lock);

}  // namespace testing_support
