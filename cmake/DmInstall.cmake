# What `cmake --install` puts in place for an application built against an installed
# copy: the library (the static archive, or with BUILD_SHARED_LIBS the shared library
# libdevicemanager.so.MAJOR with its links), the public headers laid out as an
# application includes them ("DeviceManager/IDeviceManager.h" below
# include/devicemanager), the two programs, a CMake package (find_package(devicemanager),
# target devicemanager::devicemanager) and a pkg-config file (devicemanager.pc).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DM_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/devicemanager)
set(DM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/devicemanager)

# What an application includes, and what those headers include in turn. The library's
# own pieces (the query objects' base, the subscriber lists, the call gate, the report
# descriptor parser) stay in the source tree: no header here includes them.
set(DM_PUBLIC_HEADERS
  DeviceManager/DeviceEventRecords.h
  DeviceManager/DeviceListenerEventArgs.h
  DeviceManager/FeatureCodes.h
  DeviceManager/IDeviceEvents.h
  DeviceManager/IDeviceListener.h
  DeviceManager/IDeviceManager.h
  DeviceManager/IHostCommand.h
  DeviceManager/ReportDataEventArgs.h
  DeviceManager/copyWideString.h
  Utility/DMEnums.h
  Utility/DMResult.h
  Utility/IDisposable.h
  Utility/Log.h
  hid/HidCaps.h
  hid/ICapabilities.h
  hid/IDeviceAttributes.h
  hid/IDeviceUsage.h)
foreach(header ${DM_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${DM_INSTALL_INCLUDEDIR}/${folder})
endforeach()
# The version macros and the export mark, both generated.
install(FILES ${PROJECT_BINARY_DIR}/generated/DeviceManager/DMVersion.h
              ${PROJECT_BINARY_DIR}/generated/DeviceManager/DMExport.h
        DESTINATION ${DM_INSTALL_INCLUDEDIR}/DeviceManager)

target_include_directories(devicemanager INTERFACE $<INSTALL_INTERFACE:${DM_INSTALL_INCLUDEDIR}>)
install(TARGETS devicemanager EXPORT devicemanagerTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT devicemanagerTargets NAMESPACE devicemanager:: DESTINATION ${DM_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/devicemanager-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/devicemanager-config.cmake
  INSTALL_DESTINATION ${DM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/devicemanager-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/devicemanager-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/devicemanager-config-version.cmake
        DESTINATION ${DM_INSTALL_CMAKEDIR})

# pkg-config: an application of the static archive links libudev and the thread library
# itself, so they are public requirements; the shared library carries them, and they
# are private ones (what `pkg-config --static` adds).
get_target_property(DM_LIBRARY_TYPE devicemanager TYPE)
if(DM_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  set(DM_PC_REQUIREMENTS "Requires.private: libudev")
  set(DM_PC_LIBS "Libs: -L\${libdir} -ldevicemanager\nLibs.private: -pthread")
else()
  set(DM_PC_REQUIREMENTS "Requires: libudev")
  set(DM_PC_LIBS "Libs: -L\${libdir} -ldevicemanager -pthread")
endif()
# With both directories relative to the prefix, the prefix is found from the file's own
# place, so `cmake --install --prefix DIR` gives a working file wherever DIR is. An
# absolute directory (a distribution's libdir /usr/lib64, say) does not move with the
# prefix: the file then names the directories as they were configured.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${DM_INSTALL_INCLUDEDIR}")
  set(DM_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE DM_PC_LIBDIR)
  cmake_path(ABSOLUTE_PATH DM_INSTALL_INCLUDEDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE DM_PC_INCLUDEDIR)
else()
  file(RELATIVE_PATH DM_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" DM_PC_TO_PREFIX "${DM_PC_TO_PREFIX}")
  set(DM_PC_PREFIX "\${pcfiledir}/${DM_PC_TO_PREFIX}")
  set(DM_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(DM_PC_INCLUDEDIR "\${prefix}/${DM_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/devicemanager.pc.in ${CMAKE_CURRENT_BINARY_DIR}/devicemanager.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/devicemanager.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The console test tool is a user program; the daemon is a system program run by root.
if(TARGET dmconsole)
  install(TARGETS dmconsole RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET MOX4G)
  install(TARGETS MOX4G RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
endif()

# The manual pages, with the programs they describe. Their heading carries the version
# of project() and the date of its release from the changelog, never the build's clock:
# every build of one release makes the same pages. DM_MANUAL_PAGES lists those made.
include(${CMAKE_CURRENT_LIST_DIR}/DmReleaseDate.cmake)
set(DM_MANUAL_PAGES)
if(TARGET dmconsole OR TARGET MOX4G)
  dm_release_date(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} DM_RELEASE_DATE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()
foreach(program_section dmconsole.1 MOX4G.8)
  string(REGEX MATCH "[^.]+$" section ${program_section})
  string(REGEX REPLACE "[.][^.]+$" "" program ${program_section})
  if(TARGET ${program})
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program_section})
    configure_file(${PROJECT_SOURCE_DIR}/dist/man/${program_section}.in ${page} @ONLY)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT dm_manuals)
    list(APPEND DM_MANUAL_PAGES ${page})
  endif()
endforeach()

# The udev rule that gives the devices' nodes to the group "headset", the sysusers.d
# file that creates that group, and MOX4G's systemd unit: a package installs them, an
# install for one user does not. A relative directory is below the install prefix; the
# defaults are where a package built with the prefix /usr puts them.
option(DM_INSTALL_SYSTEM_FILES "Install the udev rule, the sysusers.d file and the systemd unit of MOX4G" OFF)
set(DM_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the udev rule is installed (relative: below the prefix)")
set(DM_SYSUSERS_DIR lib/sysusers.d CACHE STRING
    "Where the sysusers.d file of the group headset is installed (relative: below the prefix)")
set(DM_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
    "Where the systemd unit is installed (relative: below the prefix)")
if(DM_INSTALL_SYSTEM_FILES)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/70-headsets.rules DESTINATION ${DM_UDEV_RULES_DIR}
          COMPONENT dm_system_files)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/devicemanager.sysusers DESTINATION ${DM_SYSUSERS_DIR}
          RENAME devicemanager.conf COMPONENT dm_system_files)
  if(TARGET MOX4G)
    configure_file(${PROJECT_SOURCE_DIR}/dist/mox4g.service.in ${CMAKE_CURRENT_BINARY_DIR}/mox4g.service @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mox4g.service DESTINATION ${DM_SYSTEMD_UNIT_DIR}
            COMPONENT dm_system_files)
  endif()
endif()
