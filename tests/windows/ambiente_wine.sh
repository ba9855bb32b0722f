# Wine's settings for the Windows tests, sourced by prefixo_wine.sh and
# rodar_no_wine.sh after they set `prefixo`: no mono or gecko installer, no
# menu entries or file associations written for the desktop, no display, no
# debug chatter, and file names passed to Linux as UTF-8.
export WINEPREFIX="$prefixo"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
