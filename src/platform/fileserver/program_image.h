#pragma once
// The running program's own file. Stations run only the installed program
// (or a build's): the NIC load reads the common path's copy instead, which
// no station executes.

namespace fileserver {

// The full path of the running program's file, as DOS gave argument zero.
const char* executable_path();

}  // namespace fileserver
