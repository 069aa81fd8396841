#pragma once
// tessaron --id ID [GROUP]: this station's identity, written into c:\ws.id.

#include <string>

// Refuses an identity that start-up would refuse, and a group ID longer
// than the 7 characters start-up reads, with the identity message and exit
// code 255. Otherwise replaces c:\ws.id whole (making drive C's folder when
// it is not there) and returns 0, or 1 when it cannot be written.
int write_station_identity(const std::string& id, const std::string& group);
