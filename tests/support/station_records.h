#pragma once
// The program-wide records as a freshly started station 001 of group MAINGRP
// has them, with its common path in a test's directory.

#include <string>

void reset_station_records(const std::string& common_path);
