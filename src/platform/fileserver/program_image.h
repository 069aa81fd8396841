#pragma once
// A station started from the file server runs from a copy in memory: the
// kernel reads a program's pages from its file as they are first needed, so
// a program whose file server goes away would die of SIGBUS in the middle
// of whatever it was doing. The NIC load still reads the file on the server.

namespace fileserver {

// The full path of the running program's file, as DOS gave argument zero
// (for a copy in memory, the file it was copied from).
const char* executable_path();

// When the running program's file lies on a network file system, starts it
// again from a copy in memory with the same arguments; returns when it does
// not (a local file, or the copy could not be made).
void run_program_from_memory(char** argv);

}  // namespace fileserver
