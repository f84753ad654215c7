# The program installed as a Linux application: the executable, its desktop entry, its icon in
# the hicolor theme, its AppStream data and the package's documents. The build keeps its own
# desktop entry beside these, naming the build's program, for scripts/run.sh and the tests.
include(GNUInstallDirs)

set(PELKO_HOMEPAGE_URL "https://pelko.app" CACHE STRING "Home page named by the AppStream data and the package")
set(PELKO_PACKAGE_MAINTAINER "Lirwen <packages@pelko.app>" CACHE STRING "Maintainer of the Debian package, Name <address>")
# The release's date in the AppStream data and the package's changelog: the build's day, or
# the day of SOURCE_DATE_EPOCH for a reproducible build.
string(TIMESTAMP PELKO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP PELKO_RELEASE_TIME "%a, %d %b %Y 00:00:00 +0000" UTC)

# Packages reject group-writable folders, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The icon's theme name: the desktop entry, the AppStream data and the main window name it.
set(PELKO_ICON_NAME pelko)
set(PELKO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(pelko_data ${CMAKE_BINARY_DIR}/data)

# The build's desktop entry starts the build's program; the installed one the program on PATH.
# Both hand the scheme's URLs to the program ("%u"), so a browser's sign-in callback reaches the
# running instance.
set(PELKO_DESKTOP_EXEC "$<TARGET_FILE:pelko>")
configure_file(${PROJECT_SOURCE_DIR}/data/pelko.desktop.in ${pelko_data}/pelko.desktop.genex @ONLY)
file(GENERATE OUTPUT ${pelko_data}/pelko.desktop INPUT ${pelko_data}/pelko.desktop.genex)
set(PELKO_DESKTOP_EXEC pelko)
configure_file(${PROJECT_SOURCE_DIR}/data/pelko.desktop.in ${pelko_data}/installed/pelko.desktop @ONLY)

set(pelko_metainfo ${PELKO_BUNDLE_IDENTIFIER}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/pelko.metainfo.xml.in ${pelko_data}/installed/${pelko_metainfo} @ONLY)

# The icon at every size from its one scalable source, laid out as in the theme.
find_program(PELKO_RSVG_CONVERT rsvg-convert REQUIRED)
set(pelko_icon_source ${PROJECT_SOURCE_DIR}/data/icons/pelko.svg)
set(pelko_icons)
foreach(size IN LISTS PELKO_ICON_SIZES)
    set(png ${pelko_data}/icons/hicolor/${size}x${size}/apps/${PELKO_ICON_NAME}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pelko_data}/icons/hicolor/${size}x${size}/apps
        COMMAND ${PELKO_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${pelko_icon_source}
        DEPENDS ${pelko_icon_source}
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
    list(APPEND pelko_icons ${png})
endforeach()
configure_file(${pelko_icon_source} ${pelko_data}/icons/hicolor/scalable/apps/${PELKO_ICON_NAME}.svg COPYONLY)

# The package's documents: Debian wants the changelog compressed without a time stamp.
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${pelko_data}/installed/changelog @ONLY)
add_custom_command(OUTPUT ${pelko_data}/installed/changelog.gz
    COMMAND gzip -9 -n -f -k ${pelko_data}/installed/changelog
    DEPENDS ${pelko_data}/installed/changelog
    VERBATIM)
add_custom_target(pelko_data ALL DEPENDS ${pelko_icons} ${pelko_data}/installed/changelog.gz)

install(TARGETS pelko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pelko_data}/installed/pelko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pelko_data}/installed/${pelko_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${pelko_data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${pelko_data}/installed/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelko)
