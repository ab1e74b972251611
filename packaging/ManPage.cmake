# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the man page in one language: po4a-translate puts the catalogue's translations into
# the page's template (the untranslated page is the English one), and the result is configured
# with the version and the installation's folders as the English page is. The page's messages
# are the catalogue's of context "man page" (po/make-pot.sh), which po4a reads without it. The
# build runs this file as a script:
#   cmake -D PO4A_TRANSLATE=... -D MSGGREP=... -D TEMPLATE=zindara.6.in -D CATALOGUE=po/de.po
#         -D OUTPUT=de/zindara.6 -D PROJECT_VERSION=... -D CMAKE_INSTALL_FULL_LIBEXECDIR=...
#         -D ZINDARA_FULL_DOCDIR=... -P ManPage.cmake
foreach(var PO4A_TRANSLATE MSGGREP TEMPLATE CATALOGUE OUTPUT PROJECT_VERSION
        CMAKE_INSTALL_FULL_LIBEXECDIR ZINDARA_FULL_DOCDIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
set(translated ${OUTPUT}.in)
set(messages ${OUTPUT}.po)
file(REMOVE ${translated} ${messages})
execute_process(COMMAND ${MSGGREP} --msgctxt --fixed-strings --regexp=man\ page -o ${messages}
        ${CATALOGUE}
    RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msggrep could not read ${CATALOGUE}:\n${out}")
endif()
file(READ ${messages} catalogue)
string(REPLACE "\nmsgctxt \"man page\"\n" "\n" catalogue "${catalogue}")
file(WRITE ${messages} "${catalogue}")
# Every message counts (--keep 0): a message the catalogue lacks stays English, as on the screens.
execute_process(
    COMMAND ${PO4A_TRANSLATE} --format man --master ${TEMPLATE} --master-charset UTF-8
            --po ${messages} --localized ${translated} --localized-charset UTF-8 --keep 0
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[^\n]*is deprecated[^\n]*\n?" "" out "${out}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT EXISTS ${translated})
    message(FATAL_ERROR "po4a-translate could not translate ${TEMPLATE} with ${CATALOGUE}:\n${out}")
endif()
# groff hyphenates with English patterns whatever the page's language, which splits other
# languages' words at wrong places: a translated page is set without hyphenation (groff's man
# macros read the register HY when the page starts).
file(READ ${translated} page)
string(REGEX REPLACE "(^|\n)\\.TH " "\\1.nr HY 0\n.TH " page "${page}")
file(WRITE ${translated} "${page}")
configure_file(${translated} ${OUTPUT} @ONLY)
file(REMOVE ${translated} ${messages})
