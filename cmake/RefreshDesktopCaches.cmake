# Runs at install time, after the desktop files are in place. A staged install (DESTDIR, or
# CPack's packaging tree) is skipped: a package must ship no cache.
if(DEFINED ENV{DESTDIR} OR CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${TALVIK_INSTALL_DATADIR}")
foreach(step "update-mime-database;mime" "update-desktop-database;applications;-q"
             "gtk-update-icon-cache;icons/hicolor;-q;-t")
    list(POP_FRONT step tool folder)
    unset(refresh)
    find_program(refresh ${tool} NO_CACHE)
    if(refresh AND IS_DIRECTORY "${share}/${folder}")
        message(STATUS "Refreshing: ${share}/${folder}")
        execute_process(COMMAND ${refresh} ${step} "${share}/${folder}")
    endif()
endforeach()
