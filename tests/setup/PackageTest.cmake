# SPDX-License-Identifier: GPL-3.0-or-later
# The installation: `cmake --install` into a temporary root puts every file in its place, the
# desktop files validate, and the Debian package built by CPack holds the same files and the
# maintainer scripts. Run by CTest as
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P PackageTest.cmake
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(expected
    usr/bin/zindara
    usr/lib/zindara/libzindara-setup.so
    usr/lib/zindara/zindara-setup-run
    usr/share/applications/zindara.desktop
    usr/share/metainfo/org.zindara.zindara.metainfo.xml
    usr/share/man/man6/zindara.6.gz
    usr/share/doc/zindara/LICENSE
    usr/share/doc/zindara/CREDITS
    usr/share/doc/zindara/LICENSES/OFL-1.1.txt
    usr/share/doc/zindara/LICENSES/CC-BY-4.0.txt)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/zindara.png)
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
foreach(file ${expected})
    if(NOT EXISTS ${root}/${file})
        message(FATAL_ERROR "missing after install: /${file}")
    endif()
endforeach()
foreach(program usr/bin/zindara usr/lib/zindara/zindara-setup-run)
    execute_process(COMMAND test -x ${root}/${program} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "/${program} is not executable")
    endif()
endforeach()

# The installed loader finds the installed library beside itself and cleans a given folder.
set(data ${WORK_DIR}/data)
file(WRITE "${data}/applications/zindara.desktop" "")
file(WRITE "${data}/applications/zindara (9).desktop" "")
file(WRITE "${data}/applications/zindara (10).desktop" "")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data}
            ${root}/usr/lib/zindara/zindara-setup-run Uninstall_Exit
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR EXISTS "${data}/applications/zindara.desktop"
   OR EXISTS "${data}/applications/zindara (9).desktop"
   OR NOT EXISTS "${data}/applications/zindara (10).desktop")
    message(FATAL_ERROR "installed loader did not clean the shortcuts (${rc}): ${err}")
endif()

# The maintainer scripts' user step, as root under sudo: the shortcuts go with the invoking
# user's rights only. A home folder that links into a folder of root's keeps root's file.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(SETPRIV setpriv)
if(uid STREQUAL "0" AND SETPRIV)
    string(RANDOM LENGTH 8 suffix)
    set(sandbox /tmp/zindara-user-step-${suffix})  # reachable for the unprivileged user
    file(MAKE_DIRECTORY ${sandbox}/bin ${sandbox}/lib ${sandbox}/home/.local/share/applications
         ${sandbox}/rootonly)
    file(COPY ${root}/usr/lib/zindara/zindara-setup-run ${root}/usr/lib/zindara/libzindara-setup.so
         DESTINATION ${sandbox}/lib)
    file(WRITE ${sandbox}/getent
         "#!/bin/sh\necho \"tester:x:65534:65534::${sandbox}/home:/bin/sh\"\n")
    file(COPY ${sandbox}/getent DESTINATION ${sandbox}/bin FILE_PERMISSIONS OWNER_READ
         OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(apps ${sandbox}/home/.local/share/applications)
    file(WRITE "${apps}/zindara.desktop" "")
    file(WRITE "${apps}/zindara (4).desktop" "")
    file(WRITE "${apps}/zindara (11).desktop" "")
    file(WRITE "${sandbox}/rootonly/zindara.desktop" "")
    file(CHMOD ${sandbox}/rootonly PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND chown -R 65534:65534 ${sandbox}/home)
    set(step ". ${SOURCE_DIR}/packaging/debian/user-step.sh.in && zindara_user_step ${sandbox}/lib/zindara-setup-run Install_Init")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PATH=${sandbox}/bin:/usr/sbin:/usr/bin:/sbin:/bin
                SUDO_USER=tester HOME=/root sh -c "${step}"
        RESULT_VARIABLE rc_user)
    set(user_ok TRUE)
    if(NOT rc_user EQUAL 0 OR EXISTS "${apps}/zindara.desktop" OR EXISTS "${apps}/zindara (4).desktop"
       OR NOT EXISTS "${apps}/zindara (11).desktop")
        set(user_ok FALSE)
    endif()
    # Now the user's applications folder is a link into root's folder.
    file(REMOVE_RECURSE ${sandbox}/home/.local/share/applications)
    file(CREATE_LINK ${sandbox}/rootonly ${sandbox}/home/.local/share/applications SYMBOLIC)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PATH=${sandbox}/bin:/usr/sbin:/usr/bin:/sbin:/bin
                SUDO_USER=tester HOME=/root sh -c "${step}"
        RESULT_VARIABLE rc_link)
    set(link_ok TRUE)
    if(NOT rc_link EQUAL 0 OR NOT EXISTS ${sandbox}/rootonly/zindara.desktop)
        set(link_ok FALSE)
    endif()
    file(REMOVE_RECURSE ${sandbox})
    if(NOT user_ok)
        message(FATAL_ERROR "the user step did not clean the sudo user's shortcuts (${rc_user})")
    endif()
    if(NOT link_ok)
        message(FATAL_ERROR "the user step deleted a file of root's through the user's link")
    endif()
else()
    message(STATUS "not root or no setpriv: the maintainer scripts' user step is not checked")
endif()

# The desktop files pass their validators when those are installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/zindara.desktop
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
else()
    message(STATUS "desktop-file-validate not found: desktop entry not validated")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
            ${root}/usr/share/metainfo/org.zindara.zindara.metainfo.xml
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate: ${out}")
    endif()
else()
    message(STATUS "appstreamcli not found: metainfo not validated")
endif()

# --- the Debian package ---
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
    message(STATUS "dpkg-deb not found: Debian package not checked")
    return()
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E chdir ${BUILD_DIR}
            cpack -G DEB -B ${WORK_DIR}/deb --config ${BUILD_DIR}/CPackConfig.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${WORK_DIR}/deb/*.deb)
if(NOT rc EQUAL 0 OR NOT debs)
    message(FATAL_ERROR "cpack -G DEB failed:\n${out}")
endif()
list(GET debs 0 deb)
execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c ${deb} failed")
endif()
foreach(file ${expected})
    string(FIND "${listing}" " ./${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing in ${deb}: /${file}\n${listing}")
    endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} -e ${deb} ${WORK_DIR}/control RESULT_VARIABLE rc)
foreach(script postinst prerm postrm)
    if(NOT EXISTS ${WORK_DIR}/control/${script})
        message(FATAL_ERROR "${deb} has no ${script}")
    endif()
    execute_process(COMMAND sh -n ${WORK_DIR}/control/${script} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${script} is not a valid shell script")
    endif()
endforeach()
file(READ ${WORK_DIR}/control/postinst postinst)
file(READ ${WORK_DIR}/control/postrm postrm)
if(NOT postinst MATCHES "/usr/lib/zindara/zindara-setup-run\"" OR NOT postinst MATCHES "Install_Init"
   OR NOT postrm MATCHES "Uninstall_Exit")
    message(FATAL_ERROR "the maintainer scripts do not call the setup cleaner")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${deb} Package Section Depends OUTPUT_VARIABLE fields)
message(STATUS "${deb}:\n${fields}")
file(REMOVE_RECURSE ${WORK_DIR})
