#!/usr/bin/python3
"""analyse.py: the figures of bench/av, from ffmpeg's recording of the screen and the sound
(run.sh) and, for the show, ruxrender's headless reference of it (WAV, trace and PNG frames).

  analyse.py calibrate CAPTURE FLASH_LOG          the recorder's own offset, picture - sound
  analyse.py reference REF_DIR                    do consecutive retraces differ on screen?
  analyse.py show CAPTURE REF_DIR [options]       one run of the show: offsets, frames, gaps
  analyse.py report RESULT.json...                the runs of each condition beside the goals
"""
import argparse
import glob
import json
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
    """The NUT file of one recording: every video frame's time and the sound's, in seconds
    since `base` (a whole second of the wall clock, so that float64 keeps microseconds)."""

    def __init__(self, path):
        self.path = path
        streams = ffprobe_json(path, "-show_streams")["streams"]
        self.video = next(s for s in streams if s["codec_type"] == "video")
        self.audio = next(s for s in streams if s["codec_type"] == "audio")
        self.width, self.height = int(self.video["width"]), int(self.video["height"])
        self.rate = int(self.audio["sample_rate"])
        vpts, _ = self._packets("v:0")
        apts, adur = self._packets("a:0")
        vnum, vden = self._time_base(self.video)
        anum, aden = self._time_base(self.audio)
        self.base = int(vpts[0]) * vnum // vden
        self.frame_times = (vpts * vnum - self.base * vden) / vden
        order = np.argsort(apts, kind="stable")
        apts, adur = apts[order], adur[order]
        self.packet_times = (apts * anum - self.base * aden) / aden
        self.packet_samples = np.concatenate([[0], np.cumsum(adur[:-1] * anum * self.rate // aden)])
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

    def _audio_clock(self):
        """The capture time of each recorded sample, as a line fitted to the packets' stamps.
        The recorder stamps each packet with the wall clock less the source's latency,
        smoothed, which settles within a second or so; the samples themselves come without a
        gap, but the null sink plays them a little faster or slower than its nominal rate
        (some 200 parts per million), so the line's slope is fitted too, over the packets
        after the first 2 s. Returns (offset, slope, 99th percentile of the residuals)."""
        played = self.packet_samples / self.rate
        lead = self.packet_times - played
        settled = played >= 2
        if settled.sum() < 10:
            settled = np.ones(len(played), bool)
        slope, offset = np.polyfit(played[settled], lead[settled], 1)
        residual = lead[settled] - (offset + slope * played[settled])
        return float(offset), float(slope), float(np.percentile(np.abs(residual), 99))

    def sample_time(self, n):
        """The capture time at which recorded sample n (at self.rate, may be fractional) was
        heard."""
        t = np.asarray(n, dtype=float) / self.rate
        return self.audio_offset + t * (1 + self.audio_slope)

    def sound(self):
        """The recorded sound, mono, as float32 at self.rate."""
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


def change_times(times, changed):
    """The moments the picture changed: midway between the last capture before a change and
    the first after it. `changed[i]` says capture i differs from capture i - 1."""
    i = np.flatnonzero(changed)
    i = i[i > 0]
    return (times[i - 1] + times[i]) / 2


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
    cap = Capture(args.capture)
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
        if j is None or abs(clicks[j] - t) > 0.1:
            continue
        offsets.append(t - clicks[j] - (late[k] if k < len(late) else 0))
    ms = np.array(offsets) * 1000
    s = summary(ms)
    result = {"kind": "calibration", "offset_ms": s, "flashes": int(len(flashes)),
              "clicks": int(len(clicks)), "audio_stamp_jitter_ms": cap.audio_jitter * 1000,
              "sink_rate_ppm": cap.audio_slope * 1e6,
              "capture": capture_quality(cap.frame_times)}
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

# The credits: those of patterns 1-4 are drawn from row 0 of their pattern while the row is
# below 43 (intro/CAPTIONS.CPP, DoSprites); a frame's picture is drawn with the position read
# just after the previous retrace, so the change shows one retrace after the trace's first
# line with the new position. The frames themselves settle the exact retrace.
CREDIT_PATTERNS = (1, 2, 3, 4)
CREDIT_LAST_ROW = 43
REF_SIDE = 40  # reference retraces on either side of a change that the detector compares
UNCLEAR = 0.2  # the clarity (Detector.side) of the captures around a change below which to warn


class Reference:
    """ruxrender's headless run of the show: the WAV (its first sample at show time 0), the
    trace (one line per retrace: frame, time, pattern, row, ...) and its frames as PNGs."""

    def __init__(self, folder):
        self.folder = folder
        self.trace = self._trace(f"{folder}/ref.tsv")
        self.rate, self.sound = read_wav(f"{folder}/ref.wav")

    @staticmethod
    def _trace(path):
        rows = []
        with open(path) as f:
            next(f)
            for line in f:
                c = line.split("\t")
                rows.append((int(c[0]), float(c[1]), int(c[2]), int(c[3]), c[8].strip()))
        return rows

    def time(self, frame):
        return self.trace[frame][1]

    def frames(self, first, count):
        """Reference retraces first .. first + count - 1 as grey pictures, converted by ffmpeg
        as the recording is."""
        cmd = ["ffmpeg", "-v", "error", "-nostdin", "-start_number", str(first), "-i",
               f"{self.folder}/png/frame_%05d.png", "-frames:v", str(count), "-f", "rawvideo",
               "-pix_fmt", "gray", "-"]
        raw = subprocess.run(cmd, check=True, capture_output=True).stdout
        return np.frombuffer(raw, np.uint8).reshape(-1, 200, 320)

    def credit_changes(self):
        """(name, first retrace of the new picture) for each credit's appearance and end, from
        the trace, one retrace later for the draw before the show."""
        events = []
        for p in CREDIT_PATTERNS:
            shown = [r[0] for r in self.trace if r[2] == p and r[3] < CREDIT_LAST_ROW]
            ended = [r[0] for r in self.trace if r[2] == p and r[3] >= CREDIT_LAST_ROW]
            if shown:
                events.append((f"credit {p} on", shown[0] + 1))
            if ended:
                events.append((f"credit {p} off", ended[0] + 1))
        return events

    def distinct_pages(self):
        """(how many consecutive retraces of the trace show a different page, of how many)."""
        crc = [r[4] for r in self.trace]
        return sum(a != b for a, b in zip(crc, crc[1:])), len(crc) - 1

    def pictures_rendered(self):
        return len(glob.glob(f"{self.folder}/png/frame_*.png"))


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


class Detector:
    """Tells on which side of one change of picture a captured picture is, by its nearest
    neighbour among the reference's retraces around the change (REF_SIDE before, REF_SIDE
    after), compared over the pixels that the change alters. The sky behind scrolls, so no
    single picture stands for either side."""

    def __init__(self, ref, name, guess):
        self.name = name
        lo = max(guess - REF_SIDE - 5, 1)
        pics = ref.frames(lo, 2 * REF_SIDE + 10).astype(np.int16)
        if len(pics) < 2 * REF_SIDE + 10:
            raise SystemExit(f"analyse.py: {name}: the reference's frames end before retrace "
                             f"{lo + 2 * REF_SIDE + 10}")
        at = guess - lo
        old, new = pics[:at - 5], pics[at + 5:]
        self.mask = np.abs(np.median(new, axis=0) - np.median(old, axis=0)) > 32
        if self.mask.sum() < 50:
            raise SystemExit(f"analyse.py: {name}: no picture change near retrace {guess}")
        # The change is the largest jump over the mask near the trace's retrace.
        jumps = [np.abs(pics[i][self.mask] - pics[i - 1][self.mask]).mean()
                 for i in range(at - 4, at + 5)]
        self.frame = lo + at - 4 + int(np.argmax(jumps))
        at = self.frame - lo
        self.show_time = ref.time(self.frame)
        self.samples = pics[at - REF_SIDE:at + REF_SIDE][:, self.mask]
        self.sides = np.arange(len(self.samples)) >= REF_SIDE

    def side(self, pictures):
        """For each picture: True when it shows the picture after the change; and how clearly,
        as (d_other - d_own) / (d_other + d_own), d the mean grey difference over the mask
        from the nearest reference picture on either side (1: certain, 0: a toss-up)."""
        d = np.abs(pictures[:, self.mask].astype(np.int16)[:, None, :] -
                   self.samples[None, :, :]).mean(axis=2)
        before, after = d[:, ~self.sides].min(axis=1), d[:, self.sides].min(axis=1)
        own, other = np.minimum(before, after), np.maximum(before, after)
        return after < before, (other - own) / (other + own + 1e-9)


def split_point(after):
    """The index at which a run of before/after labels best splits into before, then after
    (the fewest labels on the wrong side), and how many are on the wrong side."""
    a = after.astype(int)
    cum = np.concatenate([[0], np.cumsum(a)])
    split = np.arange(len(a) + 1)
    wrong = cum + (len(a) - split) - (cum[-1] - cum)  # afters before it, befores after it
    s = int(np.argmin(wrong))
    return s, int(wrong[s])


# ---- the sound's alignment ---------------------------------------------------------------------

MIN_SCORE = 0.4  # the least normalised correlation taken as the show's sound found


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

    def _score(self, lag, lo=0, hi=None):
        """Normalised correlation of the two sounds at `lag` over show samples lo..hi."""
        hi = len(self.ref) if hi is None else hi
        lo, hi = max(lo, -lag, 0), min(hi, len(self.recorded) - lag, len(self.ref))
        if hi - lo < self.rate // 10:
            return 0.0
        a, b = self.ref[lo:hi], self.recorded[lo + lag:hi + lag]
        return float(np.dot(a, b) / (np.linalg.norm(a) * np.linalg.norm(b) + 1e-12))

    def at(self, show_time, half=1.0, reach=0.4):
        """(capture time at which show_time was heard, correlation there): the lag refined
        over show_time +- half seconds, within reach seconds of the whole run's lag, to a
        fraction of a sample."""
        r = int(reach * self.rate)
        # The show's samples lo..hi, and the recording's around them, both within their ends.
        lo = max(int((show_time - half) * self.rate), 0, r - self.lag)
        hi = min(int((show_time + half) * self.rate), len(self.ref),
                 len(self.recorded) - self.lag - r)
        if hi - lo < self.rate // 4:
            return None, 0.0
        a = self.ref[lo:hi]
        b0 = self.lag + lo - r
        b = self.recorded[b0:b0 + len(a) + 2 * r]
        c = signal.correlate(b, a, mode="valid", method="fft")
        k = int(np.argmax(c))
        frac = 0.0
        if 0 < k < len(c) - 1:
            y0, y1, y2 = c[k - 1], c[k], c[k + 1]
            den = y0 - 2 * y1 + y2
            frac = 0.5 * (y0 - y2) / den if den != 0 else 0.0
        lag = self.lag - r + k + frac
        score = self._score(int(round(lag)), lo, hi)
        if score < MIN_SCORE:
            return None, score
        heard = self.cap.sample_time((show_time * self.rate + lag) * self.cap.rate / self.rate)
        return float(heard), score


def reference(args):
    """Whether the frame counts hold: every retrace's picture should differ from the one
    before, in the trace's page CRCs (the whole show) and in the grey pictures as the
    recording sees them (the frames rendered)."""
    ref = Reference(args.ref)
    pages, page_pairs = ref.distinct_pages()
    pics = ref.frames(0, ref.pictures_rendered())
    flat = pics.reshape(len(pics), -1)
    grey = int(np.any(flat[1:] != flat[:-1], axis=1).sum())
    result = {"kind": "reference", "pages_differ": [pages, page_pairs],
              "pictures_differ": [grey, len(pics) - 1]}
    print(f"reference: consecutive retraces differ in {pages} of {page_pairs} pages (the whole "
          f"show) and in {grey} of {len(pics) - 1} grey pictures (retraces 0-{len(pics) - 1})")
    write_json(args.json, result)
    return 0


# ---- one run of the show ----------------------------------------------------------------------

def show(args):
    cap = Capture(args.capture)
    ref = Reference(args.ref)
    heard = Heard(cap, ref)
    show_end = ref.time(len(ref.trace) - 1)
    key = args.stopped_at - cap.base if args.stopped_at is not None else None

    # Each change heard in the recording, before the key that ended the run if one did.
    windows = []
    for name, guess in ref.credit_changes():
        det = Detector(ref, name, guess)
        t, score = heard.at(det.show_time)
        if key is None or (t is not None and t < key):
            windows.append((det, t, score))
    # The count of pictures starts 1 s into the show, or as soon after as the recording has
    # its sound, and ends half a second before the show's end or at the key.
    first_heard = next((t for t in (heard.at(s)[0] for s in (1.0, 1.5, 2.0, 3.0, 5.0))
                        if t is not None), None)
    last_heard, _ = heard.at(show_end - 0.5)
    if key is not None:
        last_heard = key if last_heard is None else min(last_heard, key)

    changed, near = scan_captures(cap, [t for _, t, _ in windows], args.window)
    events = [locate_change(det, t, score, *near[i], args)
              for i, (det, t, score) in enumerate(windows)]
    cpu = cpu_figures(args.cpu_log) if args.cpu_log else (None, None)
    result = {"kind": "show", "condition": args.condition, "run": args.run, "events": events,
              "offset_ms": summary([e["offset_ms"] for e in events if "offset_ms" in e]),
              "calibration_ms": args.calibration,
              "sound": {"score": heard.score, "found": first_heard is not None,
                        "slip_ms": sound_slip(heard, [d for d, _, _ in windows])},
              "frames": frame_figures(cap, changed, first_heard, last_heard),
              "capture": capture_quality(cap.frame_times),
              "cpu_percent": cpu[0], "other_work_percent": cpu[1],
              "machine_busy_percent": args.machine_busy,
              "stream_ms": stream_latency(args.pulse_log) if args.pulse_log else None}
    print_show(result)
    write_json(args.json, result)
    return 0


def scan_captures(cap, moments, window):
    """One pass over the recorded pictures: whether each differs from the one before, and for
    each moment (a capture time, or None) the captures within `window` seconds of it, as
    (times, pictures)."""
    changed = np.zeros(len(cap.frame_times), bool)
    near = [([], []) for _ in moments]
    prev = None
    for first, chunk in cap.frames():
        flat = chunk.reshape(len(chunk), -1)
        changed[first + 1:first + len(chunk)] = np.any(flat[1:] != flat[:-1], axis=1)
        if prev is not None:
            changed[first] = np.any(prev != flat[0])
        prev = flat[-1].copy()
        times = cap.frame_times[first:first + len(chunk)]
        for (ts, pics), t in zip(near, moments):
            sel = np.flatnonzero(np.abs(times - t) <= window) if t is not None else []
            if len(sel):
                ts.append(times[sel])
                pics.append(chunk[sel])
    return changed, [(np.concatenate(ts), np.concatenate(p)) if ts else (None, None)
                     for ts, p in near]


def locate_change(det, heard_at, score, times, pics, args):
    """One change's figures: when the recorded pictures went over to the new one, less when
    the sound says that moment was heard (and the recorder's own offset)."""
    ev = {"name": det.name, "retrace": det.frame, "show_time": det.show_time,
          "heard_score": score}
    if heard_at is None or times is None:
        ev["error"] = "not heard in the recording" if heard_at is None else "no captures"
        return ev
    after, clarity = det.side(pics)
    s, wrong = split_point(after)
    if s == 0 or s == len(after):
        ev["error"] = "no change seen within the window"
        return ev
    seen = (times[s - 1] + times[s]) / 2
    ev["offset_ms"] = (seen - heard_at) * 1000 - args.calibration
    ev["wrong_sides"] = wrong
    ev["clarity"] = float(clarity[max(s - 3, 0):s + 3].min())
    if ev["clarity"] < UNCLEAR:
        ev["warning"] = "the captures around it are hard to tell apart"
    if args.pictures:
        slug = det.name.replace(" ", "-")
        for k in range(max(s - 3, 0), min(s + 3, len(pics))):
            write_png(f"{args.pictures}/{slug}_{(times[k] - heard_at) * 1000:+06.1f}ms_"
                      f"{'after' if after[k] else 'before'}.png", pics[k])
    return ev


def sound_slip(heard, detectors):
    """How much later the show's sound was heard at the last change than at the first, in ms:
    gaps in the sound on its way to the speaker add up to it."""
    lags = []
    for det in detectors:
        t, _ = heard.at(det.show_time)
        if t is not None:
            lags.append((t - heard.cap.sample_time(det.show_time * heard.cap.rate)) * 1000)
    return float(lags[-1] - lags[0]) if len(lags) > 1 else None


def frame_figures(cap, changed, first, last):
    """Pictures seen between capture times first and last, beside the retraces in that time,
    and the longest time between two changes of the picture."""
    t = change_times(cap.frame_times, changed)
    if len(t) and (last is None or last > t[-1]):
        last = t[-1]  # the recording outlasted the show's pictures
    if first is None or last is None or last <= first:
        return None
    t = t[(t >= first) & (t <= last)]
    expected = (last - first) * RETRACE_HZ
    seen = len(t)
    gaps = np.diff(np.concatenate([[first], t, [last]]))
    inside = (cap.frame_times >= first) & (cap.frame_times <= last)
    cgap = np.diff(cap.frame_times[inside])
    return {"seconds": float(last - first), "seen": int(seen), "expected": float(expected),
            "unshown": float(max(expected - seen, 0)),
            "unshown_percent": float(max(expected - seen, 0) / expected * 100),
            "largest_gap_ms": float(gaps.max() * 1000),
            "largest_gap_frames": int(round(gaps.max() / RETRACE)),
            "gaps_over_1_5_frames": int((gaps > 1.5 * RETRACE).sum()),
            "capture_largest_gap_ms": float(cgap.max() * 1000) if len(cgap) else 0.0}


def stream_latency(path):
    """The sound server's buffer of ruxintro's stream and its sink's latency, in ms, from
    `pactl list sink-inputs` (the first stream listed)."""
    found = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition(":")
            if key in ("Buffer Latency", "Sink Latency") and key not in found:
                found[key] = float(value.split()[0]) / 1000
    if len(found) < 2:
        return None
    return {"buffer": found["Buffer Latency"], "sink": found["Sink Latency"]}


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


def print_show(r):
    print(f"  {r['condition']}, run {r['run']}:")
    for e in r["events"]:
        if "offset_ms" in e:
            print(f"    {e['name']:<16} at {e['show_time']:7.3f} s (retrace {e['retrace']:5d}): "
                  f"{e['offset_ms']:+7.1f} ms" +
                  (f" ({e['wrong_sides']} captures on the wrong side)" if e["wrong_sides"] else "")
                  + (f"; {e['warning']}" if "warning" in e else ""))
        else:
            print(f"    {e['name']:<16} at {e['show_time']:7.3f} s: {e['error']}")
    o = r["offset_ms"]
    if o["n"]:
        print(f"    offset: mean {o['mean']:+.1f} ms, std dev {o['std'] or 0:.1f} ms "
              f"({o['min']:+.1f} to {o['max']:+.1f}, {o['n']} changes; negative: the picture "
              f"early)")
    f = r["frames"]
    if f:
        print(f"    frames: {f['seen']} seen of {f['expected']:.0f} retraces in {f['seconds']:.1f} s"
              f", {f['unshown_percent']:.2f} % unshown; largest gap {f['largest_gap_ms']:.1f} ms "
              f"({f['largest_gap_frames']} frames), {f['gaps_over_1_5_frames']} gaps over "
              f"1.5 frames")
    if r["cpu_percent"] is not None:
        print(f"    ruxintro's CPU: {r['cpu_percent']:.1f} % of one core; other work: "
              f"{r['other_work_percent']:.0f} % of the machine during the show" +
              (f", {r['machine_busy_percent']:.0f} % before it"
               if r["machine_busy_percent"] is not None else ""))
    s = r["sound"]
    if not s["found"]:
        print("    sound: the show's sound is not in the recording (did ruxintro's reach the "
              "server?)")
    if r["stream_ms"]:
        print(f"    sound server: ruxintro's stream buffered {r['stream_ms']['buffer']:.1f} ms, "
              f"the sink {r['stream_ms']['sink']:.1f} ms, 3 s into the show")
    if s["slip_ms"] is not None:
        print(f"    sound: heard {s['slip_ms']:+.1f} ms later at the last change than at the first")
    print(f"    recording: {describe_capture(r['capture'])}" +
          (f", {f['capture_largest_gap_ms']:.1f} ms at most during the show" if f else ""))


# ---- the report ---------------------------------------------------------------------------------

GOALS = {
    # condition: (|mean offset| ms, std dev ms, largest |offset| ms, unshown %, gap frames)
    "idle": (5, 5, None, None, None),
    "buffer": (5, 5, None, None, None),
    "load": (None, None, 14, 1, 2),
}
CPU_GOAL = 25  # % of one core, on a machine otherwise idle
CPU_CONDITIONS = ("idle", "buffer")


def mark(text, value, goal, unit, what=""):
    """A figure's text and, when it has a goal, the goal and MET or MISSED."""
    if goal is None:
        return text
    return f"{text} (goal {what}{goal:g}{unit}: {'MET' if value <= goal else 'MISSED'})"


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
            print(f"  the recorder's own offset, taken off every offset: {o['mean']:+.2f} ms "
                  f"(std dev {o['std'] or 0:.2f} ms over {o['n']} flashes)")
        if r["kind"] == "reference":
            p, g = r["pages_differ"], r["pictures_differ"]
            print(f"  the reference: each retrace differs from the one before in {p[0]} of {p[1]}"
                  f" pages, {g[0]} of {g[1]} grey pictures")
    status = 0
    for cond in ("idle", "load", "buffer"):
        runs = [r for r in results if r["kind"] == "show" and r["condition"] == cond]
        if runs:
            status |= report_condition(cond, runs)
    return status


def report_condition(cond, runs):
    """The figures of one condition's runs, pooled, beside its goals. 1 when no change was
    found at all."""
    goal = GOALS[cond]
    offsets = [e["offset_ms"] for r in runs for e in r["events"] if "offset_ms" in e]
    missing = sum(1 for r in runs for e in r["events"] if "offset_ms" not in e)
    print(f"  {cond}: {len(runs)} run{'s' if len(runs) > 1 else ''}, {len(offsets)} changes"
          + (f", {missing} not found" if missing else ""))
    if offsets:
        o = summary(offsets)
        per_run = [r["offset_ms"]["mean"] for r in runs if r["offset_ms"]["n"]]
        runs_text = (" (runs: " + ", ".join(f"{m:+.1f}" for m in per_run) + ")"
                     if len(per_run) > 1 else "")
        mean = o["mean"]
        print(f"    mean offset       {mark(f'{mean:+.1f} ms', abs(mean), goal[0], ' ms', '|mean| <= ')}"
              + runs_text)
        std = o["std"] or 0
        print(f"    std dev           {mark(f'{std:.1f} ms', std, goal[1], ' ms', '<= ')}")
        far = max(abs(v) for v in offsets)
        print(f"    largest |offset|  {mark(f'{far:.1f} ms', far, goal[2], ' ms', '<= ')}")
    frames = [r["frames"] for r in runs if r["frames"]]
    if frames:
        seen = sum(f["seen"] for f in frames)
        expected = sum(f["expected"] for f in frames)
        unshown = max(f["unshown_percent"] for f in frames)
        worst = max(frames, key=lambda f: f["largest_gap_ms"])
        print(f"    unshown retraces  {mark(f'{unshown:.2f} %', unshown, goal[3], ' %', '<= ')} "
              f"({seen} pictures seen of {expected:.0f} retraces)")
        gap, gap_ms = worst["largest_gap_frames"], worst["largest_gap_ms"]
        text = f"{gap} frames ({gap_ms:.1f} ms)"
        print(f"    largest gap       {mark(text, gap, goal[4], ' frames', '<= ')}")
    cpu = [r["cpu_percent"] for r in runs if r["cpu_percent"] is not None]
    if cpu:
        c = float(np.mean(cpu))
        cpu_goal = CPU_GOAL if cond in CPU_CONDITIONS else None
        print(f"    ruxintro's CPU    {mark(f'{c:.0f} % of one core', c, cpu_goal, ' %', '<= ')}")
    busy = [max(r.get("machine_busy_percent") or 0, r.get("other_work_percent") or 0)
            for r in runs]
    streams = [r["stream_ms"] for r in runs if r.get("stream_ms")]
    slips = [r["sound"]["slip_ms"] for r in runs if r["sound"]["slip_ms"] is not None]
    notes = []
    if busy:
        notes.append(f"other work up to {max(busy):.0f} % of the machine")
    if streams:
        notes.append(f"ruxintro's stream buffered {np.mean([s['buffer'] for s in streams]):.0f} ms,"
                     f" the sink {np.mean([s['sink'] for s in streams]):.0f} ms")
    if slips:
        notes.append(f"sound slipped up to {max(slips):+.1f} ms over a run")
    if notes:
        print("    (" + "; ".join(notes) + ")")
    if cond in CPU_CONDITIONS and busy and max(busy) > 15:
        print("    note: other work kept the machine busy; these are not an idle machine's figures")
    return 0 if offsets else 1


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
    c.add_argument("--json")
    s = sub.add_parser("show")
    s.add_argument("capture")
    s.add_argument("ref", help="the folder of ref.wav, ref.tsv and png/")
    s.add_argument("--condition", default="idle")
    s.add_argument("--run", type=int, default=1)
    s.add_argument("--calibration", type=float, default=0.0,
                   help="the recorder's own offset in ms, taken off every offset")
    s.add_argument("--window", type=float, default=0.6,
                   help="seconds of captures on either side of each moment heard")
    s.add_argument("--stopped-at", type=float, help="wall-clock time of the key that ended it")
    s.add_argument("--cpu-log")
    s.add_argument("--pulse-log", help="pactl list sink-inputs, taken during the show")
    s.add_argument("--machine-busy", type=float, help="% of the machine busy before the show")
    s.add_argument("--pictures", help="a folder for PNGs of the captures around each change")
    s.add_argument("--json")
    f = sub.add_parser("reference")
    f.add_argument("ref")
    f.add_argument("--json")
    r = sub.add_parser("report")
    r.add_argument("results", nargs="*")
    args = p.parse_args()
    return {"calibrate": calibrate, "reference": reference, "show": show,
            "report": report}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
