# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the page, its loading picture and its icons beside zindara.js and zindara.wasm and
# writes the offline worker, whose cache is named after the digest of every file it keeps.
file(GLOB page_files ${SOURCE}/web/*.html ${SOURCE}/web/*.js ${SOURCE}/web/*.webmanifest
     ${SOURCE}/web/*.css ${SOURCE}/web/*.png)
file(COPY ${page_files} DESTINATION ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 32 48 64 128 256)
    file(COPY_FILE ${SOURCE}/packaging/icons/hicolor/${size}x${size}/apps/zindara.png
         ${SITE}/icons/${size}.png ONLY_IF_DIFFERENT)
endforeach()
# What installers and launchers ask for: 192 and 512 pixels, and a maskable one.
file(GLOB web_icons ${SOURCE}/web/icons/*.png)
file(COPY ${web_icons} DESTINATION ${SITE}/icons)
set(files "")
set(digests "")
file(GLOB_RECURSE kept RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM kept sw.js)
list(SORT kept)
foreach(name ${kept})
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND digests "${name}:${digest}\n")
    string(APPEND files "'${name}', ")
endforeach()
string(SHA256 BUNDLE_DIGEST "${digests}")
string(SUBSTRING ${BUNDLE_DIGEST} 0 16 BUNDLE_DIGEST)
set(BUNDLE_FILES "'./', ${files}")
configure_file(${SOURCE}/web/sw.js.in ${SITE}/sw.js @ONLY)
