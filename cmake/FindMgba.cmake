# Finds libmgba (Debian libmgba-dev), which ships no CMake or pkg-config files of its own, and
# gives it as the imported target Mgba::Mgba, so that whatever links it names the real library.
find_path(Mgba_INCLUDE_DIR mgba/flags.h)
find_library(Mgba_LIBRARY mgba)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Mgba REQUIRED_VARS Mgba_LIBRARY Mgba_INCLUDE_DIR)

if(Mgba_FOUND AND NOT TARGET Mgba::Mgba)
    add_library(Mgba::Mgba UNKNOWN IMPORTED)
    set_target_properties(Mgba::Mgba PROPERTIES
        IMPORTED_LOCATION "${Mgba_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Mgba_INCLUDE_DIR}")
endif()
mark_as_advanced(Mgba_INCLUDE_DIR Mgba_LIBRARY)
