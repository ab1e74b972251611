# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the AppStream metadata from its template, translated. The project owns no web site, so
# the addresses where the game is published (home page, bug tracker, help, a folder holding the
# screenshots of docs/screenshots/) are a distributor's to give, as CMake options; an element
# whose address is empty is left out (the screenshots too, when no folder is given).
# tests/setup/PackageTest.cmake writes and validates both forms.
# The translations come from the catalogues in PO_DIR (its LINGUAS), merged by msgfmt --xml with
# packaging/its/'s rules; <languages> lists every catalogue with its share of translated messages.
#   zindara_write_metainfo(TEMPLATE OUTPUT VERSION DATE HOMEPAGE BUGTRACKER HELP SCREENSHOTS
#                          PO_DIR MSGFMT)
# The build runs this file as a script, with each argument as -D NAME=VALUE (the upper-case names
# above): cmake -D TEMPLATE=... -P Metainfo.cmake

function(zindara_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# <languages>, one <lang> per catalogue of po_dir/LINGUAS: percentage is the share of the
# template's messages it translates (fuzzy ones count as untranslated, as gettext shows them).
function(zindara_metainfo_languages out po_dir msgfmt)
    file(STRINGS ${po_dir}/LINGUAS languages REGEX "^[A-Za-z]")
    set(xml "  <languages>\n")
    foreach(language ${languages})
        execute_process(COMMAND ${msgfmt} --statistics -o /dev/null ${po_dir}/${language}.po
            RESULT_VARIABLE rc ERROR_VARIABLE stats)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "msgfmt --statistics ${po_dir}/${language}.po:\n${stats}")
        endif()
        set(counts)
        foreach(kind "translated message" "fuzzy translation" "untranslated message")
            if(stats MATCHES "([0-9]+) ${kind}")
                list(APPEND counts ${CMAKE_MATCH_1})
            else()
                list(APPEND counts 0)
            endif()
        endforeach()
        list(GET counts 0 translated)
        string(REPLACE ";" "+" sum "${counts}")
        math(EXPR total "${sum}")
        if(total EQUAL 0 OR translated EQUAL 0)
            continue()
        endif()
        math(EXPR percentage "${translated} * 100 / ${total}")
        string(APPEND xml "    <lang percentage=\"${percentage}\">${language}</lang>\n")
    endforeach()
    string(APPEND xml "  </languages>\n")
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

function(zindara_write_metainfo template output version date homepage bugtracker help screenshots
         po_dir msgfmt)
    set(ZINDARA_METAINFO_URLS "")
    foreach(kind homepage bugtracker help)
        if(NOT "${${kind}}" STREQUAL "")
            zindara_xml_escape(url "${${kind}}")
            string(APPEND ZINDARA_METAINFO_URLS "  <url type=\"${kind}\">${url}</url>\n")
        endif()
    endforeach()
    string(REGEX REPLACE "/+$" "" folder "${screenshots}")
    zindara_xml_escape(ZINDARA_SCREENSHOTS_FOLDER "${folder}")
    zindara_metainfo_languages(ZINDARA_METAINFO_LANGUAGES ${po_dir} ${msgfmt})
    set(PROJECT_VERSION "${version}")
    set(ZINDARA_RELEASE_DATE "${date}")
    file(READ ${template} xml)
    string(CONFIGURE "${xml}" xml @ONLY)
    if("${folder}" STREQUAL "")
        string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" xml "${xml}")
    endif()
    # msgfmt reads the untranslated form beside the output and writes the output only when it
    # succeeds, so a failed merge leaves no half-written metadata behind.
    set(untranslated ${output}.untranslated)
    file(WRITE ${untranslated} "${xml}")
    get_filename_component(packaging ${CMAKE_CURRENT_FUNCTION_LIST_DIR} ABSOLUTE)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env GETTEXTDATADIRS=${packaging}
                ${msgfmt} --xml -L ZindaraMetaInfo --template=${untranslated} -d ${po_dir}
                -o ${output}.new
        RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
        message(FATAL_ERROR "msgfmt --xml could not translate ${output}:\n${err}")
    endif()
    file(RENAME ${output}.new ${output})
    file(REMOVE ${untranslated})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    zindara_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${VERSION}" "${DATE}" "${HOMEPAGE}"
        "${BUGTRACKER}" "${HELP}" "${SCREENSHOTS}" "${PO_DIR}" "${MSGFMT}")
endif()
