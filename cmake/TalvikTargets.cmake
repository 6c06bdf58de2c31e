# talvik_core_library(NAME SOURCES... [LIBS ...]): a subsystem library on QtCore only.
function(talvik_core_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
endfunction()
