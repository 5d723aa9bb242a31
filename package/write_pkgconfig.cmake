# Run by `cmake --install`: writes the pkg-config files RUX_PC_FILES (newtools, and
# newtools-window with the window) for the prefix being installed into, each with the
# Requires and Libs that package/CMakeLists.txt found for it, and lists them with the other
# installed files.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(libdir "${RUX_PC_LIBDIR}")
set(includedir "${RUX_PC_INCLUDEDIR}")
set(datadir "${RUX_PC_DATADIR}")
set(version "${RUX_PC_VERSION}")
set(dir "$ENV{DESTDIR}${prefix}/${libdir}/pkgconfig")
foreach(pc IN LISTS RUX_PC_FILES)
  set(requires "${RUX_PC_REQUIRES_${pc}}")
  set(libs "${RUX_PC_LIBS_${pc}}")
  message(STATUS "Installing: ${dir}/${pc}.pc")
  # Readable by all, whatever the template's mode in the source tree (a clone's follows its
  # umask).
  configure_file(${RUX_PC_TEMPLATES}/${pc}.pc.in ${dir}/${pc}.pc @ONLY NO_SOURCE_PERMISSIONS)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${dir}/${pc}.pc)
endforeach()
