# Layers point down only: the utilities include from no other layer, and the
# host SDK includes nothing of the plugin. Run as a script:
#   cmake -DROOT=<source tree> -P cmake/check_layers.cmake
# It lists every upward include ("<file> includes <path>") and fails when
# there is one. A quoted include is resolved as the compiler does here:
# beside the including file when it starts with ./ or ../ or such a file
# exists, else under src/.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(src "${ROOT}/src")

# layer folder -> the folders above it
set(above_util hostsdk plugin)
set(above_hostsdk plugin)

set(offences "")
set(checked 0)
foreach(layer util hostsdk)
  file(GLOB_RECURSE files "${src}/${layer}/*.h" "${src}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
      set(target "${src}/${path}")
      if(line MATCHES "include[ \t]*\"" AND (path MATCHES "^\\.\\.?/" OR EXISTS "${dir}/${path}"))
        set(target "${dir}/${path}")
      endif()
      get_filename_component(target "${target}" ABSOLUTE)
      foreach(upper IN LISTS above_${layer})
        set(upper_dir "${src}/${upper}")
        cmake_path(IS_PREFIX upper_dir "${target}" NORMALIZE inside)
        if(inside)
          file(RELATIVE_PATH shown "${ROOT}" "${file}")
          list(APPEND offences "${shown} includes \"${path}\" (src/${layer} may not include src/${upper})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "upward includes:\n  ${text}")
endif()
message(STATUS "layers: no upward include in src/util and src/hostsdk (${checked} files)")
