# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the AppStream metadata from its template. The project owns no web site, so the addresses
# where the game is published (home page, bug tracker, help, a folder holding the screenshots of
# docs/screenshots/) are a distributor's to give, as CMake options; an element whose address is
# empty is left out. tests/setup/PackageTest.cmake writes and validates both forms.
#   zindara_write_metainfo(TEMPLATE OUTPUT VERSION DATE HOMEPAGE BUGTRACKER HELP SCREENSHOTS)

function(zindara_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zindara_write_metainfo template output version date homepage bugtracker help screenshots)
    set(ZINDARA_METAINFO_URLS "")
    foreach(kind homepage bugtracker help)
        if(NOT "${${kind}}" STREQUAL "")
            zindara_xml_escape(url "${${kind}}")
            string(APPEND ZINDARA_METAINFO_URLS "  <url type=\"${kind}\">${url}</url>\n")
        endif()
    endforeach()
    set(ZINDARA_METAINFO_SCREENSHOTS "")
    if(NOT "${screenshots}" STREQUAL "")
        string(REGEX REPLACE "/+$" "" folder "${screenshots}")
        zindara_xml_escape(folder "${folder}")
        set(shots
            "board.png=A board of pirate treasure over its floor"
            "title.png=The title screen"
            "menu.png=The main menu"
            "board-later.png=A later level with bonus pieces"
            "highscores.png=The highscore table"
            "chest.png=The unlocked pieces and the pirate rank")
        set(type " type=\"default\"")
        string(APPEND ZINDARA_METAINFO_SCREENSHOTS "  <screenshots>\n")
        foreach(shot ${shots})
            string(REGEX MATCH "^([^=]+)=(.*)$" _ "${shot}")
            string(APPEND ZINDARA_METAINFO_SCREENSHOTS
                "    <screenshot${type}>\n"
                "      <caption>${CMAKE_MATCH_2}</caption>\n"
                "      <image>${folder}/${CMAKE_MATCH_1}</image>\n"
                "    </screenshot>\n")
            set(type "")
        endforeach()
        string(APPEND ZINDARA_METAINFO_SCREENSHOTS "  </screenshots>\n")
    endif()
    set(PROJECT_VERSION "${version}")
    set(ZINDARA_RELEASE_DATE "${date}")
    configure_file(${template} ${output} @ONLY)
endfunction()
