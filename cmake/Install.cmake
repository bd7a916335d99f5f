# Installation: the executable, its desktop entry and its icons.
include(GNUInstallDirs)
install(TARGETS mirval
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)
