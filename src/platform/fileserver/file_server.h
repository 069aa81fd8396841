#pragma once
// What a shared directory on a file server needs of the DOS layer beneath,
// handed down once at start-up: the beats of the lock stamps and of the
// server clock's estimate in every wait and load, the listing cache of its
// searches, and the held files' release when the process ends by a signal.

namespace fileserver {

void attach_file_server();

}  // namespace fileserver
