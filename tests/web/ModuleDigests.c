/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Renders each module named as the game plays it (22050 Hz stereo, spline interpolation, one
 * pass) and prints its length and a digest of every sample, so that two builds of libxmp can be
 * compared. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <xmp.h>

int main(int argc, char** argv) {
    int failed = 0;
    for (int a = 1; a < argc; ++a) {
        FILE* f = fopen(argv[a], "rb");
        if (f == NULL || fseek(f, 0, SEEK_END) != 0) {
            printf("%s: unreadable\n", argv[a]);
            failed = 1;
            continue;
        }
        const long size = ftell(f);
        unsigned char* bytes = malloc((size_t)size);
        rewind(f);
        const size_t got = fread(bytes, 1, (size_t)size, f);
        fclose(f);
        xmp_context context = xmp_create_context();
        if (got != (size_t)size || xmp_load_module_from_memory(context, bytes, size) != 0 ||
            xmp_start_player(context, 22050, 0) != 0) {
            printf("%s: no module\n", argv[a]);
            failed = 1;
        } else {
            xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
            int16_t buffer[2048];
            uint64_t digest = 1469598103934665603ull;
            long frames = 0;
            while (xmp_play_buffer(context, buffer, sizeof buffer, 1) == 0) {
                const unsigned char* p = (const unsigned char*)buffer;
                for (size_t i = 0; i < sizeof buffer; ++i) {
                    digest = (digest ^ p[i]) * 1099511628211ull;
                }
                frames += (long)(sizeof buffer / 4);
            }
            printf("%s: %ld frames, digest %016llx\n", argv[a], frames, (unsigned long long)digest);
            xmp_end_player(context);
            xmp_release_module(context);
        }
        xmp_free_context(context);
        free(bytes);
    }
    return failed;
}
