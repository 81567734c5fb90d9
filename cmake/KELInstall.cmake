include(CMakePackageConfigHelpers)

get_property(_targets GLOBAL PROPERTY KEL_EXPORTED_TARGETS)
get_property(_hdirs GLOBAL PROPERTY KEL_HEADER_DIRS)
list(REMOVE_DUPLICATES _hdirs)

install(TARGETS ${_targets} EXPORT KELZEBGeometryTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# All headers go flat into one folder: the include lines of the library
# name headers without folders.
foreach(_d ${_hdirs})
  install(DIRECTORY ${_d}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KELZEBGeometry
    FILES_MATCHING PATTERN "*.h" PATTERN "occt" EXCLUDE PATTERN "src" EXCLUDE)
endforeach()

install(EXPORT KELZEBGeometryTargets NAMESPACE KELZEBGeometry::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KELZEBGeometry)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KELZEBGeometryConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/KELZEBGeometryConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KELZEBGeometry)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KELZEBGeometryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KELZEBGeometryConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/KELZEBGeometryConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KELZEBGeometry)
