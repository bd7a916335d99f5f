# Makes a header that wayland-scanner wrote usable from C++: an argument named after a C++
# keyword (the layer shell's `namespace`) is renamed. Run as cmake -DHEADER=<file> -P <this>.
file(READ ${HEADER} text)
string(REGEX REPLACE "([ *])namespace([,)])" "\\1name_space\\2" text "${text}")
file(WRITE ${HEADER} "${text}")
