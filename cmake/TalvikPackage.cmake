# The Debian package (scripts/package): `cpack -G DEB` in a build tree writes
# talvik_VERSION_ARCH.deb into build/package.
set(CPACK_PACKAGE_NAME talvik)
set(CPACK_PACKAGE_VENDOR "The TALVIK developers")
set(TALVIK_PACKAGE_MAINTAINER "TALVIK maintainers <maintainers@talvik.example.org>")
set(CPACK_PACKAGE_CONTACT ${TALVIK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ROM library, MultiROM composer and flasher for Doctor GB cartridges")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
TALVIK is a desktop program for owners of Doctor GB flash cartridges for the
Game Boy and Game Boy Color. It keeps a library of ROM files and shows their
headers, composes a MultiROM (a menu followed by several games, each with its
own or a shared save area) into one cartridge image, patches games on the way
in (IPS files, Game Genie codes), programs the image into a flash cartridge
through an X-Changer on a parallel port, and copies game saves between
cartridge and PC. The command-line tool talvik-cli works on the same core.")
# The libraries the executables link, found by dpkg-shlibdeps, so a new one needs no entry
# here; what the programs load at run time without linking it is named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian names a library's package after its SONAME: libmgba.so.0.10 is in libmgba0.10.
string(REGEX REPLACE "^lib(.+)\\.so\\.(.+)$" "lib\\1\\2" TALVIK_MGBA_PACKAGE "${Mgba_SONAME}")
set(TALVIK_PACKAGE_RUNTIME_DEPENDS
    qt6-qpa-plugins  # the window's platform plugins
    ${TALVIK_MGBA_PACKAGE}  # the Game Boy that plays a MultiROM, opened when a game is played
)
list(JOIN TALVIK_PACKAGE_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
