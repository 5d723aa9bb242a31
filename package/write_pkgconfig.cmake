# Run by `cmake --install`: writes newtools.pc and newtools-window.pc for the prefix being
# installed into, and lists them with the other installed files.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(libdir "${RUX_PC_LIBDIR}")
set(includedir "${RUX_PC_INCLUDEDIR}")
set(datadir "${RUX_PC_DATADIR}")
set(version "${RUX_PC_VERSION}")
set(dir "$ENV{DESTDIR}${prefix}/${libdir}/pkgconfig")
foreach(pc newtools newtools-window)
  message(STATUS "Installing: ${dir}/${pc}.pc")
  configure_file(${RUX_PC_TEMPLATES}/${pc}.pc.in ${dir}/${pc}.pc @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${dir}/${pc}.pc)
endforeach()
