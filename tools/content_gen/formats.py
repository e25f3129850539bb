"""File writers of the content generator: 24-bit bottom-up BMP, baseline JPEG, mono 16-bit PCM WAV, the
catalogue record pak.dsc. Nothing written carries a date, so every run gives the same bytes."""

import io
import struct

import numpy as np
from PIL import Image

KEYS = {
    "black": (0, 0, 0),
    "green": (0, 255, 0),
    "blue": (0, 0, 255),
    "cyan": (0, 255, 255),
}


def bmp_bytes(px):
    h, w = px.shape[:2]
    stride = (3 * w + 3) // 4 * 4
    size = stride * h
    out = bytearray()
    out += b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54)
    out += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, size, 2835, 2835, 0, 0)
    rows = np.zeros((h, stride), np.uint8)
    rows[:, :3 * w] = px[::-1, :, ::-1].reshape(h, 3 * w)
    out += rows.tobytes()
    return bytes(out)


def jpeg_safe(px):
    """Lift every channel to at least 24, which keeps a decoded pixel off pure black and pure green alike."""
    return np.maximum(px, 24).astype(np.uint8)


def jpeg_bytes(px):
    buf = io.BytesIO()
    Image.fromarray(px, "RGB").save(buf, "JPEG", quality=90, subsampling=0, optimize=False, progressive=False)
    return buf.getvalue()


def jpeg_decode(data):
    return np.array(Image.open(io.BytesIO(data)).convert("RGB"))


def wav_bytes(samples, rate=22050):
    """Mono 16-bit PCM from floats in -1..1."""
    pcm = np.clip(np.rint(np.asarray(samples) * 32767), -32768, 32767).astype("<i2").tobytes()
    out = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    out += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    out += b"data" + struct.pack("<I", len(pcm)) + pcm
    return out


def pak_dsc_bytes(kind, description, graphics_set, pack_number, level_count):
    d = description.encode("ascii")
    return struct.pack("<ii", kind, len(d)) + d + struct.pack("<iiii", graphics_set, pack_number, level_count, 0)
