// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngForm.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace pictures {
namespace {

constexpr int kAdaptive = 5;   // the filter choice that picks a filter per row
constexpr int kRankLevel = 6;  // the zlib level that ranks the forms and filter choices
// Each finalist is compressed with all four slow settings, so two finalists cost eight slow
// compressions. A larger number costs time and can only find an equal or smaller file.
constexpr std::size_t kFinalists = 2;

bool pixelCopies = false;  // set once, by the command line, before anything is drawn

// Writes head and then body as one file, replacing an existing one. Either part may be empty.
// After a failure a partly written file can remain.
bool writeFile(const std::string& path, std::span<const std::uint8_t> head,
               std::span<const std::uint8_t> body) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out != nullptr;
    for (const auto part : {head, body}) {
        ok = ok && (part.empty() || std::fwrite(part.data(), 1, part.size(), out) == part.size());
    }
    if (out != nullptr) {
        // fclose writes out what is still buffered, so a full disk may show only here. It stands
        // before `&& ok` so that the file is closed even after a failed write.
        ok = std::fclose(out) == 0 && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

// One way to store the picture's pixels: the PNG colour type and depth, and its scanlines before
// filtering.
struct Form {
    std::uint8_t colourType = 2;
    std::uint8_t bitDepth = 8;
    int filterUnit = 3;  // bytes a filter looks back: a whole pixel, at least one byte
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> palette;       // PLTE
    std::vector<std::uint8_t> transparency;  // tRNS, palette alphas up to the last below 255
};

// Packs a pixel as red, green, blue, alpha from the highest byte down; three-channel pixels get
// alpha 255. Opaque red is 0xFF0000FF, so the low byte alone tells whether a colour is opaque.
std::uint32_t rgbaAt(std::span<const std::uint8_t> px, int channels, std::size_t i) {
    const std::uint8_t* p = &px[i * static_cast<std::size_t>(channels)];
    const std::uint32_t a = channels == 4 ? p[3] : 255;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           a;
}

// Gives the indexed form, or nothing when the picture has more than 256 colours. Two pixels that
// differ only in alpha count as two colours.
std::optional<Form> paletteForm(int w, int h, int channels, std::span<const std::uint8_t> px) {
    const std::size_t count = static_cast<std::size_t>(w) * h;
    std::map<std::uint32_t, std::size_t> uses;
    for (std::size_t i = 0; i < count; ++i) {
        // The size is looked at only when a colour is new, and the scan stops at the 257th.
        if (++uses[rgbaAt(px, channels, i)] == 1 && uses.size() > 256) {
            return std::nullopt;
        }
    }
    // The translucent entries first, so tRNS stays short; then the most used first, which
    // helps the filters that subtract neighbouring indices. Ties in colour order.
    std::vector<std::pair<std::uint32_t, std::size_t>> entries(uses.begin(), uses.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const bool aOpaque = (a.first & 0xFF) == 0xFF, bOpaque = (b.first & 0xFF) == 0xFF;
        if (aOpaque != bOpaque) {
            return bOpaque;
        }
        return a.second > b.second;
    });
    Form f;
    f.colourType = 3;
    const std::size_t n = entries.size();
    // The smallest depth that can number all the colours: 2 colours need 1 bit, 5 need 4 bits, 17
    // need 8. PNG has no 3-bit depth, hence the step from 2 to 4.
    f.bitDepth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    f.filterUnit = 1;
    std::map<std::uint32_t, std::uint8_t> index;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t c = entries[k].first;
        index[c] = static_cast<std::uint8_t>(k);
        f.palette.push_back(static_cast<std::uint8_t>(c >> 24));
        f.palette.push_back(static_cast<std::uint8_t>(c >> 16));
        f.palette.push_back(static_cast<std::uint8_t>(c >> 8));
        // tRNS has no indices of its own: its k-th byte belongs to palette entry k. This works
        // only because the sort put the translucent entries first.
        if ((c & 0xFF) != 0xFF) {
            f.transparency.push_back(static_cast<std::uint8_t>(c));
        }
    }
    const int perByte = 8 / f.bitDepth;
    // Rounded up, since each row starts on a new byte: 5 pixels of 2 bits, 4 to a byte, take (5 +
    // 3) / 4 = 2 bytes.
    f.rowBytes = (static_cast<std::size_t>(w) + perByte - 1) / perByte;
    f.rows.assign(f.rowBytes * h, 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = &f.rows[f.rowBytes * y];
        for (int x = 0; x < w; ++x) {
            const std::uint8_t k = index[rgbaAt(px, channels, static_cast<std::size_t>(y) * w + x)];
            // The leftmost pixel sits in the highest bits. At 2 bits, x = 0 shifts by 6, x = 1 by
            // 4 and x = 3 by 0. The index is OR-ed in, so the rows must start as zeros.
            const int shift = 8 - f.bitDepth * (x % perByte + 1);
            row[x / perByte] |= static_cast<std::uint8_t>(k << shift);
        }
    }
    return f;
}

// Stores the samples themselves, leaving out what carries nothing: alpha when every pixel is
// opaque, two of the three colours when red, green and blue are equal everywhere. It works for any
// number of colours, so there is at least one form to choose from.
Form directForm(int w, int h, int channels, std::span<const std::uint8_t> px) {
    const std::size_t count = static_cast<std::size_t>(w) * h;
    bool opaque = true, grey = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &px[i * static_cast<std::size_t>(channels)];
        opaque = opaque && (channels == 3 || p[3] == 255);
        grey = grey && p[0] == p[1] && p[1] == p[2];
    }
    Form f;
    // Bytes kept per pixel: grey 1, grey with alpha 2, colour 3, colour with alpha 4. The colour
    // type on the next line must agree with it. The bit depth stays at the default of 8.
    const int keep = grey ? (opaque ? 1 : 2) : (opaque ? 3 : 4);
    f.colourType = grey ? (opaque ? 0 : 4) : (opaque ? 2 : 6);
    f.filterUnit = keep;
    f.rowBytes = static_cast<std::size_t>(w) * keep;
    f.rows.reserve(f.rowBytes * h);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &px[i * static_cast<std::size_t>(channels)];
        const std::uint8_t a = channels == 4 ? p[3] : 255;
        if (grey) {
            f.rows.push_back(p[0]);
        } else {
            f.rows.insert(f.rows.end(), p, p + 3);
        }
        if (!opaque) {
            f.rows.push_back(a);
        }
    }
    return f;
}

// Picks whichever of left, above and upper left is nearest to a + b - c. For 50, 60 and 40 the
// estimate is 70, the distances are 20, 10 and 30, and 60 is chosen. Ties go to a, then b; a PNG
// reader breaks them in the same order, so the comparisons must stay as they are.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Predicts from the unfiltered bytes, which a reader has already restored when it needs them.
// `out` must therefore not overlap `row` or `above`. Neighbours outside the picture count as 0,
// and `above` is null for the first row.
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* above, std::size_t n,
               int unit, std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= static_cast<std::size_t>(unit) ? row[i - unit] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= static_cast<std::size_t>(unit) ? above[i - unit] : 0;
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and the reader's addition
        // wraps back to 5. Type 0 predicts 0 and so copies the row.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// The scanlines with a filter byte each: one filter for every row (0 to 4), or (5) per row the
// filter whose output has the least sum of magnitudes, the usual heuristic.
std::vector<std::uint8_t> filtered(const Form& f, int choice) {
    const std::size_t n = f.rowBytes;
    // The height follows from the bytes, so rowBytes must not be zero.
    const std::size_t h = f.rows.size() / n;
    std::vector<std::uint8_t> out((n + 1) * h);
    std::vector<std::uint8_t> trial(n);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = &f.rows[n * y];
        const std::uint8_t* above = y > 0 ? row - n : nullptr;
        std::uint8_t* dst = &out[(n + 1) * y];
        int type = choice;
        if (choice == kAdaptive) {
            long best = -1;
            for (int t = 0; t < 5; ++t) {
                filterRow(t, row, above, n, f.filterUnit, trial.data());
                long sum = 0;
                for (const std::uint8_t v : trial) {
                    // Reads the byte as a signed difference, so 251 counts as 5. Small steps up
                    // and down thus weigh the same.
                    sum += v < 128 ? v : 256 - v;
                }
                // Strictly less, so the lowest filter number wins a tie.
                if (best < 0 || sum < best) {
                    best = sum;
                    type = t;
                }
            }
        }
        dst[0] = static_cast<std::uint8_t>(type);
        // Filtered once more, because after the loop `trial` holds the output of the last filter
        // tried, not of the best.
        filterRow(type, row, above, n, f.filterUnit, dst + 1);
    }
    return out;
}

// Compresses in one call into a zlib stream, the wrapping that IDAT requires. A zlib failure ends
// the program, so callers have no error to handle.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& data, int level, int strategy,
                                   int memLevel) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, memLevel, strategy) != Z_OK) {
        std::abort();
    }
    // deflateBound depends on the settings, so it comes after deflateInit2. With a buffer of that
    // size a single Z_FINISH call can reach the end of the stream.
    std::vector<std::uint8_t> out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        std::abort();
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Highest byte first, the order PNG uses for its numbers.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. `start` is therefore taken after the length is written. Only the four letters of `type`
// are stored, not its closing zero.
void chunk(std::vector<std::uint8_t>& out, const char type[5], std::span<const std::uint8_t> data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &out[start], static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

// The order of the chunks matters: IHDR first, PLTE before tRNS, both before IDAT, and IEND last.
// Direct forms have no palette, so they skip the two in the middle.
std::vector<std::uint8_t> png(int w, int h, const Form& f, const std::vector<std::uint8_t>& idat) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    // The three zeros are the compression method, the filter method and no interlacing.
    header.insert(header.end(), {f.bitDepth, f.colourType, 0, 0, 0});
    chunk(out, "IHDR", header);
    if (!f.palette.empty()) {
        chunk(out, "PLTE", f.palette);
    }
    if (!f.transparency.empty()) {
        chunk(out, "tRNS", f.transparency);
    }
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    return out;
}

// Runs job(0) .. job(count - 1) on a few threads.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    // Shared by the threads; each increment hands one index to one thread, so no job runs twice.
    // The order in which jobs end is open, so a job should write only to its own slot.
    std::atomic<std::size_t> next = 0;
    // hardware_concurrency may return 0 when it does not know, which the clamp turns into 1. There
    // are never more threads than jobs.
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    for (std::size_t k = 0; k < threads; ++k) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;) {
                job(i);
            }
        });
    }
    // Joining before the return keeps `next` and `job` alive while threads use them, and lets the
    // caller read the results without a lock.
    for (std::thread& t : pool) {
        t.join();
    }
}

}  // namespace

// Builds candidate files in memory and returns the smallest of them. The pixels must be rows of
// width * channels bytes, top row first, without padding.
std::vector<std::uint8_t> smallestPng(int width, int height, int channels,
                                      std::span<const std::uint8_t> pixels) {
    std::vector<Form> forms;
    if (auto indexed = paletteForm(width, height, channels, pixels)) {
        forms.push_back(std::move(*indexed));
    }
    forms.push_back(directForm(width, height, channels, pixels));

    // Every form with every filter choice, ranked by a quicker compression (whose order the
    // slow one almost always keeps); the best two then with each of the slow settings.
    struct Trial {
        const Form* form;
        int choice;
        std::vector<std::uint8_t> data;
        std::size_t rank = 0;
    };
    // Trials point into `forms`, so nothing may be added to it from here on. With both forms there
    // are 12 trials, with the direct one alone 6.
    std::vector<Trial> trials;
    for (const Form& f : forms) {
        for (int choice = 0; choice <= kAdaptive; ++choice) {
            trials.push_back({&f, choice, {}});
        }
    }
    inParallel(trials.size(), [&](std::size_t i) {
        Trial& t = trials[i];
        t.data = filtered(*t.form, t.choice);
        // The palette and tRNS bytes are added because an indexed file must carry them; otherwise
        // a small picture with many colours would rank too well.
        t.rank = deflated(t.data, kRankLevel, Z_DEFAULT_STRATEGY, 8).size() +
                 t.form->palette.size() + t.form->transparency.size();
    });
    // Stable, so equal ranks keep their order: the indexed form before the direct one, then the
    // lower filter choice.
    std::stable_sort(trials.begin(), trials.end(),
                     [](const Trial& a, const Trial& b) { return a.rank < b.rank; });
    trials.resize(std::min<std::size_t>(trials.size(), kFinalists));

    constexpr std::array<std::pair<int, int>, 4> kSettings = {
        {{Z_DEFAULT_STRATEGY, 8}, {Z_DEFAULT_STRATEGY, 9}, {Z_FILTERED, 8}, {Z_FILTERED, 9}}};
    std::vector<std::vector<std::uint8_t>> files(trials.size() * kSettings.size());
    inParallel(files.size(), [&](std::size_t i) {
        // The index holds both choices: with four settings, i = 5 means finalist 5 / 4 = 1 and
        // setting 5 % 4 = 1.
        const Trial& t = trials[i / kSettings.size()];
        const auto [strategy, memLevel] = kSettings[i % kSettings.size()];
        // The filtered rows kept from the ranking are used again; only the compression is
        // repeated, at level 9.
        files[i] = png(width, height, *t.form, deflated(t.data, 9, strategy, memLevel));
    });
    // The first of the smallest, so the choice does not depend on which thread ended first.
    return *std::min_element(files.begin(), files.end(),
                             [](const auto& a, const auto& b) { return a.size() < b.size(); });
}

// Writes the PNG and, when copies are switched on, a PPM file of the same pixels beside it. PPM
// has no alpha, so four-channel pictures get no copy.
bool writeSmallestPng(const std::string& path, int width, int height, int channels,
                      std::span<const std::uint8_t> pixels) {
    bool ok = writeFile(path, smallestPng(width, height, channels, pixels), {});
    if (pixelCopies && channels == 3 && path.ends_with(".png")) {
        const std::string head =
            "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        // The extension's four characters are replaced, so a.png gets a.ppm. The call stands
        // before `&& ok`, so the copy is tried even when the PNG could not be written.
        ok = writeFile(path.substr(0, path.size() - 4) + ".ppm",
                       {reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}, pixels) &&
             ok;
    }
    return ok;
}

// Nothing here clears the flag again, so it holds for the rest of the run.
void writePixelCopies() {
    pixelCopies = true;
}

}  // namespace pictures
