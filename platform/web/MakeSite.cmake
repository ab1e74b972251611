# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the page, its loading picture and its icons beside zindara.js, zindara.wasm and the
# resources' files and writes the offline worker, whose cache is named after the digest of every
# file it keeps.
file(GLOB page_files ${SOURCE}/web/*.html ${SOURCE}/web/*.js ${SOURCE}/web/*.webmanifest
     ${SOURCE}/web/*.css ${SOURCE}/web/*.png)
file(COPY ${page_files} DESTINATION ${SITE})
# The first frame's resources are asked for with the program, before any script runs.
file(READ ${SITE}/packs.js packs)
string(REGEX MATCH "res-0\\.[0-9a-f]+\\.bin" first_stage "${packs}")
file(READ ${SITE}/index.html page)
string(REPLACE "<!-- first-stage preload -->"
       "<link rel=\"preload\" href=\"${first_stage}\" as=\"fetch\" crossorigin>" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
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
# A language's pictures are kept once a page has shown that language; the rest at once.
set(language_files "")
foreach(name ${kept})
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND digests "${name}:${digest}\n")
    if(name MATCHES "^res-[a-z][a-zA-Z_]*-[0-9]+\\.[0-9a-f]+\\.bin$")
        string(APPEND language_files "'${name}', ")
    else()
        string(APPEND files "'${name}', ")
    endif()
endforeach()
string(SHA256 BUNDLE_DIGEST "${digests}")
string(SUBSTRING ${BUNDLE_DIGEST} 0 16 BUNDLE_DIGEST)
set(BUNDLE_FILES "'./', ${files}")
set(LANGUAGE_FILES "${language_files}")
configure_file(${SOURCE}/web/sw.js.in ${SITE}/sw.js @ONLY)
