"""The four music loops: bass, chords, a tune and drums synthesised from a few settings per track, rendered
around a circle so that every note ringing past the end sounds again at the start, then encoded as Ogg
Vorbis by oggenc with a fixed stream serial, so a rebuild gives the same bytes."""

import os
import subprocess
import zlib

import numpy as np

RATE = 44100
SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10]}


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Loop:
    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((self.n, 2))

    def add(self, start, x, pan=0.0):
        left, right = np.sqrt(0.5 * (1 - pan)), np.sqrt(0.5 * (1 + pan))
        st = np.stack([x * left, x * right], axis=1)
        i = int(round(start * RATE)) % self.n
        while len(st):
            k = min(len(st), self.n - i)
            self.buf[i:i + k] += st[:k]
            st = st[k:]
            i = 0


def voice(f, length, kind, rng=None):
    t = np.arange(int(length * RATE)) / RATE
    ph = 2 * np.pi * f * t
    if kind == "pluck":
        x = (np.sin(ph) + 0.45 * np.sin(2 * ph) + 0.2 * np.sin(3 * ph)) * np.exp(-t * 7)
    elif kind == "bell":
        x = (np.sin(ph + 1.8 * np.sin(2.0 * ph) * np.exp(-t * 4))) * np.exp(-t * 3.5)
    elif kind == "pad":
        x = sum(np.sin(ph * (1 + d)) for d in (-0.004, 0.0, 0.005)) / 3 * np.minimum(1, t / 0.25)
        x = x * np.minimum(1, (length - t) / 0.3)
    elif kind == "bass":
        x = (np.sin(ph) + 0.3 * np.sin(2 * ph)) * np.exp(-t * 2.5) * np.minimum(1, t / 0.005)
    elif kind == "lead":
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(1, t / 0.2)
        ph = 2 * np.pi * f * np.cumsum(vib) / RATE
        x = (np.sin(ph) + 0.25 * np.sin(3 * ph) + 0.12 * np.sin(5 * ph)) * np.minimum(1, t / 0.02)
        x = x * np.exp(-t * 1.2) * np.minimum(1, (length - t) / 0.05)
    elif kind == "kick":
        x = np.sin(2 * np.pi * np.cumsum(50 + 110 * np.exp(-t * 30)) / RATE) * np.exp(-t * 9)
    elif kind == "snare":
        x = rng.uniform(-1, 1, len(t)) * np.exp(-t * 18) * 0.7 + np.sin(2 * np.pi * 190 * t) * np.exp(-t * 25) * 0.4
    elif kind == "hat":
        nz = rng.uniform(-1, 1, len(t))
        x = (nz - np.convolve(nz, np.ones(4) / 4, "same")) * np.exp(-t * 60) * 0.5
    else:
        raise ValueError(kind)
    fade = min(len(x), 64)
    x[-fade:] *= np.linspace(1, 0, fade)
    return x


def compose(name, spec):
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    beat = 60.0 / spec["bpm"]
    bar = 4 * beat
    bars = spec["bars"]
    loop = Loop(bars * bar)
    scale = SCALES[spec["scale"]]
    root = spec["root"]
    prog = spec["progression"]

    def degree(d, octave=0):
        return root + 12 * (octave + d // 7) + scale[d % 7]

    # A motif of eight steps, varied per phrase: the tune has a shape a player can hum.
    motif = [int(v) for v in rng.choice([0, 1, 2, 3, 4, 2, 4, 5], 8)]
    rhythm = spec["rhythm"]
    for b in range(bars):
        chord = prog[b % len(prog)]
        t0 = b * bar
        # Chords.
        for k in (0, 2, 4):
            loop.add(t0, voice(midi(degree(chord + k, 0)), bar * 1.02, "pad") * 0.09 * spec.get("pad", 1.0),
                     pan=(k - 2) * 0.25)
        # Bass on the beats set by the pattern.
        for i, hit in enumerate(spec["bass"]):
            if hit:
                d = chord + (4 if hit == 2 else 0)
                loop.add(t0 + i * beat / 2, voice(midi(degree(d, -2)), beat * 0.9, "bass") * 0.32)
        # Tune: the motif moved onto the chord, with a new turn in every second phrase.
        phrase = (b // 2) % 4
        for i, on in enumerate(rhythm):
            if not on:
                continue
            step = motif[(i + phrase * 3) % 8]
            if phrase == 3 and i >= 4:
                step = motif[7 - i % 8]
            d = chord + step + (2 if phrase == 1 else 0)
            length = beat / 2 * (2 if on == 2 else 1)
            loop.add(t0 + i * beat / 2, voice(midi(degree(d, 1)), length * 1.6, spec["lead"]) * 0.16, pan=0.15)
        # Drums.
        for i in range(8):
            tt = t0 + i * beat / 2
            if spec["kick"][i]:
                loop.add(tt, voice(0, 0.4, "kick") * 0.5)
            if spec["snare"][i]:
                loop.add(tt, voice(0, 0.25, "snare", rng) * 0.22, pan=-0.1)
            if spec["hats"]:
                loop.add(tt, voice(0, 0.08, "hat", rng) * (0.12 if i % 2 else 0.07), pan=0.3)
                if spec["hats"] > 1:
                    loop.add(tt + beat / 4, voice(0, 0.06, "hat", rng) * 0.05, pan=0.3)
    # The loop's DC is its mean; taking it away keeps the seam as smooth as it was.
    x = loop.buf - loop.buf.mean(axis=0)
    x = x / (np.max(np.abs(x)) or 1.0) * 10 ** (-1.2 / 20)
    return x


def render(name, spec, tmp_dir):
    x = compose(name, spec)
    pcm = np.clip(np.rint(x * 32767), -32768, 32767).astype("<i2").tobytes()
    os.makedirs(tmp_dir, exist_ok=True)
    raw = os.path.join(tmp_dir, name + ".raw")
    out = os.path.join(tmp_dir, name)
    with open(raw, "wb") as f:
        f.write(pcm)
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", str(RATE), "-q", str(spec["quality"]),
                    "-s", str(spec["serial"]), "-o", out, raw], check=True)
    with open(out, "rb") as f:
        data = f.read()
    os.remove(raw)
    os.remove(out)
    return data
