// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small deterministic synthesis helpers for the sound tool: a seeded noise source, oscillators,
// envelopes, one-pole and biquad filters, and level helpers. Everything is plain float math with
// fixed seeds, so the same build writes the same bytes on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace snd {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// A 32-bit xorshift generator: the tool's only source of randomness, always seeded explicitly.
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint32_t state_;
};

inline double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline int secondsToFrames(double seconds, int rate) {
    return static_cast<int>(std::lround(seconds * rate));
}

// Exponential decay envelope value at time t for a time constant tau (seconds).
inline double expDecay(double t, double tau) {
    return std::exp(-t / tau);
}

// Attack-then-exponential-decay envelope.
inline double adEnv(double t, double attack, double tau) {
    if (t < 0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A linear fade over the last `tail` seconds of a sound of length `len` seconds (and a short
// fade-in over `head` seconds), so that every one-shot starts and ends at rest.
inline void fadeEdges(Buffer& b, int rate, double head, double tail) {
    const int n = static_cast<int>(b.size());
    const int h = std::max(1, secondsToFrames(head, rate));
    const int t = std::max(1, secondsToFrames(tail, rate));
    for (int i = 0; i < std::min(h, n); ++i) b[i] *= static_cast<float>(i) / h;
    for (int i = 0; i < std::min(t, n); ++i) {
        const double g = static_cast<double>(i) / t;
        b[n - 1 - i] *= static_cast<float>(g * g);
    }
}

inline float peakOf(const Buffer& b) {
    float p = 0.0f;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

inline double rmsOf(const Buffer& b) {
    double s = 0.0;
    for (float v : b) s += static_cast<double>(v) * v;
    return b.empty() ? 0.0 : std::sqrt(s / b.size());
}

// Scales the buffer so that its peak is `target` (of full scale 1.0).
inline void normalize(Buffer& b, double target) {
    const float p = peakOf(b);
    if (p <= 0.0f)
        return;
    const float g = static_cast<float>(target / p);
    for (float& v : b) v *= g;
}

// Removes a constant offset (so that no sound starts or ends off the zero line).
inline void removeDc(Buffer& b) {
    if (b.empty())
        return;
    double s = 0.0;
    for (float v : b) s += v;
    const float m = static_cast<float>(s / b.size());
    for (float& v : b) v -= m;
}

// Mixes src into dst starting at frame `at`, with gain; dst grows when needed.
inline void mixInto(Buffer& dst, const Buffer& src, int at, double gain = 1.0) {
    if (at < 0)
        return;
    if (dst.size() < src.size() + at)
        dst.resize(src.size() + at, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

// Soft saturation that keeps small signals linear.
inline double softClip(double x) {
    return std::tanh(x);
}

// One-pole low-pass filter.
class OnePole {
  public:
    void setCutoff(double hz, int rate) { a_ = 1.0 - std::exp(-kTwoPi * hz / rate); }
    double process(double x) {
        y_ += a_ * (x - y_);
        return y_;
    }
    void reset(double v = 0.0) { y_ = v; }

  private:
    double a_ = 1.0;
    double y_ = 0.0;
};

// A biquad (RBJ cookbook) filter: low-pass, high-pass or band-pass.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    void set(Kind kind, double hz, double q, int rate, double gainDb = 0.0) {
        const double w = kTwoPi * std::min(hz, rate * 0.49) / rate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
        switch (kind) {
            case Kind::LowPass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = (1 - cw) / 2;
                a0 = 1 + alpha;
                a1 = -2 * cw;
                a2 = 1 - alpha;
                break;
            case Kind::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = (1 + cw) / 2;
                a0 = 1 + alpha;
                a1 = -2 * cw;
                a2 = 1 - alpha;
                break;
            case Kind::BandPass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                a0 = 1 + alpha;
                a1 = -2 * cw;
                a2 = 1 - alpha;
                break;
            case Kind::Peak: {
                const double a = std::pow(10.0, gainDb / 40.0);
                b0 = 1 + alpha * a;
                b1 = -2 * cw;
                b2 = 1 - alpha * a;
                a0 = 1 + alpha / a;
                a1 = -2 * cw;
                a2 = 1 - alpha / a;
                break;
            }
        }
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A simple feedback-delay room (four combs and two all-passes, Schroeder style) for a touch of
// space on effects. Deterministic and short-tailed.
class SmallRoom {
  public:
    SmallRoom(int rate, double size, double damp) {
        const int combs[4] = {1116, 1188, 1277, 1356};
        const int aps[2] = {556, 441};
        for (int i = 0; i < 4; ++i) {
            comb_[i].assign(std::max(8, static_cast<int>(combs[i] * size * rate / 44100.0)), 0.0);
        }
        for (int i = 0; i < 2; ++i) {
            ap_[i].assign(std::max(8, static_cast<int>(aps[i] * rate / 44100.0)), 0.0);
        }
        damp_ = damp;
    }
    double process(double x, double feedback) {
        double out = 0.0;
        for (int i = 0; i < 4; ++i) {
            auto& d = comb_[i];
            double& st = lp_[i];
            const double y = d[ci_[i]];
            st = y * (1.0 - damp_) + st * damp_;
            d[ci_[i]] = x + st * feedback;
            ci_[i] = (ci_[i] + 1) % d.size();
            out += y;
        }
        out *= 0.25;
        for (int i = 0; i < 2; ++i) {
            auto& d = ap_[i];
            const double b = d[ai_[i]];
            const double y = -out + b;
            d[ai_[i]] = out + b * 0.5;
            ai_[i] = (ai_[i] + 1) % d.size();
            out = y;
        }
        return out;
    }

  private:
    std::vector<double> comb_[4];
    std::vector<double> ap_[2];
    double lp_[4] = {0, 0, 0, 0};
    size_t ci_[4] = {0, 0, 0, 0};
    size_t ai_[2] = {0, 0};
    double damp_;
};

// Adds a wet room to a mono buffer, lengthening it by `tail` seconds.
inline void addRoom(Buffer& b, int rate, double wet, double size = 0.6, double feedback = 0.7,
                    double tail = 0.2) {
    SmallRoom room(rate, size, 0.35);
    const size_t n = b.size();
    b.resize(n + secondsToFrames(tail, rate), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const double dry = b[i];
        b[i] = static_cast<float>(dry + wet * room.process(dry, feedback));
    }
}

}  // namespace snd
