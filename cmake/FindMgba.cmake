# Finds libmgba (Debian libmgba-dev), which ships no CMake or pkg-config files of its own, and
# gives it as the imported target Mgba::Mgba, so that whatever links it names the real library.
# Mgba::Headers gives only its headers and, as TALVIK_MGBA_LIBRARY, the name the library is
# loaded by at run time (its SONAME), for code that opens it only when it is needed.
find_path(Mgba_INCLUDE_DIR mgba/flags.h)
find_library(Mgba_LIBRARY mgba)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Mgba REQUIRED_VARS Mgba_LIBRARY Mgba_INCLUDE_DIR)

if(Mgba_FOUND AND NOT TARGET Mgba::Mgba)
    add_library(Mgba::Mgba UNKNOWN IMPORTED)
    set_target_properties(Mgba::Mgba PROPERTIES
        IMPORTED_LOCATION "${Mgba_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Mgba_INCLUDE_DIR}")

    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${Mgba_LIBRARY}"
                    OUTPUT_VARIABLE _mgba_headers ERROR_QUIET)
    if(_mgba_headers MATCHES "SONAME +([^ \n]+)")
        set(Mgba_SONAME "${CMAKE_MATCH_1}")
    else()
        get_filename_component(Mgba_SONAME "${Mgba_LIBRARY}" NAME)
    endif()
    add_library(Mgba::Headers INTERFACE IMPORTED)
    set_target_properties(Mgba::Headers PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${Mgba_INCLUDE_DIR}"
        INTERFACE_COMPILE_DEFINITIONS "TALVIK_MGBA_LIBRARY=\"${Mgba_SONAME}\"")
endif()
mark_as_advanced(Mgba_INCLUDE_DIR Mgba_LIBRARY)
