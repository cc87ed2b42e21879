#!/usr/bin/env python3
"""Writes the game's sounds: every Ogg file named in data/sounds/sounds.json, synthesised here.

A small additive synthesiser in plain Python (sines with envelopes, filtered noise, a few
instrument voices) renders each clip to a 16-bit mono WAV, and sox encodes it to Ogg Vorbis.
Effects are short, soft-attack and bright; the music loops are built on whole bars, and every
note that rings past the loop end is folded back onto its start, so they repeat without a seam.
Music is mixed well below the effects. Afterwards each clip's "length" in sounds.json is set from
its real duration (entries and names there are kept; files it names that are not made here are
reported). Needs sox with Ogg Vorbis support (Debian: sox, libsox-fmt-base).

  python3 tools/make_sounds.py [--only NAME,...] [--keep-wav DIR]
"""
import argparse
import array
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDS = os.path.join(ROOT, "data", "sounds")
RATE = 22050
TAU = 2 * math.pi

EFFECT_PEAK = 0.89  # effects are normalised to about -1 dBFS
MUSIC_PEAK = 0.30   # and the music to about -10.5 dBFS, well under them
EFFECT_QUALITY = 2  # Vorbis quality (-1..10)
MUSIC_QUALITY = 0


# ---------------------------------------------------------------- building blocks

def buf(seconds):
    return [0.0] * int(round(seconds * RATE))


def hz(note):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2 ** ((note - 69) / 12)


def env_ar(i, n, attack, release_k):
    """Soft attack over `attack` samples, then an exponential fall (release_k per second)."""
    a = i / attack if i < attack else 1.0
    return a * math.exp(-release_k * i / RATE)


def add_tone(out, start, dur, freq, amp, partials=((1, 1.0),), attack=0.006, decay=4.0, glide=0.0, vibrato=0.0,
             vib_rate=5.5, wrap=False, tail=0.02):
    """Adds a note of sine partials [(multiple, weight)] from `start` seconds; the pitch may glide by
    `glide` semitones over the note; the note fades out over `tail` seconds at its end."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    att = max(1, int(attack * RATE))
    tl = max(1, int(tail * RATE))
    size = len(out)
    phase = 0.0
    for i in range(n):
        t = i / n
        f = freq * 2 ** (glide * t / 12)
        if vibrato:
            f *= 2 ** (vibrato * math.sin(TAU * vib_rate * i / RATE) / 12)
        phase += TAU * f / RATE
        e = env_ar(i, n, att, decay)
        if i > n - tl:
            e *= (n - i) / tl
        v = 0.0
        for m, w in partials:
            v += w * math.sin(phase * m)
        j = s0 + i
        if wrap:
            j %= size
        elif j >= size:
            break
        out[j] += amp * e * v


class Noise:
    """Deterministic white noise through a state-variable filter whose cutoff can sweep."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def burst(self, out, start, dur, amp, f0, f1, q=1.0, attack=0.004, decay=8.0, mode="band", shape=None):
        n = int(dur * RATE)
        s0 = int(start * RATE)
        att = max(1, int(attack * RATE))
        low = band = 0.0
        damp = 1.0 / q
        for i in range(n):
            t = i / n
            fc = f0 * (f1 / f0) ** t
            k = 2 * math.sin(math.pi * min(fc, RATE / 6) / RATE)
            x = self.rng.uniform(-1, 1)
            high = x - low - damp * band
            band += k * high
            low += k * band
            v = band if mode == "band" else (low if mode == "low" else high)
            e = shape(t) if shape else env_ar(i, n, att, decay)
            j = s0 + i
            if j >= len(out):
                break
            out[j] += amp * e * v


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def fade_edges(x, fade_in=0.003, fade_out=0.02):
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, len(x))):
        x[i] *= i / a
    for i in range(min(b, len(x))):
        x[len(x) - 1 - i] *= i / b
    return x


def lowpass(x, cutoff, wrap=False):
    """One-pole low-pass; with wrap it runs twice round the loop so the start matches the end."""
    k = 1 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    if wrap:
        for v in x:
            y += k * (v - y)
    out = []
    for v in x:
        y += k * (v - y)
        out.append(y)
    return out


# instrument colours as sine partials
BELL = ((1, 1.0), (2.01, 0.35), (3.0, 0.18), (4.2, 0.08))
GLASS = ((1, 1.0), (2.76, 0.3), (5.4, 0.12))
SOFT = ((1, 1.0), (2, 0.25), (3, 0.1))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.15), (6, 0.08))
MARIMBA = ((1, 1.0), (4, 0.22), (10, 0.04))
PAD = ((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.1))
BASS = ((1, 1.0), (2, 0.3), (3, 0.08))


# ---------------------------------------------------------------- effects

def fx_cut():
    x = buf(0.35)
    n = Noise(1)
    n.burst(x, 0.0, 0.33, 1.0, 7000, 1400, q=2.5, shape=lambda t: math.sin(math.pi * min(1, t * 1.25)) ** 1.5)
    n.burst(x, 0.0, 0.2, 0.35, 3000, 9000, q=1.2, shape=lambda t: math.sin(math.pi * t) ** 2)
    return x


def fx_pump():
    x = buf(0.5)
    n = Noise(2)
    n.burst(x, 0.0, 0.46, 1.0, 2200, 300, q=0.9, mode="low", shape=lambda t: min(1, t * 25) * (1 - t) ** 2.2)
    add_tone(x, 0.0, 0.3, 110, 0.5, SOFT, attack=0.01, decay=9, glide=-7)
    return x


def fx_win():
    # a bright rising arpeggio into a held major chord, about 1.6 s
    x = buf(1.75)
    notes = [72, 76, 79, 84, 88]
    for i, m in enumerate(notes):
        add_tone(x, i * 0.09, 1.2, hz(m), 0.5, BELL, decay=3.2)
    for m in (84, 88, 91, 96):
        add_tone(x, 0.5, 1.2, hz(m), 0.28, GLASS, attack=0.01, decay=2.6)
    add_tone(x, 0.5, 1.2, hz(60), 0.35, SOFT, attack=0.02, decay=2.5)
    Noise(3).burst(x, 0.48, 0.7, 0.12, 9000, 6000, q=3, decay=5)
    return x


def fx_star(step):
    # three chimes a major third apart, each brighter than the last
    base = [84, 88, 91][step]
    x = buf(0.6)
    add_tone(x, 0.0, 0.58, hz(base), 0.6, GLASS, decay=6, glide=0.15)
    add_tone(x, 0.05, 0.52, hz(base + 12), 0.3, BELL, decay=7)
    Noise(10 + step).burst(x, 0.0, 0.25, 0.08, 8000, 11000, q=4, decay=14)
    return x


def fx_sad():
    # three falling notes, the last one sliding down with a slow wobble
    x = buf(1.2)
    for i, (m, d) in enumerate(((67, 0.3), (66, 0.3), (65, 0.6))):
        add_tone(x, i * 0.3, d, hz(m), 0.5, SOFT, attack=0.03, decay=1.5, glide=-1.5 if i == 2 else -0.3,
                 vibrato=0.25 if i == 2 else 0.1, vib_rate=5, tail=0.08)
    return x


def fx_eating():
    # three chomps: a low thud with a soft crunch, pitch dropping
    x = buf(1.0)
    n = Noise(4)
    for i, t in enumerate((0.0, 0.3, 0.6)):
        add_tone(x, t, 0.18, 180 - 20 * i, 0.7, SOFT, attack=0.004, decay=18, glide=-5)
        n.burst(x, t + 0.01, 0.12, 0.35, 1800, 700, q=1.5, decay=22)
    add_tone(x, 0.75, 0.22, hz(76), 0.25, BELL, decay=10, glide=2)  # a pleased "mm" at the end
    return x


def voice(x, start, dur, contour, amp, vowels, vib=0.3):
    """A little creature voice: a buzzy tone whose pitch follows `contour` (semitones over
    time, list of (t, note)) and whose brightness moves from vowels[0] to vowels[1] (0 dark, 1 bright)."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    phase = 0.0
    for i in range(n):
        t = i / n
        for k in range(len(contour) - 1):
            if contour[k][0] <= t <= contour[k + 1][0]:
                (ta, na), (tb, nb) = contour[k], contour[k + 1]
                u = (t - ta) / max(1e-6, tb - ta)
                u = u * u * (3 - 2 * u)
                note = na + (nb - na) * u
                break
        f = hz(note) * 2 ** (vib * math.sin(TAU * 6 * i / RATE) / 12)
        phase += TAU * f / RATE
        b = vowels[0] + (vowels[1] - vowels[0]) * t
        v = math.sin(phase) + b * 0.5 * math.sin(2 * phase) + b * b * 0.3 * math.sin(3 * phase) + \
            b * b * 0.15 * math.sin(4 * phase)
        e = min(1, t * 12) * min(1, (1 - t) * 5)
        x[s0 + i] += amp * e * v


def fx_miei():
    x = buf(0.8)
    voice(x, 0.02, 0.34, [(0, 74), (0.6, 81), (1, 79)], 0.6, (0.3, 1.0))
    voice(x, 0.4, 0.36, [(0, 79), (0.5, 84), (1, 83)], 0.5, (0.6, 1.0))
    return x


def fx_meow():
    x = buf(0.8)
    voice(x, 0.02, 0.74, [(0, 72), (0.35, 79), (0.7, 77), (1, 70)], 0.6, (0.1, 0.9), vib=0.2)
    return x


def fx_bubble_break():
    x = buf(0.3)
    add_tone(x, 0.0, 0.12, 500, 0.7, ((1, 1.0),), attack=0.002, decay=20, glide=14)
    Noise(5).burst(x, 0.0, 0.05, 0.5, 5000, 2500, q=1, decay=60)
    for i in range(4):
        add_tone(x, 0.05 + 0.04 * i, 0.08, 1400 + 300 * i, 0.15, ((1, 1.0),), attack=0.002, decay=40, glide=5)
    return x


def fx_candy_break():
    x = buf(0.5)
    n = Noise(6)
    add_tone(x, 0.0, 0.25, 120, 0.7, SOFT, attack=0.003, decay=14, glide=-8)
    rng = random.Random(60)
    for i in range(9):
        t = 0.01 + i * 0.035 + rng.uniform(0, 0.015)
        n.burst(x, t, 0.06, 0.6 * (1 - i / 11), rng.uniform(2500, 5000), 1200, q=2, decay=55)
    return x


def fx_button():
    x = buf(0.15)
    add_tone(x, 0.0, 0.12, 1250, 0.6, ((1, 1.0), (2.4, 0.2)), attack=0.001, decay=45, glide=-3)
    Noise(7).burst(x, 0.0, 0.02, 0.2, 6000, 4000, q=1, decay=150)
    return x


def fx_gratz():
    # a short fanfare: two pickup notes into a held chord, brass-like
    x = buf(1.5)
    for t, ms, d in ((0.0, (67, 72), 0.16), (0.18, (67, 72), 0.16), (0.36, (72, 76, 79, 84), 1.05)):
        for m in ms:
            add_tone(x, t, d, hz(m), 0.3, BRASS, attack=0.025, decay=1.2, tail=0.12, vibrato=0.06 if d > 1 else 0)
    add_tone(x, 0.36, 1.05, hz(48), 0.35, BASS, attack=0.02, decay=1.5, tail=0.12)
    Noise(8).burst(x, 0.36, 0.9, 0.08, 9000, 7000, q=3, decay=4)
    return x


def fx_coin():
    x = buf(0.4)
    add_tone(x, 0.0, 0.12, hz(83), 0.5, GLASS, decay=12)
    add_tone(x, 0.08, 0.3, hz(88), 0.55, GLASS, decay=8)
    Noise(9).burst(x, 0.08, 0.2, 0.08, 9000, 12000, q=4, decay=15)
    return x


def fx_boing():
    # a float: a soft thump, then a springy tone that bends up with a fast, dying wobble
    x = buf(0.5)
    add_tone(x, 0.0, 0.1, 110, 0.5, SOFT, attack=0.002, decay=30, glide=-5)
    add_tone(x, 0.01, 0.46, 196, 0.6, ((1, 1.0), (2, 0.3), (3, 0.08)), attack=0.004, decay=6.5, glide=7,
             vibrato=0.9, vib_rate=13, tail=0.08)
    return x


def fx_spike_hit():
    # a spike: a short bright metallic clink over a dull knock
    x = buf(0.35)
    add_tone(x, 0.0, 0.3, 1650, 0.35, ((1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.93, 0.12)), attack=0.001, decay=16)
    add_tone(x, 0.0, 0.12, 150, 0.55, SOFT, attack=0.002, decay=28, glide=-7)
    Noise(10).burst(x, 0.0, 0.08, 0.45, 7000, 3500, q=2.5, decay=45)
    return x


def fx_zap():
    # a lightning: a crackle of bright noise over a buzzing low tone that drops away, soft at the start
    x = buf(0.45)
    add_tone(x, 0.0, 0.4, 95, 0.4, ((1, 1.0), (2, 0.6), (3, 0.45), (5, 0.25), (7, 0.12)), attack=0.006, decay=7,
             glide=-5, vibrato=0.5, vib_rate=50, tail=0.06)
    n = Noise(11)
    rng = random.Random(110)
    for i in range(7):
        t = 0.005 + i * 0.045 + rng.uniform(0, 0.02)
        n.burst(x, t, 0.05, 0.55 * (1 - i / 9), rng.uniform(3500, 6500), 2500, q=2, decay=70)
    return x


def fx_spider():
    # a spider: a quick patter of tiny dry ticks (feet on the rope) and a small sly two-note chirp
    x = buf(0.6)
    for k, t in enumerate((0.0, 0.05, 0.09, 0.14, 0.18, 0.23, 0.27, 0.32)):
        Noise(20 + k).burst(x, t, 0.03, 0.3 if k % 2 else 0.38, 5200 + 300 * (k % 3), 2600, q=3, attack=0.001,
                            decay=90)
    add_tone(x, 0.34, 0.1, hz(79), 0.28, SOFT, attack=0.004, decay=18, glide=-2)
    add_tone(x, 0.43, 0.16, hz(74), 0.26, SOFT, attack=0.004, decay=14, glide=-3, tail=0.05)
    return x


def fx_portal():
    # a portal swallowing the candy: a swirling whoosh (band noise sweeping down) under a glassy
    # tone that glides down an octave with a quick wobble
    x = buf(0.55)
    Noise(11).burst(x, 0.0, 0.5, 0.5, 4200, 500, q=3.0, attack=0.04, decay=5)
    add_tone(x, 0.0, 0.5, 1320, 0.3, ((1, 1.0), (2, 0.25), (3.01, 0.1)), attack=0.03, decay=5, glide=-12,
             vibrato=0.6, vib_rate=11, tail=0.1)
    add_tone(x, 0.02, 0.4, 330, 0.3, SOFT, attack=0.03, decay=7, glide=-7, tail=0.08)
    return x


def fx_gravity_flip():
    # the gravity switch: a deep soft swell that bends up, with a short airy rush over it
    x = buf(0.5)
    add_tone(x, 0.0, 0.48, 98, 0.55, ((1, 1.0), (2, 0.35), (3, 0.1)), attack=0.05, decay=4.5, glide=12, tail=0.1)
    add_tone(x, 0.04, 0.4, 392, 0.18, SOFT, attack=0.06, decay=6, glide=7, tail=0.08)
    Noise(12).burst(x, 0.02, 0.36, 0.22, 600, 3000, q=1.5, attack=0.08, decay=6)
    return x


def fx_slide():
    # a slide handle taken: a soft click, then a short low hiss of the grip along the rail
    x = buf(0.3)
    add_tone(x, 0.0, 0.06, 880, 0.3, ((1, 1.0), (2.4, 0.3)), attack=0.001, decay=40)
    Noise(31).burst(x, 0.02, 0.26, 0.6, 900, 2600, q=1.4, shape=lambda t: math.sin(math.pi * t) ** 1.6)
    return x


# ---------------------------------------------------------------- music

CHORDS = {  # root note and chord tones (semitones over the root)
    "I": (0, (0, 4, 7)), "ii": (2, (0, 3, 7)), "iii": (4, (0, 3, 7)), "IV": (5, (0, 4, 7)),
    "V": (7, (0, 4, 7)), "vi": (9, (0, 3, 7)), "bVII": (10, (0, 4, 7)),
}
MAJOR = (0, 2, 4, 5, 7, 9, 11)


def melody_bar(rng, key, chord, beats, low, high, prev, rhythms):
    """One bar of melody: (beat, length in beats, note) picked from the chord and scale around prev."""
    root, tones = CHORDS[chord]
    chord_notes = [key + root + t + 12 * o for o in range(-2, 4) for t in tones]
    scale = [key + d + 12 * o for o in range(-2, 4) for d in MAJOR]
    out = []
    beat = 0.0
    for length in rng.choice(rhythms):
        strong = beat == int(beat) and int(beat) % 2 == 0
        pool = chord_notes if strong else scale
        pool = [m for m in pool if low <= m <= high and abs(m - prev) <= 5] or [prev]
        m = rng.choice(pool)
        out.append((beat, length, m))
        prev = m
        beat += length
    return out, prev


def music(bpm, bars, key, progression, seed, voices):
    """Renders a loop of `bars` 4/4 bars; `voices` says which parts play. The loop length is
    exactly bars * 4 beats and ringing tails wrap round to the start."""
    beat = 60.0 / bpm
    x = buf(bars * 4 * beat)
    rng = random.Random(seed)
    noise = Noise(seed)

    # the melody in four-bar phrases, A A' B A B' A...: a primed phrase repeats its model with a
    # new last bar; A phrases sit on the first four chords of the progression, B on the next four
    phrase_bars = 4
    order = ["A", "A'", "B", "A", "B'", "A"]
    sections = [order[p % len(order)] for p in range(bars // phrase_bars)]
    phrases = {}
    prev = key + 16

    def chords_of(label):
        first = 0 if label[0] == "A" else 4
        return [progression[(first + i) % len(progression)] for i in range(phrase_bars)]

    def bar_of(chord, start):
        return melody_bar(rng, key, chord, 4, key + 7, key + 24, start, voices["rhythms"])

    for label in sections:
        if label in phrases:
            continue
        chords = chords_of(label)
        if label.endswith("'"):
            model = phrases.get(label[0])
            if model is None:
                model = phrases[label[0]] = [bar_of(c, prev)[0] for c in chords]
            notes = [list(n) for n in model[:3]]
            notes.append(bar_of(chords[3], model[2][-1][2])[0])
        else:
            notes = []
            for c in chords:
                bar_notes, prev = bar_of(c, prev)
                notes.append(bar_notes)
        phrases[label] = notes

    for bar in range(bars):
        t0 = bar * 4 * beat
        label = sections[bar // phrase_bars]
        chord = chords_of(label)[bar % phrase_bars]
        root, tones = CHORDS[chord]
        # pad: the chord held over the bar
        if voices.get("pad"):
            for tone in tones:
                add_tone(x, t0, 4 * beat + 0.3, hz(key - 12 + root + tone), voices["pad"], PAD, attack=0.25,
                         decay=0.3, tail=0.35, wrap=True, vibrato=0.04, vib_rate=4)
        # bass: root on beats 1 and 3, fifth on the "and" of 4 when lively
        if voices.get("bass"):
            pattern = voices.get("bass_pattern", ((0, 0), (2, 0)))
            for b, off in pattern:
                add_tone(x, t0 + b * beat, beat * 0.9, hz(key - 24 + root + off), voices["bass"], BASS,
                         attack=0.01, decay=3, tail=0.05, wrap=True)
        # arpeggio: chord tones running up in eighths or sixteenths
        if voices.get("arp"):
            step = voices.get("arp_step", 0.5)
            seq = [tones[0], tones[1], tones[2], tones[0] + 12, tones[2], tones[1]]
            k = 0
            s = 0.0
            while s < 4 - 1e-6:
                m = key + root + seq[k % len(seq)]
                add_tone(x, t0 + s * beat, 0.4, hz(m), voices["arp"], voices.get("arp_colour", MARIMBA),
                         attack=0.004, decay=9, wrap=True)
                k += 1
                s += step
        # drums: soft kick on 1 and 3, hats on the off-beats, a shaker for the gentle track
        if voices.get("kick"):
            for b in (0, 2) if not voices.get("four") else (0, 1, 2, 3):
                add_tone(x, t0 + b * beat, 0.22, 70, voices["kick"], ((1, 1.0),), attack=0.002, decay=16,
                         glide=-10, wrap=True)
        if voices.get("hat"):
            for b in (0.5, 1.5, 2.5, 3.5):
                j = t0 + b * beat
                noise.burst(x, j, 0.05, voices["hat"], 8000, 7000, q=1.5, decay=70, mode="high")
        if voices.get("shaker"):
            for b in (0.5, 1.5, 2.5, 3.5):
                noise.burst(x, t0 + b * beat, 0.12, voices["shaker"], 6000, 5000, q=2,
                            shape=lambda t: math.sin(math.pi * t) ** 2)
        # melody
        for b, length, m in phrases[label][bar % phrase_bars]:
            d = length * beat
            add_tone(x, t0 + b * beat, d + voices.get("ring", 0.3), hz(m), voices["lead"],
                     voices.get("lead_colour", BELL), attack=0.008, decay=voices.get("lead_decay", 3.5),
                     tail=0.08, wrap=True)
    return lowpass(x, voices.get("cutoff", 6000), wrap=True)


LIVELY = [[1, 1, 1, 1], [0.5, 0.5, 1, 1, 1], [1, 0.5, 0.5, 2], [1.5, 0.5, 1, 1], [2, 1, 1], [0.5, 0.5, 0.5, 0.5, 2]]
GENTLE = [[2, 2], [1, 1, 2], [3, 1], [2, 1, 1], [4]]


def mus_home():
    return music(76, 16, 60, ["I", "vi", "IV", "V", "I", "iii", "IV", "V"], 31, {
        "pad": 0.05, "bass": 0.10, "lead": 0.16, "lead_colour": GLASS, "lead_decay": 2.0, "ring": 0.8,
        "arp": 0.05, "arp_step": 1.0, "arp_colour": BELL, "shaker": 0.03, "rhythms": GENTLE, "cutoff": 4500})


def mus_main1():
    return music(120, 20, 65, ["I", "V", "vi", "IV", "ii", "V", "IV", "V"], 17, {
        "pad": 0.025, "bass": 0.16, "bass_pattern": ((0, 0), (1.5, 7), (2, 0), (3.5, 7)), "lead": 0.15,
        "lead_colour": BELL, "arp": 0.07, "arp_step": 0.5, "kick": 0.35, "hat": 0.05, "rhythms": LIVELY,
        "cutoff": 7000})


def mus_main2():
    return music(128, 24, 67, ["vi", "IV", "I", "V", "vi", "IV", "bVII", "V"], 23, {
        "pad": 0.03, "bass": 0.17, "bass_pattern": ((0, 0), (0.75, 0), (2, 7), (3, 5)), "lead": 0.14,
        "lead_colour": MARIMBA, "lead_decay": 5, "ring": 0.15, "arp": 0.05, "arp_step": 0.25,
        "arp_colour": GLASS, "kick": 0.32, "four": True, "hat": 0.06, "rhythms": LIVELY, "cutoff": 7000})


EFFECTS = {
    "cut": fx_cut, "pump": fx_pump, "win": fx_win,
    "star1": lambda: fx_star(0), "star2": lambda: fx_star(1), "star3": lambda: fx_star(2),
    "sad": fx_sad, "eating": fx_eating, "miei": fx_miei, "meow": fx_meow,
    "bubble_break": fx_bubble_break, "candy_break": fx_candy_break, "button": fx_button,
    "gratz": fx_gratz, "coin_collected": fx_coin, "boing": fx_boing, "spike_hit": fx_spike_hit,
    "zap": fx_zap,
    "spider": fx_spider,
    "portal": fx_portal, "gravity_flip": fx_gravity_flip,
    "slide": fx_slide,
}
MUSIC = {"music_home": mus_home, "music_main1": mus_main1, "music_main2": mus_main2}


# ---------------------------------------------------------------- files

def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def _ogg_crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


OGG_CRC = _ogg_crc_table()


def fix_serial(ogg, serial):
    """Gives every page of an Ogg file a fixed stream serial number (the encoder picks a random
    one) and recomputes the page checksums, so that a rerun writes byte-identical files."""
    with open(ogg, "rb") as inp:
        data = bytearray(inp.read())
    at = 0
    while at < len(data):
        if data[at:at + 4] != b"OggS":
            raise SystemExit("%s: not an Ogg page at byte %d" % (ogg, at))
        segments = data[at + 26]
        length = 27 + segments + sum(data[at + 27:at + 27 + segments])
        data[at + 14:at + 18] = serial.to_bytes(4, "little")
        data[at + 22:at + 26] = bytes(4)
        crc = 0
        for b in data[at:at + length]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC[(crc >> 24) ^ b]
        data[at + 22:at + 26] = crc.to_bytes(4, "little")
        at += length
    with open(ogg, "wb") as out:
        out.write(data)


def encode(wav, ogg, quality, name):
    subprocess.run(["sox", wav, "--comment", name, "-C", str(quality), ogg], check=True)
    fix_serial(ogg, sum(name.encode()) * 7919 & 0x7FFFFFFF)


def duration(ogg):
    out = subprocess.run(["soxi", "-D", ogg], check=True, capture_output=True, text=True).stdout
    return float(out.strip())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", help="comma-separated clip names to make")
    ap.add_argument("--keep-wav", help="also keep the WAV renders in this folder")
    args = ap.parse_args()
    if not shutil.which("sox") or not shutil.which("soxi"):
        sys.exit("make_sounds: needs sox and soxi (Debian packages sox and libsox-fmt-base)")
    table_path = os.path.join(SOUNDS, "sounds.json")
    clips = {}
    if os.path.exists(table_path):
        with open(table_path) as inp:
            clips = json.load(inp).get("clips", {})
    makers = dict(EFFECTS, **MUSIC)
    for name in makers:  # every clip made here is in the table, under its own name
        clips.setdefault(name, {"file": name + ".ogg"})
    only = set(args.only.split(",")) if args.only else None
    os.makedirs(SOUNDS, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="sounds-")
    try:
        for name, entry in clips.items():
            file = entry.get("file", name + ".ogg")
            ogg = os.path.join(SOUNDS, file)
            if name in makers and (only is None or name in only):
                is_music = name in MUSIC
                x = makers[name]()
                x = normalise(x, MUSIC_PEAK if is_music else EFFECT_PEAK)
                if not is_music:
                    x = fade_edges(x)
                wav = os.path.join(args.keep_wav or tmp, name + ".wav")
                if args.keep_wav:
                    os.makedirs(args.keep_wav, exist_ok=True)
                write_wav(wav, x)
                encode(wav, ogg, MUSIC_QUALITY if is_music else EFFECT_QUALITY, name)
                print("%-16s %6.2f s %7.1f KB" % (file, duration(ogg), os.path.getsize(ogg) / 1024))
            elif name not in makers:
                print("%-16s not made here%s" % (file, "" if os.path.exists(ogg) else " (and missing)"))
            if os.path.exists(ogg):
                entry["length"] = round(duration(ogg), 3)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    width = max(len(n) for n in clips) + 4
    lines = []
    for name, entry in clips.items():
        body = ", ".join('"%s": %s' % (k, json.dumps(v)) for k, v in entry.items())
        lines.append('  %s{%s}' % (('"%s":' % name).ljust(width), body))
    with open(table_path, "w") as out:
        out.write('{"clips": {\n' + ",\n".join(lines) + "\n}}\n")


if __name__ == "__main__":
    main()
