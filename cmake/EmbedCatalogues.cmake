# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles each translation named in po/LINGUAS (msgfmt, with its checks) and embeds every
# catalogue into the program, so the game reads them with no files at run time. The table of
# catalogues is written at build time (cmake/CatalogueTable.cmake), as byte arrays that every
# compiler and the browser's toolchain take alike; it is one of the core's sources.
find_program(ZINDARA_MSGFMT msgfmt)
if(NOT ZINDARA_MSGFMT)
    message(FATAL_ERROR "msgfmt not found: the translations need gettext (package gettext)")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS catalogue_languages REGEX "^[A-Za-z]")
list(SORT catalogue_languages)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)
# The man page's messages are the installed pages' (packaging/), and the browser page's are its
# own texts.js (platform/web), not the program's: msggrep keeps the messages of every other
# source of po/POTFILES (one that such a page shares stays).
find_program(ZINDARA_MSGGREP msggrep)
if(NOT ZINDARA_MSGGREP)
    message(FATAL_ERROR "msggrep not found: the translations need gettext (package gettext)")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/po/POTFILES catalogue_sources REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/POTFILES)
list(FILTER catalogue_sources EXCLUDE REGEX "\\.[1-9]\\.in$|^web/")
list(TRANSFORM catalogue_sources PREPEND "--location=" OUTPUT_VARIABLE catalogue_locations)
set(catalogue_files "")
foreach(language ${catalogue_languages})
    set(po ${CMAKE_SOURCE_DIR}/po/${language}.po)
    set(mo ${CMAKE_BINARY_DIR}/locale/${language}.mo)
    add_custom_command(OUTPUT ${mo}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale
        COMMAND ${ZINDARA_MSGGREP} ${catalogue_locations} -o ${mo}.po ${po}
        COMMAND ${ZINDARA_MSGFMT} --check -o ${mo} ${mo}.po
        DEPENDS ${po} ${CMAKE_SOURCE_DIR}/po/POTFILES
        COMMENT "Compiling the ${language} catalogue")
    list(APPEND catalogue_files ${mo})
endforeach()
set(generated ${CMAKE_BINARY_DIR}/generated/EmbeddedCatalogues.cpp)
string(REPLACE ";" "," languages_arg "${catalogue_languages}")
add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DLANGUAGES=${languages_arg} -DMO_DIR=${CMAKE_BINARY_DIR}/locale
            -DOUTPUT=${generated} -P ${CMAKE_SOURCE_DIR}/cmake/CatalogueTable.cmake
    DEPENDS ${catalogue_files} ${CMAKE_SOURCE_DIR}/cmake/CatalogueTable.cmake
    COMMENT "Embedding the catalogues")
add_custom_target(zindara_catalogues DEPENDS ${generated})
set(ZINDARA_CATALOGUE_FILES ${catalogue_files})
set(ZINDARA_CATALOGUE_SOURCES ${generated})
