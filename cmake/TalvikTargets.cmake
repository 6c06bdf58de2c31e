# talvik_core_library(NAME SOURCES... [LIBS ...]): a subsystem library on QtCore only.
function(talvik_core_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
endfunction()

# talvik_ui_library(NAME SOURCES... [LIBS ...] [PRIVATE_LIBS ...]): a library of windows and
# widgets, with the core libraries' flags; PRIVATE_LIBS stay out of its users' compiles.
function(talvik_ui_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    talvik_core_library(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} Qt6::Widgets)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
