# Every dependency names the Debian package that provides it, so a missing one
# stops the configure step with something the user can install.
include(GNUInstallDirs)
find_package(PkgConfig QUIET)

macro(norvexa_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} was not found. Install the Debian package: apt-get install ${package}")
  endif()
endmacro()

find_package(Qt6 6.4 QUIET COMPONENTS Core Gui Widgets Network DBus Svg Test)
norvexa_require(Qt6_FOUND "Qt 6.4 (Core Gui Widgets Network DBus Test)" "qt6-base-dev")
norvexa_require(Qt6Svg_FOUND "Qt 6 Svg" "qt6-svg-dev")

find_package(QCoro6 0.8 QUIET COMPONENTS Core Network)
norvexa_require(QCoro6_FOUND "QCoro 0.8" "qcoro-qt6-dev")

find_package(Qt6Keychain QUIET)
norvexa_require(Qt6Keychain_FOUND "QtKeychain for Qt 6" "qtkeychain-qt6-dev")

find_package(X11 QUIET)
norvexa_require(X11_FOUND "Xlib" "libx11-dev")
norvexa_require(X11_Xi_FOUND "the XInput2 library" "libxi-dev")
norvexa_require(X11_XTest_FOUND "the XTest library" "libxtst-dev")
norvexa_require(X11_Xfixes_FOUND "the XFixes library" "libxfixes-dev")
norvexa_require(X11_XRes_FOUND "the XRes library" "libxres-dev")
qcoro_enable_coroutines()
