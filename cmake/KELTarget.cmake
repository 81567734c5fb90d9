# kel_add_library(NAME <target> DIRS <source dirs...> [INCLUDES <dirs...>]
#                 [PUBLIC_DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One shared library from every .cpp of the given folders (recursively for
# nested src/ trees is not wanted: each folder is listed explicitly).
function(kel_add_library)
  cmake_parse_arguments(KA "" "NAME" "DIRS;INCLUDES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(_srcs)
  foreach(_d ${KA_DIRS})
    file(GLOB _s CONFIGURE_DEPENDS "${_d}/*.cpp")
    list(APPEND _srcs ${_s})
  endforeach()
  if(NOT _srcs)
    # A group whose sources have not landed yet: headers and dependencies only.
    add_library(${KA_NAME} INTERFACE)
    set(_scope INTERFACE)
  else()
    add_library(${KA_NAME} SHARED ${_srcs})
    set(_scope PUBLIC)
  endif()
  add_library(KELZEBGeometry::${KA_NAME} ALIAS ${KA_NAME})
  foreach(_i ${KA_INCLUDES})
    target_include_directories(${KA_NAME} ${_scope}
      $<BUILD_INTERFACE:${_i}>)
  endforeach()
  target_include_directories(${KA_NAME} ${_scope}
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/KELZEBGeometry>)
  target_link_libraries(${KA_NAME} ${_scope} ${KA_PUBLIC_DEPS})
  if(_srcs)
    target_link_libraries(${KA_NAME} PRIVATE ${KA_PRIVATE_DEPS})
    kel_warnings(${KA_NAME})
    set_target_properties(${KA_NAME} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  set_property(GLOBAL APPEND PROPERTY KEL_EXPORTED_TARGETS ${KA_NAME})
  foreach(_i ${KA_INCLUDES})
    set_property(GLOBAL APPEND PROPERTY KEL_HEADER_DIRS ${_i})
  endforeach()
endfunction()

# Warnings are errors only where the project's own scripts ask for it
# (KEL_WERROR): a user's build with another compiler or other flags must
# still build.
function(kel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 reports overlapping copies inside the standard
    # library's own string concatenation ("x" + a temporary string), which
    # cannot overlap: not reported.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# OCCT headers warn under -Wall: always SYSTEM.
function(kel_link_occt target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
