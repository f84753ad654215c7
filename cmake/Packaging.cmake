# The Debian package of the installed program: `cmake --build build/release --target package`
# writes pelko_<version>_amd64.deb. Its dependencies are the shared libraries the binary links
# (dpkg-shlibdeps) and what it loads or talks to only at run time. It has no maintainer
# scripts: the desktop database and the icon cache follow from their packages' triggers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelko)
set(CPACK_PACKAGE_VENDOR Lirwen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PELKO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dictation and voice assistant for X11 desktops")
set(CPACK_PACKAGE_DESCRIPTION [=[
Pelko sits in the system tray and works inside whatever application has the
keyboard focus: hold the shortcut, speak, let go, and the transcribed,
formatted text is typed into that application. It also offers an assistant
mode, quick fix of selected text, a personal dictionary and a history of
dictations.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELKO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PELKO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Loaded or started at run time, so no linked library names them: the QML modules the views
# import, the Secret Service library qtkeychain opens, OpenSSL's library the update check opens,
# the accessibility bus, the SVG images.
set(pelko_runtime_depends
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick qml6-module-qtquick-templates qml6-module-qtquick-controls
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    qml6-module-qtquick-shapes libqt6svg6 libsecret-1-0 libssl3 at-spi2-core)
list(JOIN pelko_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Glyphs the compiled-in fonts lack (emoji, symbols) come from these; a keyring keeps the session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-symbola, gnome-keyring | kwalletmanager, xdg-utils")
include(CPack)
