# The Windows folder: mirval.exe beside the Qt libraries, the plugins Qt loads (the windows
# platform, the Vista style, the picture formats the clipboard offers), Qt's Russian texts and
# the MinGW runtime. windeployqt is not built when Qt is cross-built, so what each executable
# and plugin imports is found here, and the install fails if a DLL is neither shipped nor the
# system's own.
set(qt_prefix ${QT6_INSTALL_PREFIX})
set(plugins
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    imageformats/qjpeg.dll
    imageformats/qico.dll)
foreach(plugin IN LISTS plugins)
    get_filename_component(kind ${plugin} DIRECTORY)
    install(FILES ${qt_prefix}/plugins/${plugin} DESTINATION plugins/${kind})
endforeach()
install(FILES ${qt_prefix}/translations/qtbase_ru.qm DESTINATION translations)
# Qt finds its plugins and translations relative to the program's folder.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# Where the DLLs the program and the plugins import are looked for: Qt's, then the compiler's
# runtime (libstdc++, libgcc, winpthread).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir ${libstdcxx} DIRECTORY)
get_filename_component(winpthread_dir ${winpthread} DIRECTORY)
get_filename_component(winpthread_dir ${winpthread_dir} REALPATH)
find_program(MIRVAL_OBJDUMP NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-objdump objdump REQUIRED)

list(TRANSFORM plugins PREPEND ${qt_prefix}/plugins/ OUTPUT_VARIABLE plugin_files)
install(CODE "
    # CMake looks for a DLL by its name in lower case, as Windows' file names do not care; here
    # they do, so the folders are looked through lower-case links to their DLLs, made in the
    # build folder whichever folder the install runs from.
    set(lower \"${CMAKE_CURRENT_BINARY_DIR}/dll-names\")
    file(REMOVE_RECURSE \"\${lower}\")
    file(MAKE_DIRECTORY \"\${lower}\")
    foreach(folder \"${qt_prefix}/bin\" \"${runtime_dir}\" \"${winpthread_dir}\")
        file(GLOB dlls \"\${folder}/*.dll\")
        foreach(dll IN LISTS dlls)
            get_filename_component(name \"\${dll}\" NAME)
            string(TOLOWER \"\${name}\" name)
            if(NOT EXISTS \"\${lower}/\${name}\")
                file(CREATE_LINK \"\${dll}\" \"\${lower}/\${name}\" SYMBOLIC)
            endif()
        endforeach()
    endforeach()
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${MIRVAL_OBJDUMP}\")
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:mirval>\"
        MODULES ${plugin_files}
        DIRECTORIES \"\${lower}\"
        # The system's own: Windows' API sets and libraries, never shipped with a program.
        PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
        RESOLVED_DEPENDENCIES_VAR shipped
        UNRESOLVED_DEPENDENCIES_VAR unresolved)
    # What is not found beside Qt or the compiler must be the system's: its DLLs live in
    # system32, whose names are checked against those Windows has always shipped.
    set(system kernel32 user32 gdi32 shell32 ole32 oleaut32 advapi32 comdlg32 imm32 winmm ws2_32
        uxtheme dwmapi shlwapi version msvcrt netapi32 userenv mpr setupapi wtsapi32 d3d9 d3d11
        dxgi dwrite d2d1 winspool authz shcore comctl32 uiautomationcore)
    foreach(dll IN LISTS unresolved)
        string(TOLOWER \"\${dll}\" name)
        string(REGEX REPLACE \"\\\\.dll$\" \"\" name \"\${name}\")
        list(FIND system \"\${name}\" known)
        if(known EQUAL -1)
            message(FATAL_ERROR \"\${dll} is imported but neither shipped nor Windows' own\")
        endif()
    endforeach()
    # Shipped under their own names.
    foreach(dll IN LISTS shipped)
        file(REAL_PATH \"\${dll}\" original)
        file(INSTALL \"\${original}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    endforeach()
    # Stripped with the program when the package is made: their debugging symbols are most of
    # their size.
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME mirval-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY MIRVAL)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY MIRVAL) # the key of its entry in "Apps"
# The installer is the project's own NSIS script (NSIS.template.in here), which installs for the
# user and needs no administrator; these name what it installs.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_DISPLAY_NAME ${MIRVAL_TITLE}) # the Start-menu shortcut and the "Apps" entry
set(CPACK_NSIS_PACKAGE_NAME ${MIRVAL_TITLE})
set(CPACK_NSIS_INSTALLED_ICON_NAME mirval.exe)
set(CPACK_NSIS_MUI_ICON ${MIRVAL_IMAGES}/mirval.ico)
set(CPACK_NSIS_MUI_UNIICON ${MIRVAL_IMAGES}/mirval.ico)
