#!/bin/sh
# Installs everything the suite needs to build, run and test on Debian 12.
set -eu
export DEBIAN_FRONTEND=noninteractive
# The PDF fixture generators in tools/ (make-pdf-*.py, pdf-layout-survey.py)
# also need texlive-latex-recommended texlive-publishers
# texlive-fonts-recommended texlive-latex-extra; the suite itself does not.
PKGS="build-essential cmake ninja-build ccache pkg-config git clang-format
 strace
 qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
 libgtest-dev libgmock-dev googletest
 libsodium-dev libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
 libpoppler-cpp-dev libpoppler-qt6-dev libpoppler-private-dev poppler-utils qpdf
 libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui libreoffice-dev
 dbus dbus-x11 xvfb xauth openbox xdotool x11-utils x11-apps xdg-utils diffutils gawk sed hyperfine python3 libffi-dev
 libnautilus-extension-dev python3-xlwt python3-xlrd catdoc
 fonts-ipafont-gothic desktop-file-utils"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
