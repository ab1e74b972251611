# SPDX-License-Identifier: GPL-3.0-or-later
# The installation: `cmake --install` into a temporary root puts every file in its place, the
# installed loader runs the installed cleaner, the desktop entry and the AppStream metadata are
# translated into every language of po/LINGUAS and pass their validators (the man page is
# installed in each of them too), and debian/ agrees with the tree: its install lists name exactly
# the files installed, and its changelog carries the project's version and release date. (The
# package itself is built and linted by tests/deb/check-package.sh.) Run by CTest as
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DVERSION=... -DRELEASE_DATE=... -P PackageTest.cmake
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR VERSION RELEASE_DATE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(expected
    usr/bin/zindara
    usr/libexec/zindara/libzindara-setup.so
    usr/libexec/zindara/zindara-setup-run
    usr/share/applications/org.zindara.zindara.desktop
    usr/share/metainfo/org.zindara.zindara.metainfo.xml
    usr/share/man/man6/zindara.6.gz
    usr/share/icons/hicolor/scalable/apps/zindara.svg
    usr/share/doc/zindara/LICENSE
    usr/share/doc/zindara/CREDITS
    usr/share/doc/zindara/LICENSES/OFL-1.1.txt
    usr/share/doc/zindara/LICENSES/CC-BY-4.0.txt)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/zindara.png)
endforeach()
file(STRINGS ${SOURCE_DIR}/po/LINGUAS languages REGEX "^[A-Za-z]")
foreach(language ${languages})
    list(APPEND expected usr/share/man/${language}/man6/zindara.6.gz)
endforeach()

# --- cmake --install into a temporary root ---
set(root ${WORK_DIR}/root)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${expected}")
    message(FATAL_ERROR "cmake --install put\n  ${got}\ninstead of\n  ${want}")
endif()
foreach(program usr/bin/zindara usr/libexec/zindara/zindara-setup-run)
    execute_process(COMMAND test -x ${root}/${program} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "/${program} is not executable")
    endif()
endforeach()
execute_process(COMMAND ${root}/usr/bin/zindara --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${VERSION}")
    message(FATAL_ERROR "zindara --version said '${out}' (${rc}), not ${VERSION}")
endif()
file(READ ${BUILD_DIR}/packaging-via-setup/zindara.6 manpage)
if(NOT manpage MATCHES "\"Zindara ${VERSION}\"")
    message(FATAL_ERROR "the man page does not show version ${VERSION}")
endif()

# The installed loader finds the installed library beside itself and cleans a given folder;
# a user runs it the same way.
set(data ${WORK_DIR}/data)
file(WRITE "${data}/applications/zindara.desktop" "")
file(WRITE "${data}/applications/zindara (9).desktop" "")
file(WRITE "${data}/applications/zindara (10).desktop" "")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data}
            ${root}/usr/libexec/zindara/zindara-setup-run Uninstall_Exit
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR EXISTS "${data}/applications/zindara.desktop"
   OR EXISTS "${data}/applications/zindara (9).desktop"
   OR NOT EXISTS "${data}/applications/zindara (10).desktop")
    message(FATAL_ERROR "installed loader did not clean the shortcuts (${rc}): ${err}")
endif()

# --- validators, when installed (the test command installs them all) ---
set(desktop ${root}/usr/share/applications/org.zindara.zindara.desktop)
set(metainfo ${root}/usr/share/metainfo/org.zindara.zindara.metainfo.xml)
# name, command...: runs a validator that must succeed; `quiet` ones must also print nothing.
function(validate name quiet)
    find_program(tool_${name} ${name})
    if(NOT tool_${name})
        message(STATUS "${name} not found: not run")
        return()
    endif()
    execute_process(COMMAND ${tool_${name}} ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR (quiet AND NOT out STREQUAL ""))
        message(FATAL_ERROR "${name} ${ARGN}:\n${out}")
    endif()
endfunction()
validate(desktop-file-validate TRUE ${desktop})
# The metainfo as built (no addresses: the project owns no web site) and as a distributor builds
# it with every address given. appstream-util's strict check wants a <url>, so the form without
# one meets its relaxed check.
file(READ ${metainfo} plain)
if(plain MATCHES "<url|<screenshots|https?://")
    message(FATAL_ERROR "the metainfo built without addresses names one:\n${plain}")
endif()
include(${SOURCE_DIR}/packaging/Metainfo.cmake)
find_program(MSGFMT msgfmt REQUIRED)
set(addressed ${WORK_DIR}/addressed/org.zindara.zindara.metainfo.xml)
zindara_write_metainfo(${SOURCE_DIR}/packaging/org.zindara.zindara.metainfo.xml.in ${addressed}
    "${VERSION}" "${RELEASE_DATE}" "https://example.org/zindara/"
    "https://example.org/zindara/issues?state=open&sort=new" "https://example.org/zindara/help/"
    "https://example.org/zindara/screenshots/${VERSION}/" ${SOURCE_DIR}/po ${MSGFMT})
file(READ ${addressed} full)
foreach(want "<url type=\"homepage\">https://example.org/zindara/</url>"
        "<url type=\"bugtracker\">https://example.org/zindara/issues?state=open&amp;sort=new</url>"
        "<url type=\"help\">" "<screenshot type=\"default\">"
        "<image>https://example.org/zindara/screenshots/${VERSION}/chest.png</image>")
    string(FIND "${full}" "${want}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the metainfo with addresses lacks ${want}:\n${full}")
    endif()
endforeach()
# Both files carry every catalogue's translations, and the metainfo lists each language.
file(READ ${desktop} entry)
foreach(language ${languages})
    foreach(key Name GenericName Comment Keywords)
        if(NOT entry MATCHES "\n${key}\\[${language}\\]=[^\n]")
            message(FATAL_ERROR "the desktop entry has no ${key}[${language}]:\n${entry}")
        endif()
    endforeach()
    foreach(want "<summary xml:lang=\"${language}\">" "<p xml:lang=\"${language}\">"
            "<li xml:lang=\"${language}\">" "<keyword xml:lang=\"${language}\">")
        string(FIND "${plain}" "${want}" at)
        if(at LESS 0)
            message(FATAL_ERROR "the metainfo lacks ${want}:\n${plain}")
        endif()
    endforeach()
    if(NOT plain MATCHES "<lang percentage=\"[0-9]+\">${language}</lang>"
       OR NOT full MATCHES "<caption xml:lang=\"${language}\">")
        message(FATAL_ERROR "the metainfo does not list ${language} or its captions")
    endif()
endforeach()
# A language's percentage counts its fuzzy and untranslated messages as not translated, and a
# catalogue with no translation at all is not listed.
set(half ${WORK_DIR}/half)
file(WRITE ${half}/LINGUAS "# two\nxx\nyy\n")
set(header "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n")
file(WRITE ${half}/xx.po "${header}msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n\n"
    "#, fuzzy\nmsgid \"c\"\nmsgstr \"C\"\n\nmsgid \"d\"\nmsgstr \"\"\n")
file(WRITE ${half}/yy.po "${header}msgid \"a\"\nmsgstr \"\"\n")
zindara_metainfo_languages(counted ${half} ${MSGFMT})
if(NOT counted STREQUAL "  <languages>\n    <lang percentage=\"50\">xx</lang>\n  </languages>\n")
    message(FATAL_ERROR "two of four messages translated gave\n${counted}")
endif()
foreach(form ${metainfo} ${addressed})
    validate(appstreamcli FALSE validate --pedantic --no-net --explain ${form})
    validate(appstream-util FALSE validate-relax --nonet ${form})
    # appstreamcli passes with pedantic notes too; there are to be none.
    if(tool_appstreamcli)
        execute_process(COMMAND ${tool_appstreamcli} validate --pedantic --no-net ${form}
            OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(out MATCHES "\n[EWIP]: ")
            message(FATAL_ERROR "appstreamcli validate --pedantic ${form}:\n${out}")
        endif()
    endif()
endforeach()
validate(appstream-util FALSE validate --nonet ${addressed})

# --- debian/ and the tree ---
# Every installed file is named by debian/zindara.install (a file or a folder above it) or
# debian/not-installed, and every name there is installed. The package puts the game in games/.
set(listed)
foreach(list zindara.install not-installed)
    file(STRINGS ${SOURCE_DIR}/debian/${list} lines REGEX "^[^#]")
    list(APPEND listed ${lines})
endforeach()
string(REPLACE "usr/bin/" "usr/games/" packaged "${installed}")
foreach(entry ${listed})
    set(used FALSE)
    foreach(file ${packaged})
        if(file STREQUAL entry OR file MATCHES "^${entry}/")
            set(used TRUE)
        endif()
    endforeach()
    if(NOT used)
        message(FATAL_ERROR "debian/ lists ${entry}, which is not installed")
    endif()
endforeach()
foreach(file ${packaged})
    set(found FALSE)
    foreach(entry ${listed})
        if(file STREQUAL entry OR file MATCHES "^${entry}/")
            set(found TRUE)
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${file} is installed but neither debian/zindara.install nor "
                            "debian/not-installed names it")
    endif()
endforeach()

# The changelog's newest entry is this version, released on the metainfo's date.
file(STRINGS ${SOURCE_DIR}/debian/changelog changelog)
list(GET changelog 0 first)
if(NOT first MATCHES "^zindara \\(${VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog starts with '${first}', not version ${VERSION}")
endif()
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
    execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${SOURCE_DIR}/debian/changelog -S Timestamp
        OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND date -u -d @${stamp} +%Y-%m-%d
        OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT day STREQUAL RELEASE_DATE)
        message(FATAL_ERROR "debian/changelog is dated ${day}, the release ${RELEASE_DATE}")
    endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
