#pragma once
// Capture records that no collection took: a coordinator that ended between
// its stations' captures and its collection leaves them, and the next
// test's records would replace them unseen.

#include <string>
#include <string_view>

// The raw data file's name with ".kept" after it.
std::string kept_file_name(std::string_view raw_data_file);

struct KeptCaptures {
  int kept = 0;    // appended to the kept file and deleted
  int failed = 0;  // left where they are: unreadable, too large, or the append failed
};

// Every capture file in the common path, appended whole to the kept file
// beside the raw data file under a line "@@@", its station ID, its file time
// (the file server's, in seconds) and that time as a date, and then deleted.
// The raw data file is not touched.
KeptCaptures keep_earlier_captures();
