#pragma once
// The program's name and version, as the title bar and the parameter file show it.

inline constexpr const char* version_line = "QX Dezo(tm) Tessaron(tm) Version 2.10";
