"""The 21 sound effects, synthesised: short mono 16-bit PCM at 22050 Hz, peaks near -6 dBFS (the blast and the
fanfare lower, since a chain reaction starts dozens of them at once)."""

import zlib

import numpy as np

import formats

RATE = 22050


def t_axis(length):
    return np.arange(int(RATE * length)) / RATE


def env(t, attack, decay):
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def lp(x, cutoff):
    # A windowed-sinc filter by FFT convolution: fast and stable for the lengths used here.
    n = 101
    m = np.arange(n) - (n - 1) / 2
    h = np.sinc(2 * cutoff / RATE * m) * np.hamming(n)
    h /= h.sum()
    return np.convolve(x, h, mode="same")


def bandpass(x, centre, q):
    """A state-variable band-pass whose centre frequency may change every sample."""
    centre = np.broadcast_to(centre, x.shape)
    f = 2 * np.sin(np.pi * np.minimum(centre, RATE / 6) / RATE)
    low = band = 0.0
    out = np.empty_like(x)
    for i in range(len(x)):
        low += f[i] * band
        high = x[i] - low - band / q
        band += f[i] * high
        out[i] = band
    return out


def window_off(t, start, end):
    """1 before start, a raised-cosine fall to 0 at end."""
    k = np.clip((t - start) / (end - start), 0, 1)
    return 0.5 + 0.5 * np.cos(np.pi * k)


def finish(x, length):
    """No DC (a 20 Hz high-pass), a 1 ms fade-in and a raised-cosine fade-out over the last 12 percent
    (10 to 60 ms), so that no effect starts or stops with a click, whatever rings at its end."""
    r = 1 - 2 * np.pi * 20 / RATE
    y = np.empty_like(x)
    prev_x = prev_y = 0.0
    for i, v in enumerate(x):
        prev_y = v - prev_x + r * prev_y
        prev_x = v
        y[i] = prev_y
    head = min(len(y), int(RATE * 0.001))
    y[:head] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(head) / head)
    tail = min(len(y), int(RATE * min(0.06, max(0.01, 0.12 * length))))
    y[-tail:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(tail) + 1) / tail)
    return y


def tone(t, f, shape="sine"):
    ph = 2 * np.pi * np.cumsum(np.broadcast_to(f, t.shape)) / RATE
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.6
    if shape == "tri":
        return 2 / np.pi * np.arcsin(np.sin(ph))
    return np.sin(ph)


def note(f, length, shape="sine", attack=0.005, decay=0.1):
    t = t_axis(length)
    return tone(t, f, shape) * env(t, attack, decay)


def seq(parts):
    return np.concatenate(parts)


def place(total, items):
    out = np.zeros(int(RATE * total))
    for start, x in items:
        i = int(RATE * start)
        j = min(len(out), i + len(x))
        out[i:j] += x[:j - i]
    return out


def synth(name, spec, seed):
    L = spec["length"]
    t = t_axis(L)
    n = len(t)
    kind = spec["kind"]
    if kind == "explosion":
        x = lp(noise(n, seed), 900) * env(t, 0.004, 0.18) + lp(noise(n, seed + 1), 220) * env(t, 0.01, 0.35) * 1.6
        x += np.sin(2 * np.pi * np.cumsum(70 * np.exp(-t * 3)) / RATE) * env(t, 0.002, 0.25)
    elif kind == "thud":
        f = 90 * np.exp(-t * 8) + 45
        x = tone(t, f) * env(t, 0.002, 0.06) + lp(noise(n, seed), 500) * env(t, 0.001, 0.03) * 0.8
    elif kind == "clink":
        x = lp(noise(n, seed), 700) * env(t, 0.001, 0.02)
        for f, a in ((1750, 0.5), (2630, 0.35), (3900, 0.2)):
            x += a * tone(t, f) * env(t, 0.001, 0.05)
    elif kind == "chime":
        x = place(L, [(0.0, note(1319, L, "sine", 0.002, 0.12)), (0.06, note(1976, L - 0.06, "sine", 0.002, 0.14))])
        x += 0.3 * place(L, [(0.0, note(2637, L, "sine", 0.002, 0.05))])
    elif kind == "arpeggio":
        base = spec["base"]
        steps = spec["steps"]
        items = []
        for i, s in enumerate(steps):
            f = base * 2 ** (s / 12.0)
            items.append((i * 0.05, note(f, L - i * 0.05, "tri", 0.002, 0.06) + 0.3 * note(2 * f, L - i * 0.05,
                                                                                        "sine", 0.002, 0.04)))
        x = place(L, items)
    elif kind == "clack":
        items = []
        for i, (at, f) in enumerate(spec["hits"]):
            click = lp(noise(int(RATE * 0.04), seed + i), f) * env(t_axis(0.04), 0.0005, 0.008)
            ring = note(f * 0.6, 0.08, "square", 0.001, 0.015) * 0.4
            items.append((at, click + np.pad(ring, (0, max(0, len(click) - len(ring))))[:len(click)]))
        x = place(L, items)
    elif kind == "beep":
        click = lp(noise(int(RATE * 0.02), seed), 3000) * env(t_axis(0.02), 0.0005, 0.004)
        x = place(L, [(0.0, click), (0.06, note(1200, 0.2, "square", 0.003, 0.08) * 0.6)])
    elif kind == "zap":
        f = 1800 * np.exp(-t * 14) + 220
        x = tone(t, f, "square") * env(t, 0.001, 0.07)
    elif kind == "whoosh":
        # Noise through a band that sweeps up and back down while it swells and fades: air rushing past.
        sweep = np.sin(np.pi * t / L)
        centre = 320 + 1900 * sweep ** 1.5
        x = bandpass(bandpass(noise(n, seed), centre, 2.5), centre, 2.5) * sweep ** 2
    elif kind == "hiss":
        nz = noise(n, seed)
        crackle = (np.random.default_rng(seed + 5).uniform(0, 1, n) > 0.996) * noise(n, seed + 6) * 2
        x = (nz - lp(nz, 3000)) * (0.6 + 0.4 * np.sin(2 * np.pi * 7 * t)) * env(t, 0.02, 0.5) + crackle
    elif kind == "gulp":
        g = tone(t, 180 + 220 * np.clip(t / 0.12, 0, 1)) * env(t, 0.005, 0.05) * window_off(t, 0.14, 0.2)
        sh = sum(tone(t, f) * 0.25 for f in (1568, 2093, 2637)) * (0.5 + 0.5 * np.sin(2 * np.pi * 12 * t))
        x = g + sh * env(np.maximum(t - 0.15, 0), 0.05, 0.2) * (t > 0.15)
    elif kind == "melody":
        items = []
        at = 0.0
        for f, d in spec["notes"]:
            items.append((at, note(f, d + 0.3, spec.get("shape", "tri"), 0.005, d * 0.7) +
                          0.25 * note(2 * f, d + 0.3, "sine", 0.005, d * 0.4)))
            at += d
        x = place(L, items)
    elif kind == "click":
        x = lp(noise(n, seed), 2500) * env(t, 0.0003, 0.006) + 0.4 * tone(t, 900) * env(t, 0.0005, 0.01)
    else:
        raise ValueError("unknown effect kind " + kind)
    x = finish(x, L)
    peak = np.max(np.abs(x)) or 1.0
    return x / peak * 10 ** (spec.get("peak_db", -6.0) / 20.0)


def render(name, spec):
    return formats.wav_bytes(synth(name, spec, zlib.crc32(name.encode())), RATE)
