#!/usr/bin/env python3
"""Times the used-fee conversion (report 26) against its dry run over the same months of a demo
clinic: the dry run reads every order file and counts what the rules would change (no --yes);
the conversion does that, then checks, backs up and converts each file. Runs alternate (dry run,
conversion, dry run, ...); before every conversion the order files are put back as they were,
outside the timing. Prints the medians, the ratio and the lines converted.

    bench/conversion.py [--clinic DIR] [--scale N] [--runs N] [--from YYYY-MM-DD] [--to YYYY-MM-DD]

The clinic is written with `marvane-demo --scale N` (default 5) when DIR has none.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
# Rules that meet a good share of the demo's order lines: codes renamed and back-chained, a
# quantity changed.
RULES = "\n".join([
    "641900,,,,,,641901,타이레놀정500mg(변경),,,,",
    "AA254,,,,,,AA255,,,,,",
    "KK010,,2,,,,,,3,,,",
    "B1010,,,,,,B1011,,,,,",
]) + "\n"


def timed(cmd):
    start = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    return elapsed, p.returncode, p.stderr.decode(errors="replace")


def order_folders(clinic):
    """Every folder below the clinic that holds monthly order files (slipYYMM.mdb)."""
    out = []
    for here, _, files in os.walk(clinic):
        if any(f.lower().startswith("slip") and f.lower().endswith(".mdb") and f[4:8].isdigit() for f in files):
            out.append(here)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clinic", default=os.path.join(tempfile.gettempdir(), "marvane-bench-conversion"))
    ap.add_argument("--scale", type=int, default=5)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--from", dest="start", default="2026-01-01")
    ap.add_argument("--to", dest="end", default="2026-06-30")
    a = ap.parse_args()
    clinic = a.clinic
    if not os.path.exists(os.path.join(clinic, "setup.mdb")):
        print("writing the clinic (scale %d) to %s" % (a.scale, clinic))
        subprocess.run([os.path.join(BIN, "marvane-demo"), "--out", clinic, "--scale", str(a.scale)], check=True)
    work = tempfile.mkdtemp(prefix="marvane-bench-conversion-")
    rules = os.path.join(work, "rules.csv")
    with open(rules, "w", encoding="utf-8") as f:
        f.write(RULES)
    pristine = {}
    for folder in order_folders(clinic):
        keep = os.path.join(work, "pristine", str(len(pristine)))
        shutil.copytree(folder, keep)
        pristine[folder] = keep

    def restore():
        for folder, keep in pristine.items():
            for name in os.listdir(keep):
                shutil.copy2(os.path.join(keep, name), os.path.join(folder, name))
        shutil.rmtree(os.path.join(clinic, "backup"), ignore_errors=True)

    base = [os.path.join(BIN, "marvane-stats"), "--app-dir", clinic, "--run", "26", "--from", a.start, "--to",
            a.end, "--rules", rules, "--export", os.path.join(work, "out.csv")]
    dry, conv = [], []
    lines = ""
    for i in range(a.runs + 1):  # the first pair warms the page cache and is not counted
        restore()
        t, code, err = timed(base)
        if code != 0:
            sys.exit("dry run failed:\n" + err)
        if i:
            dry.append(t)
        restore()
        t, code, err = timed(base + ["--yes"])
        if code != 0:
            sys.exit("conversion failed:\n" + err)
        if i:
            conv.append(t)
        lines = next((l for l in err.splitlines() if "바꿨습니다" in l), lines)
    restore()
    shutil.rmtree(work, ignore_errors=True)
    d, c = statistics.median(dry), statistics.median(conv)
    print("months %s..%s, %d runs each: %s" % (a.start, a.end, a.runs, lines.strip()))
    print("%-12s %8s %8s %8s" % ("", "median s", "min s", "max s"))
    print("%-12s %8.3f %8.3f %8.3f" % ("dry run", d, min(dry), max(dry)))
    print("%-12s %8.3f %8.3f %8.3f" % ("conversion", c, min(conv), max(conv)))
    print("ratio (conversion / dry run): %.2f" % (c / d))


if __name__ == "__main__":
    main()
