// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The setup cleaner: a shared library (libzindara-setup.so) that the package's install and
// remove steps call, through the zindara-setup-run loader, to remove stale desktop shortcuts.
//
// The Linux exports take no arguments: a package manager has no installer window, folder or
// failure counts to hand over, and the cleaner needs none. Every export returns 0 ("go on"),
// whatever happens, so it can never stop an installation or a removal.
//
// The shortcuts are exactly the eleven files "zindara.desktop" and "zindara (0).desktop" to
// "zindara (9).desktop" in the calling user's applications folder, $XDG_DATA_HOME/applications
// (by default ~/.local/share/applications). Nothing else is ever deleted: no pattern, no
// subfolder, no other name. A missing folder or file, or a failed deletion, is passed over.

// The library is built with hidden visibility; only these four are exported.
#define ZINDARA_SETUP_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Start of an installation: deletes the shortcuts.
ZINDARA_SETUP_EXPORT int Install_Init(void);
// End of an installation: does nothing.
ZINDARA_SETUP_EXPORT int Install_Exit(void);
// Start of a removal: does nothing.
ZINDARA_SETUP_EXPORT int Uninstall_Init(void);
// End of a removal: deletes the shortcuts.
ZINDARA_SETUP_EXPORT int Uninstall_Exit(void);

#ifdef __cplusplus
}
#endif
