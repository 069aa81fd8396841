// Temporary stand-ins so this branch links and starts before the station
// spine lands; the coord/ sources replace this file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "coord/semaphores.h"
#include "coord/station_identity.h"
#include "coord/timing.h"

StationIdentity station_identity;
int16_t batch_running = 0;

void read_station_identity(StationIdentity& identity) {
  const char* drive = std::getenv("TESSARON_DRIVE_C");
  std::ifstream file(std::string(drive ? drive : ".") + "/ws.id");
  if (!file) {
    std::fputs("\aStation ID Initialization failed\nYou need to create a machine id in c:\\ws.id\n", stderr);
    std::exit(255);
  }
  file >> identity.station_id >> identity.group_id;
}
void build_group_sem_name(StationIdentity& identity) { identity.group_sem_name = "B" + identity.group_id + ".SEM"; }
void clear_semaphores() {}
void wait_ms(int32_t ms) { dos::sleep_ms(ms); }
