# What `cmake --install` puts where, and the Debian package of the same files
# (tools/package): both programs, the files a station shows and --init copies
# with a sample parameter file, a man page for each program, the systemd unit
# and the account it runs as.
include(GNUInstallDirs)

file(STRINGS ${PROJECT_SOURCE_DIR}/src/station/version.h version_line REGEX "Version [0-9.]+")
string(REGEX MATCH "Version ([0-9.]+)" version_match "${version_line}")
set(TESSARON_VERSION ${CMAKE_MATCH_1})

install(TARGETS tessaron tessaron-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# --init looks for these in ../share/tessaron from the program's folder.
install(FILES assets/README.TXT assets/about.txt assets/QX_TS210.PCX assets/qxlparms.cfg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaron)
# systemd reads units and sysusers.d below /usr/local as below /usr. The
# unit runs the program where this install puts it (/usr/bin in the
# package), so it is made when the install runs, under that prefix.
install(CODE "
  set(TESSARON_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/systemd/tessaron-station@.service\"
                 \"${PROJECT_BINARY_DIR}/systemd/tessaron-station@.service\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/systemd/tessaron-station@.service DESTINATION lib/systemd/system)
install(FILES systemd/tessaron.sysusers DESTINATION lib/sysusers.d RENAME tessaron.conf)

# The man pages, from scdoc into roff, compressed as Debian keeps them.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
foreach(page tessaron tessaron-report)
  set(source ${PROJECT_SOURCE_DIR}/man/${page}.1.scd)
  set(roff ${PROJECT_BINARY_DIR}/man/${page}.1)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "\"$0\" <\"$1\" >\"$2\"" ${SCDOC} ${source} ${roff}
    COMMAND ${GZIP} -9 -n -f -k ${roff}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND man_pages ${roff}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(TESSARON_MAINTAINER "Tessaron maintainers <tessaron@localhost>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaron)
set(CPACK_PACKAGE_VERSION ${TESSARON_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LAN benchmark run by every station of the LAN at once")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Every work station of the LAN under test runs tessaron. The stations share\n"
  "one directory on a file server and agree through small files in it. One\n"
  "operator's station starts a NIC, I/O or CPU load on all stations at once,\n"
  "collects every station's result into a raw data file and sums them per test;\n"
  "tessaron-report turns the raw data file into tables, CSV, JSON and charts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSARON_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the programs link come from shlibdeps; the charts' font is named by no library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Loaded only when a station is asked for a window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS pdsh)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
