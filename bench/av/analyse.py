#!/usr/bin/python3
"""analyse.py: the figures of bench/av, from ffmpeg's recording of the screen and the sound
(run.sh) and, for the show, ruxrender's headless reference of it: its WAV, its trace and
every retrace's picture as the window draws it and the recorder keeps it.

  analyse.py calibrate CAPTURE FLASH_LOG          the recorder's own offset, picture - sound
  analyse.py reference REF_DIR [options]          renders the reference into REF_DIR
  analyse.py show CAPTURE REF_DIR [options]       one run of the show: every picture shown
                                                  identified, offsets, gaps, start-up, fade
  analyse.py report RESULT.json...                the runs of each condition beside the goals
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

import numpy as np
from scipy import signal

RETRACE_HZ = 70.086  # the VGA's retraces: the show's frame rate
RETRACE = 1.0 / RETRACE_HZ


# ---- the recording --------------------------------------------------------------------------

def ffprobe_json(path, *args):
    out = subprocess.run(["ffprobe", "-v", "error", "-of", "json", *args, path],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


class Capture:
    """One recording: the NUT file of the screen (and, under PulseAudio, of the sound), and
    under PipeWire av_capture's sound and cycle times (`sound`: the two files). Every video
    frame's time and every recorded sample's, in seconds since `base` (a whole second of the
    wall clock, so that float64 keeps microseconds)."""

    def __init__(self, path, sound=None):
        self.path = path
        streams = ffprobe_json(path, "-show_streams")["streams"]
        self.video = next(s for s in streams if s["codec_type"] == "video")
        self.width, self.height = int(self.video["width"]), int(self.video["height"])
        vpts, _ = self._packets("v:0")
        vnum, vden = self._time_base(self.video)
        self.base = int(vpts[0]) * vnum // vden
        self.frame_times = (vpts * vnum - self.base * vden) / vden
        self.raw = sound[0] if sound else None
        if sound:
            # av_capture: 48 kHz stereo, each cycle's first frame at the graph's time of it.
            self.rate = 48000
            cycles = np.loadtxt(sound[1], skiprows=1, ndmin=2)
            self.packet_samples = cycles[:, 0]
            self.packet_times = cycles[:, 2] - self.base
        else:
            audio = next(s for s in streams if s["codec_type"] == "audio")
            self.rate = int(audio["sample_rate"])
            apts, adur = self._packets("a:0")
            anum, aden = self._time_base(audio)
            order = np.argsort(apts, kind="stable")
            apts, adur = apts[order], adur[order]
            self.packet_times = (apts * anum - self.base * aden) / aden
            self.packet_samples = np.concatenate([[0], np.cumsum(adur[:-1] * anum * self.rate //
                                                                 aden)])
        self.audio_offset, self.audio_slope, self.audio_jitter = self._audio_clock()

    @staticmethod
    def _time_base(stream):
        num, den = stream["time_base"].split("/")
        return int(num), int(den)

    def _packets(self, which):
        out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", which, "-show_entries",
                              "packet=pts,duration", "-of", "csv=p=0", self.path],
                             check=True, capture_output=True, text=True).stdout
        rows = np.array([[int(x) if x.lstrip("-").isdigit() else 0 for x in line.split(",")[:2]]
                         for line in out.split() if line], dtype=np.int64)
        return rows[:, 0], rows[:, 1]

    def _audio_clock(self, lo=None, hi=None):
        """The capture time of each recorded sample, as a line fitted to the packets' stamps
        (over capture times lo..hi when given). ffmpeg stamps each packet with the wall clock
        less the source's latency, smoothed, which settles within a second or so; av_capture
        with the graph's time of its cycle. The samples themselves come without a gap, but
        the null sink plays them a little faster or slower than its nominal rate (some 200
        parts per million), so the line's slope is fitted too, by default over the packets
        after the first 2 s. Returns (offset, slope, 99th percentile of the residuals)."""
        played = self.packet_samples / self.rate
        lead = self.packet_times - played
        settled = played >= 2
        if lo is not None:
            settled = (self.packet_times >= lo) & (self.packet_times <= hi)
        if settled.sum() < 10:
            settled = np.ones(len(played), bool)
        slope, offset = np.polyfit(played[settled], lead[settled], 1)
        residual = lead[settled] - (offset + slope * played[settled])
        return float(offset), float(slope), float(np.percentile(np.abs(residual), 99))

    def fit_clock(self, lo, hi):
        """The sound's clock fitted again over capture times lo..hi alone: while the show
        played, when PipeWire's graph ran at the quantum the show asked for."""
        self.audio_offset, self.audio_slope, self.audio_jitter = self._audio_clock(lo, hi)

    def sample_time(self, n):
        """The capture time at which recorded sample n (at self.rate, may be fractional) was
        heard: on ffmpeg's line, or between the times of av_capture's cycles (exact, and
        right across a change of the graph's quantum)."""
        if self.raw:
            n = np.asarray(n, dtype=float)
            t = np.interp(n, self.packet_samples, self.packet_times)
            # Past the last cycle, at the nominal rate.
            beyond = n > self.packet_samples[-1]
            return np.where(beyond, self.packet_times[-1] + (n - self.packet_samples[-1]) /
                            self.rate, t)
        t = np.asarray(n, dtype=float) / self.rate
        return self.audio_offset + t * (1 + self.audio_slope)

    def sound(self):
        """The recorded sound, mono, as float32 at self.rate."""
        if self.raw:
            pcm = np.fromfile(self.raw, "<i2")
            return (pcm[:len(pcm) // 2 * 2].reshape(-1, 2).mean(axis=1) / 32768).astype(
                np.float32)
        raw = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", self.path, "-map", "0:a:0",
                              "-ac", "1", "-f", "f32le", "-"], check=True,
                             capture_output=True).stdout
        return np.frombuffer(raw, dtype=np.float32)

    def frames(self, chunk=500):
        """The recorded pictures, grey, in chunks of (first index, array[n, height, width])."""
        size = self.width * self.height
        cmd = ["ffmpeg", "-v", "error", "-nostdin", "-i", self.path, "-map", "0:v:0",
               "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"]
        with subprocess.Popen(cmd, stdout=subprocess.PIPE) as p:
            first = 0
            while True:
                buf = p.stdout.read(size * chunk)
                if not buf:
                    break
                n = len(buf) // size
                yield first, np.frombuffer(buf[:n * size], np.uint8).reshape(n, self.height,
                                                                             self.width)
                first += n
        if first != len(self.frame_times):
            raise SystemExit(f"analyse.py: {first} pictures decoded of "
                             f"{len(self.frame_times)} recorded")


def summary(values):
    v = np.asarray(values, dtype=float)
    return {"n": int(len(v)), "mean": float(v.mean()) if len(v) else None,
            "std": float(v.std(ddof=1)) if len(v) > 1 else None,
            "min": float(v.min()) if len(v) else None, "max": float(v.max()) if len(v) else None}


# ---- calibration ----------------------------------------------------------------------------

def click_onsets(sound, rate, quiet=0.1):
    """Sample indices where a click starts: the first sample above half the peak after at
    least `quiet` seconds below it."""
    loud = np.flatnonzero(np.abs(sound) > 0.5 * np.abs(sound).max())
    if len(loud) == 0:
        return loud
    keep = np.concatenate([[True], np.diff(loud) > quiet * rate])
    return loud[keep]


def calibrate(args):
    cap = Capture(args.capture, args.sound_files)
    log = np.loadtxt(args.flash_log, skiprows=1, ndmin=2)
    # How long after its click was heard (by the server's timing) each flash reached the screen.
    late = (log[:, 2] + log[:, 3]) / 2 - log[:, 1] if len(log) else np.zeros(0)
    bright = np.zeros(len(cap.frame_times), bool)
    for first, chunk in cap.frames():
        bright[first:first + len(chunk)] = chunk.reshape(len(chunk), -1).mean(axis=1) > 128
    rising = np.flatnonzero(bright[1:] & ~bright[:-1]) + 1
    flashes = (cap.frame_times[rising - 1] + cap.frame_times[rising]) / 2
    clicks = cap.sample_time(click_onsets(cap.sound(), cap.rate))
    offsets = []
    for k, t in enumerate(flashes):
        j = np.argmin(np.abs(clicks - t)) if len(clicks) else None
        if j is None or abs(clicks[j] - t) > 0.2:  # the clicks are 437 ms apart
            continue
        offsets.append(t - clicks[j] - (late[k] if k < len(late) else 0))
    ms = np.array(offsets) * 1000
    s = summary(ms)
    result = {"kind": "calibration", "offset_ms": s, "flashes": int(len(flashes)),
              "clicks": int(len(clicks)), "audio_stamp_jitter_ms": cap.audio_jitter * 1000,
              "sink_rate_ppm": cap.audio_slope * 1e6,
              "capture": capture_quality(cap.frame_times), "server": args.server}
    if s["n"] == 0:
        print("calibration: no flash found beside a click "
              f"({len(flashes)} flashes, {len(clicks)} clicks)")
    else:
        print(f"calibration: picture - sound in the recording {s['mean']:+.2f} ms "
              f"(std dev {s['std'] or 0:.2f} ms, {s['min']:+.1f} to {s['max']:+.1f}, "
              f"{s['n']} flashes); sound stamps within {cap.audio_jitter * 1000:.1f} ms of a line, "
              f"the sink {cap.audio_slope * 1e6:+.0f} ppm off the wall clock; "
              f"{describe_capture(result['capture'])}")
    write_json(args.json, result)
    return 0 if s["n"] else 1


def capture_quality(times):
    times = times[times >= times[0] + 2]  # past ffmpeg's start-up, which holds captures back
    d = np.diff(times) * 1000
    return {"rate_hz": float(len(d) / (times[-1] - times[0])) if len(d) else 0.0,
            "median_ms": float(np.median(d)) if len(d) else 0.0,
            "max_ms": float(d.max()) if len(d) else 0.0}


def describe_capture(q):
    return (f"screen captured {q['rate_hz']:.0f} times a second "
            f"(every {q['median_ms']:.1f} ms, at most {q['max_ms']:.1f} ms apart)")



# ---- the reference ---------------------------------------------------------------------------

WIDTH, HEIGHT = 320, 200  # the recorded pictures: the window's 960 x 720 cut down by the filter
WINDOW = "960x720"        # what av_reference draws, as x11grab takes it from the screen
SHOW_END_FADE = 64        # retraces of the closing fade (intro/RUXINTRO.CPP)

# The credits: those of patterns 1-4 are drawn from row 0 of their pattern while the row is
# below 43 (intro/CAPTIONS.CPP, DoSprites); a frame's picture is drawn with the position read
# just after the previous retrace, so the change shows one retrace after the trace's first
# line with the new position. The pictures themselves settle the exact retrace.
CREDIT_PATTERNS = (1, 2, 3, 4)
CREDIT_LAST_ROW = 43
REF_SIDE = 40  # reference retraces on either side of a change that the detector compares


def digest(picture):
    return hashlib.blake2b(picture.tobytes(), digest_size=16).digest()


def run_quietly(cmd, log):
    with open(log, "a") as f:
        if subprocess.run(cmd, stdout=f, stderr=f).returncode != 0:
            raise SystemExit(f"analyse.py: {cmd[0]} failed; see {log}")


def render_pictures(made, folder, stop_after=None, key_at=None, first=0, wav=False):
    """Renders a ruxrender run into `folder`: its trace (ref.tsv), optionally its sound
    (ref.wav), and the pictures of retraces first.. as the recording holds them (grey.raw,
    200 x 320 each). ruxrender dumps each retrace's page and DAC, av_reference draws them as
    the window does into its surface, and ffmpeg scales them with the recorder's own filter,
    so that a picture recorded whole equals its retrace's exactly. Returns the retraces the
    run had (ruxrender ends the show at its end, or after stop_after)."""
    dumps = f"{folder}/dumps"
    os.makedirs(dumps, exist_ok=True)
    log = f"{folder}/render.log"
    cmd = [made["render"], "--data", made["data"], "--trace", f"{folder}/ref.tsv",
           "--dump-dir", dumps, "--dump-from", str(first)]
    if stop_after:
        cmd += ["--stop-after", str(stop_after)]
    if key_at is not None:
        cmd += ["--key-at", str(key_at)]
    if wav:
        cmd += ["--wav", f"{folder}/ref.wav"]
    run_quietly(cmd, log)
    retraces = len(read_trace(f"{folder}/ref.tsv"))
    with open(f"{folder}/grey.raw", "wb") as out, open(log, "a") as err:
        draw = subprocess.Popen([made["scaler"], dumps, str(first), str(retraces - first)],
                                stdout=subprocess.PIPE, stderr=err)
        scale = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-f", "rawvideo",
                                "-pix_fmt", "bgr0", "-s", WINDOW, "-i", "-", "-vf",
                                made["filter"], "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                               stdin=draw.stdout, stdout=out, stderr=err)
        draw.stdout.close()
        if draw.wait() != 0 or scale.returncode != 0:
            raise SystemExit(f"analyse.py: the reference pictures failed; see {log}")
    shutil.rmtree(dumps)
    return retraces


def read_trace(path):
    """ruxrender's trace: one (frame, time, pattern, row) per retrace."""
    rows = []
    with open(path) as f:
        next(f)
        for line in f:
            c = line.split("\t")
            rows.append((int(c[0]), float(c[1]), int(c[2]), int(c[3])))
    return rows


def read_pictures(path):
    return np.memmap(path, np.uint8, "r").reshape(-1, HEIGHT, WIDTH)


class Reference:
    """ruxrender's headless run of the show, without a key: the WAV (its first sample at show
    time 0), the trace (a retrace's time is when its picture is due, and its sound heard) and
    the retraces' pictures as the recording would hold them. Retrace 0 is black; the loop's
    pictures start at retrace 1."""

    def __init__(self, folder):
        self.folder = folder
        with open(f"{folder}/made.json") as f:
            self.made = json.load(f)
        self.trace = read_trace(f"{folder}/ref.tsv")
        self.rate, self.sound = read_wav(f"{folder}/ref.wav")
        self.pictures = read_pictures(f"{folder}/grey.raw")
        self.digests = [digest(p) for p in self.pictures]
        # Whether the reference holds the show's end (and so its closing fade).
        self.whole = self.made["whole"]

    def time(self, frame):
        return self.trace[frame][1]

    def credit_changes(self):
        """(name, first retrace of the new picture, by the trace) for each credit's appearance
        and end, one retrace after the trace's line for the draw before the show."""
        events = []
        for p in CREDIT_PATTERNS:
            shown = [r[0] for r in self.trace if r[2] == p and r[3] < CREDIT_LAST_ROW]
            ended = [r[0] for r in self.trace if r[2] == p and r[3] >= CREDIT_LAST_ROW]
            if shown:
                events.append((f"credit {p} on", shown[0] + 1))
            if ended:
                events.append((f"credit {p} off", ended[0] + 1))
        return events

    def fade(self, key_at):
        """The grey pictures and digests of the closing fade when Space is read at key test
        `key_at` (retraces key_at + 1 .. key_at + 64), rendered once and kept in the reference's
        folder."""
        folder = f"{self.folder}/fade-{key_at}"
        if not os.path.exists(f"{folder}/grey.raw"):
            os.makedirs(folder, exist_ok=True)
            render_pictures(self.made, folder, key_at=key_at, first=key_at + 1,
                            stop_after=key_at + 1 + SHOW_END_FADE)
        pics = read_pictures(f"{folder}/grey.raw")
        times = [row[1] for row in read_trace(f"{folder}/ref.tsv")[key_at + 1:]]
        return pics, [digest(p) for p in pics], times


def read_wav(path):
    """A 16-bit PCM WAV file as (rate, mono float32)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, rate, channels, samples = 12, None, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            channels = int.from_bytes(body[2:4], "little")
            rate = int.from_bytes(body[4:8], "little")
            if int.from_bytes(body[14:16], "little") != 16:
                raise SystemExit(f"analyse.py: {path} is not 16-bit PCM")
        elif cid == b"data":
            samples = np.frombuffer(body[:len(body) // 2 * 2], "<i2")
        pos += 8 + size + (size & 1)
    if rate is None or samples is None:
        raise SystemExit(f"analyse.py: {path} is not a WAV file")
    mono = samples[:len(samples) // channels * channels].reshape(-1, channels).mean(axis=1)
    return rate, (mono / 32768).astype(np.float32)


def credit_retrace(ref, name, guess):
    """The first retrace of a credit's change: the largest jump, over the pixels the change
    alters, among the pictures near the trace's retrace. The sky behind scrolls, so the
    altered pixels are those that differ between the medians of the pictures on either side.
    None when the reference's pictures end before it."""
    lo = max(guess - REF_SIDE - 5, 1)
    if lo + 2 * REF_SIDE + 10 > len(ref.pictures):
        return None
    pics = np.asarray(ref.pictures[lo:lo + 2 * REF_SIDE + 10], np.int16)
    at = guess - lo
    mask = np.abs(np.median(pics[at + 5:], axis=0) - np.median(pics[:at - 5], axis=0)) > 32
    if mask.sum() < 50:
        raise SystemExit(f"analyse.py: {name}: no picture change near retrace {guess}")
    jumps = [np.abs(pics[i][mask] - pics[i - 1][mask]).mean() for i in range(at - 4, at + 5)]
    return lo + at - 4 + int(np.argmax(jumps))


def reference(args):
    """Renders the reference and tells how far its pictures tell the retraces apart: a retrace
    whose picture equals the one before cannot be seen to come."""
    os.makedirs(args.ref, exist_ok=True)
    made = {"render": os.path.abspath(args.render), "scaler": os.path.abspath(args.scaler),
            "data": os.path.abspath(args.data), "filter": args.filter}
    retraces = render_pictures(made, args.ref, stop_after=args.stop_after, wav=True)
    made["whole"] = not args.stop_after or retraces < args.stop_after
    with open(f"{args.ref}/made.json", "w") as f:
        json.dump(made, f, indent=1)
    ref = Reference(args.ref)
    same = sum(a == b for a, b in zip(ref.digests, ref.digests[1:]))
    distinct = len(set(ref.digests))
    result = {"kind": "reference", "retraces": retraces, "whole": made["whole"],
              "distinct": distinct, "same_as_before": same}
    whole = "the whole show" if made["whole"] else "from the start"
    print(f"reference: {retraces} retraces ({whole}, {retraces / RETRACE_HZ:.1f} s), {distinct} "
          f"distinct pictures as recorded; {same} equal to the one before")
    write_json(args.json, result)
    return 0


# ---- the sound's alignment ---------------------------------------------------------------------

MIN_SCORE = 0.4  # the least normalised correlation taken as the show's sound found
SOUND_STEP = 0.25  # seconds of the show between the moments the sound is found at


class Heard:
    """When the recording heard each moment of the show: the reference's sound found in the
    recorded sound by cross-correlation, over the whole run and again around each moment
    asked for (the sound may have stalled on the way)."""

    def __init__(self, cap, ref):
        self.rate = ref.rate
        recorded = cap.sound()
        g = np.gcd(ref.rate, cap.rate)
        self.recorded = signal.resample_poly(recorded, ref.rate // g, cap.rate // g)
        self.ref = ref.sound
        self.cap = cap
        c = signal.correlate(self.recorded, self.ref, mode="full", method="fft")
        self.lag = int(np.argmax(c)) - (len(self.ref) - 1)  # recorded index - show index
        self.score = self._score(self.lag)
        self.until = len(self.ref) / self.rate

    def _score(self, lag, lo=0, hi=None):
        """Normalised correlation of the two sounds at `lag` over show samples lo..hi."""
        hi = len(self.ref) if hi is None else hi
        lo, hi = max(lo, -lag, 0), min(hi, len(self.recorded) - lag, len(self.ref))
        if hi - lo < self.rate // 10:
            return 0.0
        a, b = self.ref[lo:hi], self.recorded[lo + lag:hi + lag]
        return float(np.dot(a, b) / (np.linalg.norm(a) * np.linalg.norm(b) + 1e-12))

    def lag_at(self, show_time, half=1.0, reach=0.4):
        """(recorded index - show index at show_time, correlation there): the lag refined over
        show_time +- half seconds (not past self.until, where the run's sound ends), within
        reach seconds of the whole run's lag, to a fraction of a sample; None when the sound is
        not found there."""
        r = int(reach * self.rate)
        # The show's samples lo..hi, and the recording's around them, both within their ends.
        lo = max(int((show_time - half) * self.rate), 0, r - self.lag)
        hi = min(int((show_time + half) * self.rate), int(self.until * self.rate),
                 len(self.ref), len(self.recorded) - self.lag - r)
        if hi - lo < self.rate // 4:
            return None, 0.0
        a = self.ref[lo:hi]
        b0 = self.lag + lo - r
        b = self.recorded[b0:b0 + len(a) + 2 * r]
        c = signal.correlate(b, a, mode="valid", method="fft")
        # Normalised by the recorded sound's energy under each lag: where the music swells
        # (its first second), the raw product would favour a lag that takes louder samples.
        e = np.concatenate([[0.0], np.cumsum(b.astype(np.float64) ** 2)])
        c = c / np.sqrt(np.maximum(e[len(a):] - e[:len(e) - len(a)], 1e-12))
        k = int(np.argmax(c))
        frac = 0.0
        if 0 < k < len(c) - 1:
            y0, y1, y2 = c[k - 1], c[k], c[k + 1]
            den = y0 - 2 * y1 + y2
            frac = 0.5 * (y0 - y2) / den if den != 0 else 0.0
        lag = self.lag - r + k + frac
        score = self._score(int(round(lag)), lo, hi)
        return (lag if score >= MIN_SCORE else None), score

    def time_of(self, show_time, lag):
        """The capture time at which show_time was heard, the sound `lag` samples in."""
        return float(self.cap.sample_time((show_time * self.rate + lag) * self.cap.rate /
                                          self.rate))

    def at(self, show_time):
        """(capture time at which show_time was heard, correlation there), None unheard."""
        lag, score = self.lag_at(show_time)
        return (None if lag is None else self.time_of(show_time, lag)), score


class SoundLine:
    """The lag found every SOUND_STEP s of the show from `first` to `last`, and between them
    by linear interpolation: the heard time of every retrace without a correlation each."""

    def __init__(self, heard, first, last):
        self.heard = heard
        self.points = np.arange(max(first, 0.0), last, SOUND_STEP)
        self.points = np.append(self.points, last)
        found = [heard.lag_at(t)[0] for t in self.points]
        self.found = np.array([v is not None for v in found])
        self.lags = np.array([v if v is not None else np.nan for v in found])

    def times(self, show_times):
        """Capture times at which show_times were heard (NaN where the sound was not found:
        beyond the found points, or between two that are not neighbours)."""
        st = np.asarray(show_times, float)
        t, lag = self.points[self.found], self.lags[self.found]
        out = np.full(len(st), np.nan)
        if len(t) == 0:
            return out
        k = np.searchsorted(t, st)
        inside = (k > 0) & (k < len(t))
        near = np.zeros(len(st), bool)
        near[inside] = t[k[inside]] - t[k[inside] - 1] <= 1.5 * SOUND_STEP
        # The first and last found points stand for the half step beyond them.
        near |= (np.abs(st - t[0]) <= SOUND_STEP / 2) | (np.abs(st - t[-1]) <= SOUND_STEP / 2)
        ok = near & (st >= t[0] - SOUND_STEP / 2) & (st <= t[-1] + SOUND_STEP / 2)
        lags = np.interp(st[ok], t, lag)
        out[ok] = [self.heard.time_of(s, g) for s, g in zip(st[ok], lags)]
        return out

    def slip_ms(self):
        """How much later the show's sound was heard at its last found point than at its
        first, in ms: gaps on its way to the speaker add up to it."""
        lag = self.lags[self.found]
        return float((lag[-1] - lag[0]) / self.heard.rate * 1000) if len(lag) > 1 else None


# ---- one run of the show ----------------------------------------------------------------------

MAX_GAP_MS = 25  # a longer time between two pictures is a gap a viewer sees
KEEP_UNKNOWN = 3000  # unidentified pictures held for a closer look


def scan_captures(cap, table):
    """One pass over the recorded pictures: each capture that differs from the one before, as
    (capture index, digest), and the pixels of those whose digest `table` does not hold."""
    seen, unknown = [], {}
    prev = None
    for first, chunk in cap.frames():
        flat = chunk.reshape(len(chunk), -1)
        new = np.ones(len(chunk), bool)
        new[1:] = np.any(flat[1:] != flat[:-1], axis=1)
        if prev is not None:
            new[0] = bool(np.any(prev != flat[0]))
        prev = flat[-1].copy()
        for k in np.flatnonzero(new):
            d = digest(chunk[k])
            seen.append((first + int(k), d))
            if d not in table and len(unknown) < KEEP_UNKNOWN:
                unknown[first + int(k)] = chunk[k].copy()
    return seen, unknown


def table_of(digests, base=0):
    table = {}
    for r, d in enumerate(digests):
        table.setdefault(d, []).append(base + r)
    return table


def identify(seen, table, start_index=0):
    """Each recorded picture as a retrace, in capture order: (capture index, retrace or None,
    in order). A picture the reference holds at several retraces is the first of them after
    the last one shown; one at none after it comes out of order."""
    out, last = [], -1
    for i, d in seen:
        if i < start_index:
            continue
        cands = table.get(d)
        if not cands:
            out.append((i, None, True))
            continue
        later = [c for c in cands if c > last]
        if later:
            last = min(later)
            out.append((i, last, True))
        else:
            out.append((i, max(cands), False))
    return out


def find_fade(ref, seen, loop_ids):
    """The key test at which the run read its key, and the fade's pictures: tried from the
    last loop picture shown on, the one whose fade the captures after it show most of.
    Returns (key test, pictures, digests, their retraces' times, fade pictures found)."""
    shown = [r for _, r, ok in loop_ids if r is not None and ok]
    last = max(shown) if shown else 0
    after = {d for i, d in seen if i > max((i for i, r, ok in loop_ids if r == last), default=0)}
    best = None
    for k in range(last, last + 5):
        pics, digests, times = ref.fade(k)
        found = sum(d in after for d in set(digests))
        if best is None or found > best[4]:
            best = (k, pics, digests, times, found)
        if found >= SHOW_END_FADE - 2:
            break
    return best


def describe_mixed(picture, neighbours):
    """What an unidentified picture is made of: for each row, the retraces among
    `neighbours` (retrace: picture) whose row it equals. Returns a short text: the bands of
    rows that equal one retrace, or how many rows equal none."""
    bands, none = [], 0
    for y in range(HEIGHT):
        match = [r for r, p in neighbours.items() if np.array_equal(picture[y], p[y])]
        label = min(match) if match else None
        if label is None:
            none += 1
        if bands and bands[-1][0] == label:
            bands[-1][2] = y
        else:
            bands.append([label, y, y])
    if none == 0 and len(bands) <= 4:
        return "rows " + ", ".join(f"{a}-{b} of retrace {r}" for r, a, b in bands)
    return (f"{HEIGHT - none} of {HEIGHT} rows equal a row of retraces "
            f"{min(neighbours)}-{max(neighbours)}" if neighbours else "no retrace near it")


def spread(values, step):
    """Standard deviation of offsets each measured by captures `step` ms apart, less the
    captures' own share (Sheppard's correction: the variance of a uniform error of one step,
    step^2 / 12). Returns (raw std dev, corrected)."""
    v = np.asarray(values, float)
    if len(v) < 2:
        return None, None
    raw = float(v.std(ddof=1))
    return raw, float(np.sqrt(max(raw ** 2 - step ** 2 / 12, 0.0)))


def offset_figures(values, step):
    s = summary(values)
    s["std"], s["spread"] = spread(values, step)
    return s


def show(args):
    cap = Capture(args.capture, args.sound_files)
    ref = Reference(args.ref)
    key = args.stopped_at - cap.base if args.stopped_at is not None else None
    start = args.started_at - cap.base if args.started_at is not None else None
    times = cap.frame_times

    loop_table = table_of(ref.digests)
    seen, unknown = scan_captures(cap, loop_table)
    # The run's own retraces: the loop's up to the key test that read the key, then its fade.
    loop_ids = identify(seen, loop_table)
    fade = None
    if key is not None or not ref.whole:
        k, fade_pics, fade_digests, fade_times, _ = find_fade(ref, seen, loop_ids)
        digests = ref.digests[:k + 1] + fade_digests
        trace_time = np.array([row[1] for row in ref.trace[:k + 1]] + fade_times)
        fade = (k + 1, k + SHOW_END_FADE)
        picture = (lambda r: ref.pictures[r] if r <= k else fade_pics[r - k - 1])
    else:
        digests = ref.digests
        trace_time = np.array([row[1] for row in ref.trace])
        fade = (len(digests) - SHOW_END_FADE, len(digests) - 1)
        picture = (lambda r: ref.pictures[r])
    table = table_of(digests)
    last_retrace = len(digests) - 1

    ids = identify(seen, table)
    # The measured span: from the first picture of the loop (retrace 0 is black, as the screen
    # is before the window) to the first showing of the run's last retrace that can be seen
    # (the fade's last pictures look alike as recorded), or of the last retrace shown.
    known = [n for n, (_, r, ok) in enumerate(ids) if r is not None and r >= 1 and ok]
    if not known:
        return fail_show(args, cap, "no recorded picture is one of the show's loop")
    first_n = known[0]
    while last_retrace > 1 and digests[last_retrace] == digests[last_retrace - 1]:
        last_retrace -= 1
    ends = [n for n in known if ids[n][1] == last_retrace]
    last_n = ends[0] if ends else known[-1]
    shown_fade = any(ids[n][1] >= fade[0] for n in known)
    span = ids[first_n:last_n + 1]
    appear = {}  # retrace: when it appeared (its first showing in order)
    mixed, disorder = [], []
    change_at = []
    for i, r, ok in span:
        t = (times[i - 1] + times[i]) / 2 if i > 0 else times[0]
        change_at.append(t)
        if r is None:
            mixed.append(i)
        elif not ok:
            disorder.append((i, r))
        elif r not in appear:
            appear[r] = t
    loop_shown = sorted(r for r in appear if r >= 1)
    first_loop = loop_shown[0] if loop_shown else None
    # A run whose fade was seen ends at its last retrace, shown or not.
    end_retrace = last_retrace if ends or shown_fade else max(appear)
    # A retrace whose picture equals the one before cannot be seen to come: not counted.
    expected = [r for r in range(first_loop or 1, end_retrace + 1)
                if digests[r] != digests[r - 1]] if first_loop else []
    same = (end_retrace - (first_loop or 1) + 1) - len(expected) if first_loop else 0
    unshown = [r for r in expected if r not in appear]

    # What each unidentified picture is made of, from the retraces shown around it.
    mixed_detail = []
    shown_at = [(i, r) for i, r, ok in span if r is not None and ok]
    for i in mixed[:20]:
        before = max((r for j, r in shown_at if j < i), default=0)
        after = min((r for j, r in shown_at if j > i), default=before)
        near = {r: picture(r) for r in range(max(before - 1, 0), min(after + 1, last_retrace) + 1)}
        pic = unknown.get(i)
        text = describe_mixed(pic, near) if pic is not None else "not kept"
        mixed_detail.append({"capture": i, "time": float(times[i]), "between": [before, after],
                             "made_of": text})
        if args.pictures and pic is not None:
            write_png(f"{args.pictures}/mixed_{times[i]:08.3f}s_after_{before}.png", pic)

    step = float(np.median(np.diff(times[(times >= change_at[0]) & (times <= change_at[-1])]))
                 * 1000) if len(change_at) > 1 else 5.0
    gaps = np.diff(change_at) * 1000
    result = {"kind": "show", "condition": args.condition, "server": args.server,
              "load": args.load, "buffer": args.buffer, "sound_mode": args.sound, "run": args.run,
              "calibration_ms": args.calibration, "capture_step_ms": step,
              "pictures": {"distinct": len(span), "mixed": len(mixed),
                           "out_of_order": len(disorder),
                           "out_of_order_detail": [[float(times[i]), r] for i, r in disorder[:20]],
                           "mixed_detail": mixed_detail,
                           "first": first_loop, "last": end_retrace,
                           "retraces": len(expected), "same_as_before": same,
                           "unshown": len(unshown), "unshown_list": unshown[:20],
                           "seconds": float(change_at[-1] - change_at[0])},
              "gaps": {"largest_ms": float(gaps.max()) if len(gaps) else None,
                       "over": int((gaps > MAX_GAP_MS).sum()), "limit_ms": MAX_GAP_MS},
              "fade": fade_figures(fade, appear, digests),
              "capture": capture_quality(times)}

    # The sound: when each retrace's moment was heard, and the pictures' offsets from it.
    sound_found = False
    if args.sound != "none":
        # The sound's clock from the recorder's stamps while the show played.
        cap.fit_clock(appear[first_loop] + 0.5, key if key is not None else change_at[-1])
        heard = Heard(cap, ref)
        heard.until = trace_time[end_retrace] + RETRACE
        line = SoundLine(heard, 0.0, min(heard.until, len(ref.sound) / ref.rate))
        sound_found = bool(line.found.any())
        rs = np.array(expected, int)
        at = line.times(trace_time[rs]) if len(rs) else np.zeros(0)
        offsets, no_sound = [], 0
        for r, h in zip(rs, at):
            if r not in appear:
                continue
            if np.isnan(h):
                no_sound += 1
            else:
                offsets.append((appear[r] - h) * 1000 - args.calibration)
        scroll = offset_figures(offsets, step)
        scroll["values"] = [round(v, 3) for v in offsets]
        scroll["missed"] = {"unshown": len(unshown), "no_sound": no_sound}
        result["scroll"] = scroll
        result["credits"] = credit_figures(ref, heard, appear, end_retrace, first_loop, args,
                                           step)
        zero = line.times([0.0])[0]
        result["sound"] = {"score": heard.score, "found": sound_found,
                           "points": int(len(line.points)), "points_found": int(line.found.sum()),
                           "slip_ms": line.slip_ms()}
        heard_start = None if np.isnan(zero) else float(zero)
    else:
        heard_start = None
    result["startup"] = startup_figures(start, appear, first_loop, heard_start)
    cpu = cpu_figures(args.cpu_log) if args.cpu_log else (None, None)
    result.update({"cpu_percent": cpu[0], "other_work_percent": cpu[1],
                   "floor_cpu_percent": args.floor_cpu,
                   "machine_busy_percent": args.machine_busy,
                   "stream": stream_figures(args.pulse_log, args.pw_log)})
    print_show(result)
    write_json(args.json, result)
    return 0


def fail_show(args, cap, why):
    result = {"kind": "show", "condition": args.condition, "server": args.server,
              "load": args.load, "buffer": args.buffer, "sound_mode": args.sound,
              "run": args.run, "error": why, "capture": capture_quality(cap.frame_times)}
    print(f"  {args.condition}, run {args.run}: {why}")
    write_json(args.json, result)
    return 1


def credit_figures(ref, heard, appear, end_retrace, first_loop, args, step):
    """Each credit change of the run: when its first retrace's picture, or the first shown
    after it, appeared, less when that retrace was heard."""
    events = []
    for name, guess in ref.credit_changes():
        r = credit_retrace(ref, name, guess)
        if r is None or r > end_retrace or first_loop is None or r < first_loop:
            continue  # not within this run
        ev = {"name": name, "retrace": r, "show_time": ref.time(r)}
        shown = [s for s in appear if s >= r]
        h, score = heard.at(ref.time(r))
        ev["heard_score"] = score
        if not shown:
            ev["error"] = "never shown"
        elif h is None:
            ev["error"] = "its sound is not in the recording"
        else:
            s = min(shown)
            ev["offset_ms"] = (appear[s] - h) * 1000 - args.calibration
            if s != r:
                ev["note"] = f"first shown at retrace {s}"
        events.append(ev)
    c = offset_figures([e["offset_ms"] for e in events if "offset_ms" in e], step)
    c["events"] = events
    c["missed"] = sum(1 for e in events if "offset_ms" not in e)
    return c


def fade_figures(fade, appear, digests):
    """The closing fade's time: from its first picture's appearance to its last's, plus the
    retrace the last stays up for; due 64 retraces. Its last pictures are nearly black, and
    as recorded the last may look the same as the one before: then the last that can be told
    apart stands for it, plus the retraces after it."""
    first, last = fade
    out = {"first": first, "last": last, "due_ms": SHOW_END_FADE * RETRACE * 1000,
           "shown": sum(1 for r in range(first, last + 1) if r in appear)}
    seen_last = last
    while seen_last > first and digests[seen_last] == digests[seen_last - 1]:
        seen_last -= 1
    out["timed_to"] = seen_last
    if first in appear and seen_last in appear:
        out["ms"] = float((appear[seen_last] - appear[first]) * 1000 +
                          (last - seen_last + 1) * RETRACE * 1000)
    else:
        out["error"] = (f"its first picture (retrace {first}) is unshown" if first not in appear
                        else f"its last distinct picture (retrace {seen_last}) is unshown")
    return out


def startup_figures(start, appear, first_loop, heard_start):
    out = {"first_retrace": first_loop}
    if start is None:
        return out
    if first_loop is not None:
        out["picture_ms"] = float((appear[first_loop] - start) * 1000)
    if heard_start is not None:
        out["sound_ms"] = float((heard_start - start) * 1000)
    if "picture_ms" in out and "sound_ms" in out:
        out["difference_ms"] = out["picture_ms"] - out["sound_ms"]
    return out


def stream_figures(pulse_log, pw_log):
    """The sound server's view of ruxintro's stream a few seconds in: from `pactl list
    sink-inputs` its buffer and the sink's latency in ms, and under PipeWire, from a second
    of pw-profiler's log, the quantum the graph ran at (its 4th column: the quantum's
    duration in us, at the sink's 48 kHz)."""
    out = {}
    if pulse_log and os.path.exists(pulse_log):
        with open(pulse_log) as f:
            for line in f:
                key, _, value = line.strip().partition(":")
                if key in ("Buffer Latency", "Sink Latency") and key not in out:
                    out[key] = float(value.split()[0]) / 1000
    if pw_log and os.path.exists(pw_log):
        quanta = []
        with open(pw_log) as f:
            for line in f:
                c = line.split("\t")
                if len(c) > 4 and c[3].strip().isdigit():
                    quanta.append(round(int(c[3]) * 48000 / 1e6))
        if quanta:
            out["quantum"] = int(np.median(quanta))
    return out or None


def cpu_figures(path):
    """(ruxintro's CPU time over the show as % of one core, the machine's other work as % of
    all its cores), from run.sh's samples: lines of wall seconds, ruxintro's ticks, ticks a
    second, the machine's busy ticks, the recorder's, display's and sound server's ticks, and
    the number of cores."""
    rows = np.loadtxt(path, ndmin=2)
    if len(rows) == 0:
        return None, None
    rows = rows[rows[:, 0] >= rows[0, 0] + 1.0]  # past the start-up
    if len(rows) < 2:
        return None, None
    d = rows[-1] - rows[0]
    hz, cores = rows[0, 2], rows[0, 5]
    mine = float(d[1] / hz / d[0] * 100)
    other = float((d[3] - d[1] - d[4]) / hz / d[0] / cores * 100)
    return mine, max(other, 0.0)


def fmt_offsets(o, what):
    if not o["n"]:
        return f"no {what} measured"
    text = f"mean {o['mean']:+.2f} ms"
    if o["spread"] is not None:
        text += f", spread {o['spread']:.2f} ms (std dev {o['std']:.2f} ms)"
    return text + f", {o['min']:+.1f} to {o['max']:+.1f}, {o['n']} {what}"


def fade_words(f):
    """What the fade's figure measures."""
    k = f["timed_to"] - f["first"] + 1
    if f["timed_to"] == f["last"]:
        return (f"from its first picture's appearance (retrace {f['first']}) to its 64th's, "
                f"plus a retrace")
    return (f"from its first picture's appearance (retrace {f['first']}) to that of picture "
            f"{k} of 64, plus {f['last'] - f['timed_to'] + 1} retraces (the pictures after it "
            f"look the same as recorded)")


def print_show(r):
    print(f"  {r['condition']}, run {r['run']}:")
    p = r["pictures"]
    print(f"    pictures: {p['distinct']} distinct recorded in {p['seconds']:.1f} s; "
          f"{p['mixed']} equal no headless picture, {p['out_of_order']} out of order; "
          f"{p['unshown']} of {p['retraces']} retraces unshown (retraces {p['first']}-"
          f"{p['last']}" + (f"; {p['same_as_before']} equal to the one before, not counted"
                           if p["same_as_before"] else "") + ")")
    for m in p["mixed_detail"][:5]:
        print(f"      unidentified at {m['time']:.3f} s, after retrace {m['between'][0]}: "
              f"{m['made_of']}")
    for t, rr in p["out_of_order_detail"][:5]:
        print(f"      out of order at {t:.3f} s: retrace {rr}")
    if p["unshown_list"]:
        print("      unshown: " + ", ".join(map(str, p["unshown_list"][:10])) +
              (" ..." if p["unshown"] > 10 else ""))
    if "scroll" in r:
        s = r["scroll"]
        print(f"    scroll offset: {fmt_offsets(s, 'pictures')}; missed {s['missed']['unshown']}"
              f" unshown, {s['missed']['no_sound']} without their sound")
        c = r["credits"]
        for e in c["events"]:
            if "offset_ms" in e:
                print(f"      {e['name']:<16} retrace {e['retrace']:5d} ({e['show_time']:7.3f} s):"
                      f" {e['offset_ms']:+6.1f} ms" + (f" ({e['note']})" if "note" in e else ""))
            else:
                print(f"      {e['name']:<16} retrace {e['retrace']:5d}: missed, {e['error']}")
        print(f"    credits offset: {fmt_offsets(c, 'changes')}; missed {c['missed']}")
        print(f"      (negative: the picture early; spread: the std dev less the "
              f"{r['capture_step_ms']:.1f} ms captures' own, by Sheppard's correction)")
        snd = r["sound"]
        if not snd["found"]:
            print("    sound: the show's sound is not in the recording")
        elif snd["points_found"] < snd["points"]:
            print(f"    sound: found at {snd['points_found']} of {snd['points']} moments")
        if snd["slip_ms"] is not None:
            print(f"    sound: heard {snd['slip_ms']:+.1f} ms later at the end than at the start")
    g = r["gaps"]
    if g["largest_ms"] is not None:
        print(f"    gaps: longest {g['largest_ms']:.1f} ms between two pictures, {g['over']} "
              f"over {g['limit_ms']} ms")
    s = r["startup"]
    if "picture_ms" in s or "sound_ms" in s:
        parts = []
        if "picture_ms" in s:
            parts.append(f"first picture of the loop (retrace {s['first_retrace']}) "
                         f"{s['picture_ms']:.0f} ms")
        if "sound_ms" in s:
            parts.append(f"the show's sound (its time 0) {s['sound_ms']:.0f} ms")
        print("    start-up, after exec: " + ", ".join(parts) +
              (f"; picture - sound {s['difference_ms']:+.1f} ms (retrace 1 is due "
               f"{RETRACE * 2000:.1f} ms into the sound)" if "difference_ms" in s else ""))
    f = r["fade"]
    if "ms" in f:
        print(f"    fade: {f['ms']:.1f} ms (due {f['due_ms']:.1f}): {fade_words(f)}")
    else:
        print(f"    fade: not timed, {f['error']} ({f['shown']} of {SHOW_END_FADE} shown)")
    if r["cpu_percent"] is not None:
        print(f"    ruxintro's CPU: {r['cpu_percent']:.1f} % of one core" +
              (f" ({r['cpu_percent'] / r['floor_cpu_percent']:.1f} x window_floor's "
               f"{r['floor_cpu_percent']:.1f} %)" if r.get("floor_cpu_percent") else "") +
              f"; other work: {r['other_work_percent']:.0f} % of the machine during the show" +
              (f", {r['machine_busy_percent']:.0f} % before it"
               if r["machine_busy_percent"] is not None else ""))
    st = r["stream"]
    if st:
        parts = []
        if st.get("Buffer Latency") or st.get("Sink Latency"):
            parts.append(f"ruxintro's stream buffered {st['Buffer Latency']:.1f} ms, the sink "
                         f"{st['Sink Latency']:.1f} ms")
        if "quantum" in st:
            parts.append(f"PipeWire's quantum {st['quantum']} frames "
                         f"({st['quantum'] / 48:.1f} ms)")
        if parts:
            print("    sound server, 3 s in: " + "; ".join(parts))
    print(f"    recording: {describe_capture(r['capture'])}")


# ---- the report ---------------------------------------------------------------------------------

# Goals by the way the sound goes out: through a sound server of its own ("server"), through
# SDL's audio output ("sdl"), or nowhere ("none", SDL's dummy driver).
OFFSET_GOALS = {"server": (2.0, 1.5), "sdl": (4.0, 3.0)}  # |mean| ms, spread ms
UNSHOWN_GOAL = {"server": 0.0, "sdl": 0.1, "none": 0.0}  # % of the span's retraces
FADE_TOLERANCE_MS = RETRACE * 1000  # the fade's time, with no sound to pace it
CPU_GOAL = 25  # % of one core, on a machine otherwise idle


def verdict(ok):
    return "MET" if ok else "MISSED"


def line(name, text, goal=None, ok=None):
    print(f"    {name:<18}{text}" + (f"  (goal {goal}: {verdict(ok)})" if goal else ""))


def report(args):
    results = []
    for path in args.results:
        try:
            with open(path) as f:
                results.append(json.load(f))
        except FileNotFoundError:
            continue
    print()
    print("== picture against sound, beside the goals (negative offsets: the picture early)")
    for r in results:
        if r["kind"] == "calibration" and r["offset_ms"]["n"]:
            o = r["offset_ms"]
            print(f"  the recorder's own offset on {r.get('server', 'the server')}, taken off "
                  f"every offset: {o['mean']:+.2f} ms (std dev {o['std'] or 0:.2f} ms over "
                  f"{o['n']} flashes)")
        if r["kind"] == "reference":
            print(f"  the reference: {r['retraces']} retraces, {r['distinct']} distinct pictures"
                  f" as recorded, {r['same_as_before']} equal to the one before")
    status = 0
    conditions = []
    for r in results:
        if r["kind"] == "show" and r["condition"] not in conditions:
            conditions.append(r["condition"])
    for cond in conditions:
        runs = [r for r in results if r["kind"] == "show" and r["condition"] == cond]
        status |= report_condition(cond, runs)
    return status


def report_condition(cond, runs):
    """The figures of one condition's runs, pooled, beside its goals; every run must meet
    them. 1 when any goal is missed."""
    mode = runs[0]["sound_mode"]
    print(f"  {cond}: {len(runs)} run{'s' if len(runs) > 1 else ''}")
    missed = False

    def check(ok):
        nonlocal missed
        missed |= not ok
        return ok

    failed = [r for r in runs if "error" in r]
    for r in failed:
        line("run", f"{r['run']}: {r['error']}", "a measured run", check(False))
    runs = [r for r in runs if "error" not in r]
    if not runs:
        return 1
    pics = [r["pictures"] for r in runs]
    distinct = sum(p["distinct"] for p in pics)
    mixed = sum(p["mixed"] for p in pics)
    disorder = sum(p["out_of_order"] for p in pics)
    line("pictures", f"{distinct} distinct recorded, {mixed} equal no headless picture",
         "0", check(mixed == 0))
    line("in order", f"{disorder} out of order", "0", check(disorder == 0))
    unshown = sum(p["unshown"] for p in pics)
    expected = sum(p["retraces"] for p in pics)
    worst = max(p["unshown"] / p["retraces"] * 100 if p["retraces"] else 100 for p in pics)
    ugoal = UNSHOWN_GOAL[mode]
    line("unshown", f"{unshown} of {expected} retraces ({worst:.2f} % in the worst run)",
         "none" if ugoal == 0 else f"<= {ugoal:g} %", check(worst <= ugoal))
    gaps = [r["gaps"] for r in runs if r["gaps"]["largest_ms"] is not None]
    if gaps:
        longest = max(g["largest_ms"] for g in gaps)
        over = sum(g["over"] for g in gaps)
        line("gaps", f"longest {longest:.1f} ms, {over} over {MAX_GAP_MS} ms",
             f"none over {MAX_GAP_MS} ms", check(over == 0))
    if mode in OFFSET_GOALS:
        mean_goal, spread_goal = OFFSET_GOALS[mode]
        for what, label in (("scroll", "scroll offset"), ("credits", "credits offset")):
            per_run = [r[what] for r in runs if what in r]
            values = [v for o in per_run for v in run_values(o, what)]
            step = float(np.mean([r["capture_step_ms"] for r in runs]))
            lost = sum(missed_count(o, what) for o in per_run)
            o = offset_figures(values, step)
            if not o["n"]:
                line(label, f"none measured ({lost} missed)", "measured", check(False))
                continue
            each = [x for x in per_run if x["n"]]
            run_means = [x["mean"] for x in each]
            run_spreads = [x["spread"] for x in each if x["spread"] is not None]
            mean_ok = abs(o["mean"]) <= mean_goal and all(abs(m) <= mean_goal for m in run_means)
            sp = o["spread"] if o["spread"] is not None else 0.0
            spread_ok = sp <= spread_goal and all(s <= spread_goal for s in run_spreads)
            runs_text = (" (runs: " + ", ".join(f"{m:+.2f}" for m in run_means) + ")"
                         if len(each) > 1 else "")
            line(label, f"mean {o['mean']:+.2f} ms{runs_text}", f"|mean| <= {mean_goal:g} ms",
                 check(mean_ok))
            sp_runs = (" (runs: " + ", ".join(f"{s:.2f}" for s in run_spreads) + ")"
                       if len(run_spreads) > 1 else "")
            if o["spread"] is None:
                line("", f"spread not known from {o['n']} measured")
            else:
                line("", f"spread {sp:.2f} ms{sp_runs}, std dev {o['std']:.2f} ms less the "
                     f"captures' {step:.1f} ms by Sheppard's correction; {o['n']} measured",
                     f"<= {spread_goal:g} ms", check(spread_ok))
            line("", f"{lost} missed (unshown, or their sound not found)", "none",
                 check(lost == 0))
    fades = [r["fade"] for r in runs]
    timed = [f["ms"] for f in fades if "ms" in f]
    due = SHOW_END_FADE * RETRACE * 1000
    text = (", ".join(f"{t:.1f} ms" for t in timed) if timed else "not timed") + \
        f" (due {due:.1f} ms; " + (fade_words(fades[0]) if "timed_to" in fades[0] else "") + ")"
    if mode == "none":
        ok = len(timed) == len(fades) and all(abs(t - due) <= FADE_TOLERANCE_MS for t in timed)
        line("fade", text, f"{due:.0f} +- {FADE_TOLERANCE_MS:.1f} ms", check(ok))
    else:
        line("fade", text)
    starts = [r["startup"] for r in runs if "picture_ms" in r["startup"]]
    if starts:
        text = "first picture of the loop " + ", ".join(f"{s['picture_ms']:.0f}" for s in starts)
        snd = [s for s in starts if "sound_ms" in s]
        if snd:
            text += " ms; sound " + ", ".join(f"{s['sound_ms']:.0f}" for s in snd) + \
                " ms; picture - sound " + ", ".join(f"{s['difference_ms']:+.0f}" for s in snd)
        line("start-up", text + " ms after exec")
    cpu = [r["cpu_percent"] for r in runs if r["cpu_percent"] is not None]
    if cpu:
        c = float(np.mean(cpu))
        floor = [r["floor_cpu_percent"] for r in runs if r.get("floor_cpu_percent")]
        text = f"{c:.1f} % of one core" + (f", {c / floor[0]:.1f} x window_floor's "
                                           f"{floor[0]:.1f} %" if floor else "")
        if all(r["load"] == "idle" for r in runs):
            line("ruxintro's CPU", text, f"<= {CPU_GOAL} %", check(c <= CPU_GOAL))
        else:
            line("ruxintro's CPU", text)
    busy = [max(r.get("machine_busy_percent") or 0, r.get("other_work_percent") or 0)
            for r in runs]
    notes = []
    if busy:
        notes.append(f"other work up to {max(busy):.0f} % of the machine")
    slips = [r["sound"]["slip_ms"] for r in runs if "sound" in r and r["sound"]["slip_ms"]
             is not None]
    if slips:
        notes.append(f"sound slipped up to {max(slips, key=abs):+.1f} ms over a run")
    if notes:
        print("    (" + "; ".join(notes) + ")")
    if all(r["load"] == "idle" for r in runs) and busy and max(busy) > 15:
        print("    note: other work kept the machine busy; these are not an idle machine's figures")
    return 1 if missed else 0


def run_values(o, what):
    """The offsets of one run, kept in its JSON for the pooled figures."""
    if what == "credits":
        return [e["offset_ms"] for e in o["events"] if "offset_ms" in e]
    return o["values"]


def missed_count(o, what):
    return o["missed"] if what == "credits" else o["missed"]["unshown"] + o["missed"]["no_sound"]


def write_png(path, picture):
    """A grey picture as a PNG file, through ffmpeg."""
    h, w = picture.shape
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gray", "-s",
                    f"{w}x{h}", "-i", "-", path], input=picture.tobytes(), check=True)


def write_json(path, result):
    if path:
        with open(path, "w") as f:
            json.dump(result, f, indent=1)


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    c = sub.add_parser("calibrate")
    c.add_argument("capture")
    c.add_argument("flash_log")
    c.add_argument("--server")
    c.add_argument("--sound-files", nargs=2, metavar=("RAW", "TIMES"), help="av_capture's files")
    c.add_argument("--json")
    f = sub.add_parser("reference")
    f.add_argument("ref", help="the folder to render into")
    f.add_argument("--render", required=True, help="ruxrender")
    f.add_argument("--scaler", required=True, help="av_reference")
    f.add_argument("--data", required=True, help="the intro's data folder")
    f.add_argument("--filter", required=True, help="the recorder's video filter")
    f.add_argument("--stop-after", type=int, help="retraces to render (default: the show)")
    f.add_argument("--json")
    s = sub.add_parser("show")
    s.add_argument("capture")
    s.add_argument("ref", help="the folder `reference` rendered")
    s.add_argument("--condition", default="idle")
    s.add_argument("--server", default="pulseaudio")
    s.add_argument("--load", default="idle")
    s.add_argument("--buffer", default="default")
    s.add_argument("--sound", choices=("server", "sdl", "none"), default="server",
                   help="how ruxintro's sound went out: its goals")
    s.add_argument("--sound-files", nargs=2, metavar=("RAW", "TIMES"),
                   help="av_capture's files, in place of the capture's own sound")
    s.add_argument("--run", type=int, default=1)
    s.add_argument("--calibration", type=float, default=0.0,
                   help="the recorder's own offset in ms, taken off every offset")
    s.add_argument("--stopped-at", type=float, help="wall-clock time of the key that ended it")
    s.add_argument("--started-at", type=float, help="wall-clock time just before its exec")
    s.add_argument("--cpu-log")
    s.add_argument("--floor-cpu", type=float, help="window_floor's CPU, % of one core")
    s.add_argument("--pulse-log", help="pactl list sink-inputs, taken during the show")
    s.add_argument("--pw-log", help="pw-top's batch output, taken during the show")
    s.add_argument("--machine-busy", type=float, help="% of the machine busy before the show")
    s.add_argument("--pictures", help="a folder for PNGs of the unidentified pictures")
    s.add_argument("--json")
    r = sub.add_parser("report")
    r.add_argument("results", nargs="*")
    args = p.parse_args()
    return {"calibrate": calibrate, "reference": reference, "show": show,
            "report": report}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
